/*
 * Builds an isolated cloud panel for a test: the constructor points system-scope settings, HOME,
 * XDG and runtime folders into temporary folders, creates the fake cloud server with its keys and
 * a fixed answer for batched user actions, and installs the lesson drive over the store folder.
 * start must come next: it starts the server, writes version.ini pointing every host at it, copies
 * both plug-ins into the work folder, publishes that folder as the application's "workDir",
 * scripts the store's login and only then initialises the process's panel.
 */
#include "PanelOverFakeCloud.h"

#include "IKsClound.h"
#include "KsCloudKeys.h"
#include "ScopedEnv.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonObject>
#include <QPluginLoader>
#include <QSettings>
#include <QVariant>

#include <gtest/gtest.h>

PanelOverFakeCloud::PanelOverFakeCloud()
{
    // Settings written with system scope, such as the installed-version groups, land in a
    // temporary folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_systemScope.path());
    m_env.emplace_back(std::make_unique<ScopedEnv>("HOME", QFile::encodeName(m_home.path())));
    m_env.emplace_back(std::make_unique<ScopedEnv>("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path())));
    // Each XDG folder is named after its variable under the private home, e.g.
    // <home>/XDG_CONFIG_HOME.
    for (const char *name : { "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME" })
        m_env.emplace_back(std::make_unique<ScopedEnv>(name, QFile::encodeName(m_home.path() + "/" + name)));

    fakecloud::Keys keys;
    keys.sessionKeys = { { "pcclient", KsCloudKeys::commonKey().toStdString() } };
    keys.appKeys = { { "TavoZeb", "testAppKey" } };
    fakecloud::Options options;
    options.logRequests = false;
    m_cloud = std::make_unique<fakecloud::FakeCloudServer>(keys, options);
    // Batched user-action uploads always get a success answer, so they never fail a test.
    m_cloud->setReply("*", "/api/useraction/batch", 200, R"({"success":true})");
    reinstallDrive();
}

PanelOverFakeCloud::~PanelOverFakeCloud()
{
    qApp->setProperty("workDir", QVariant());
}

void PanelOverFakeCloud::reinstallDrive()
{
    // Replaces the drive's routes over the same store folder; the previous drive object is
    // released once nothing else holds it.
    m_drive = fakecloud::FakeLessonDrive::install(m_cloud->router(), m_store.path().toStdString());
}

bool PanelOverFakeCloud::start()
{
    if (!m_cloud->start()) {
        ADD_FAILURE() << "the fake cloud did not start";
        return false;
    }
    const QString work = m_work.path();
    QFile ini(work + "/version.ini");
    if (!ini.open(QIODevice::WriteOnly)) {
        ADD_FAILURE() << "no version.ini in " << work.toStdString();
        return false;
    }
    const QByteArray host = QByteArray::fromStdString(m_cloud->baseUrl());
    // Every cloud host points at the fake server, with the app key and name matching the server's
    // app keys.
    ini.write("[versionInformation]\ncloudHost=" + host + "\ncloudRest=" + host + "\ncloudOylaHost=" + host
        + "\nlogincodeUrl=" + host + "login\nappKey=testAppKey\nappName=TavoZeb\nversion=1.0.0\nuploadSize=1\n");
    ini.close();
    // QFile::copy does not overwrite, so a second start on the same object fails here.
    if (!QFile::copy(CLOUDBASE_PLUGIN, work + "/libcloudbase.so")
        || !QFile::copy(TESTSTORE_PLUGIN, work + "/libuserledger.so")) {
        ADD_FAILURE() << "the plug-ins could not be copied to " << work.toStdString();
        return false;
    }
    // Cleared again in the destructor.
    qApp->setProperty("workDir", work);

    // The panel loads the same file: one plug-in instance, scripted here.
    QPluginLoader store(work + "/libuserledger.so");
    const QJsonObject login { { "success", true },
        { "data", QJsonObject { { "uid", "10001" }, { "realname", "Li Lei" } } } };
    // Fails when the plug-in does not load or has no invokable setScriptedLogin taking a JSON
    // object.
    if (!store.instance()
        || !QMetaObject::invokeMethod(store.instance(), "setScriptedLogin", Q_ARG(QJsonObject, login))) {
        ADD_FAILURE() << "the test store: " << store.errorString().toStdString();
        return false;
    }
    // The panel is initialised last, after the ini file, plug-ins and workDir it reads are in
    // place.
    IKsClound::getInstance()->init(nullptr);
    return true;
}

std::vector<fakecloud::RecordedRequest> PanelOverFakeCloud::requestsTo(const std::string &path) const
{
    std::vector<fakecloud::RecordedRequest> out;
    // Exact path match, in the order the server returns its requests.
    for (const auto &r : m_cloud->requests())
        if (r.path == path)
            out.push_back(r);
    return out;
}
