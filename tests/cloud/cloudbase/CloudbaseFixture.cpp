/*
 * Builds each test's environment in a fixed order. Machine-wide settings hold the client keys. A
 * fake cloud started with the same keys checks every signature. A version.ini in a temporary
 * workDir points all hosts at that server. The plug-in's root object is then cast to the facade
 * interface. TearDown deletes that root so the loader's next instance() call builds a fresh
 * facade, and reloadFacade relies on the same behaviour mid-test. The remaining helpers script
 * server replies, count the facade's network managers and pay the network start-up cost up front.
 */
#include "CloudbaseFixture.h"

#include "FailOnConnectWarnings.h"

#include <QCoreApplication>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QTest>

#include <memory>

const char *const CloudbaseFixture::kCommonKey = "testkey0pc12";
const char *const CloudbaseFixture::kPhpKey = "0a1b2c3d4e5f";
const char *const CloudbaseFixture::kOylaKey = "testoylakey01234";
const char *const CloudbaseFixture::kOylaSecret = "testoylasecret567";
const char *const CloudbaseFixture::kAppName = "TavoZebTest";
const char *const CloudbaseFixture::kAppKey = "appkeyfortests";

QString CloudbaseFixture::pluginPath() const
{
    return QCoreApplication::applicationDirPath() + "/libcloudbase.so";
}

void CloudbaseFixture::SetUp()
{
    tavoFailOnConnectWarnings();
    ASSERT_TRUE(m_workDir.isValid());
    ASSERT_TRUE(m_systemScope.isValid());
    // Redirects SystemScope settings to this test's temporary directory, so the keys written below
    // never reach the real machine-wide store.
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, m_systemScope.path());
    {
        QSettings keys(QSettings::NativeFormat, QSettings::SystemScope, "Pendra", "CloudKeys");
        keys.setValue("commonKey", kCommonKey);
        keys.setValue("phpClientKey", kPhpKey);
        keys.setValue("oylaKey", kOylaKey);
        keys.setValue("oylaSecret", kOylaSecret);
    }

    // The server's keys mirror the client's: the "pcclient" and "phpclient" session keys map to
    // the common and php keys, and the app name maps to the app key. A signature passes only if
    // the client chose the matching key.
    fakecloud::Keys keys;
    keys.sessionKeys["pcclient"] = kCommonKey;
    keys.sessionKeys["phpclient"] = kPhpKey;
    keys.appKeys[kAppName] = kAppKey;
    keys.oylaKey = kOylaKey;
    keys.oylaSecret = kOylaSecret;
    fakecloud::Options options;
    options.logRequests = false;
    m_server = std::make_unique<fakecloud::FakeCloudServer>(keys, options);
    ASSERT_TRUE(m_server->start());
    // Must follow start(), because the file embeds the server's base URL.
    writeVersionIni();
    qApp->setProperty("workDir", m_workDir.path());

    m_loader = std::make_unique<QPluginLoader>(pluginPath());
    QObject *root = m_loader->instance();
    // If the plug-in fails to load, the loader's error text appears in the failure message.
    ASSERT_NE(root, nullptr) << m_loader->errorString().toStdString();
    m_cloud = qobject_cast<IKsCloudbase *>(root);
    ASSERT_NE(m_cloud, nullptr);
    m_object = m_cloud->getObject();
}

void CloudbaseFixture::TearDown()
{
    // The plug-in keeps its root object in a guarded pointer: the next test gets a new facade.
    delete m_object;
    m_object = nullptr;
    m_server->stop();
    // Clears the property so a later test never sees this test's deleted workDir.
    qApp->setProperty("workDir", QVariant());
}

void CloudbaseFixture::writeVersionIni(const QByteArray &extra)
{
    // The base URL ends in "/", so appending "rest" and "oyla/" yields the "/rest" and "/oyla/"
    // hosts.
    const QByteArray base = m_server->baseUrl().c_str();
    QFile file(m_workDir.filePath("version.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Extra lines go after the standard keys inside the same section.
    file.write("[versionInformation]\ncloudHost=" + base + "\ncloudRest=" + base + "rest\ncloudOylaHost=" + base
        + "oyla/\nappName=" + kAppName + "\nappKey=" + kAppKey + "\n" + extra);
}

void CloudbaseFixture::reply(const char *method, const char *path, int status, const char *body)
{
    m_server->setReply(method, path, status, body);
}

void CloudbaseFixture::reloadFacadeWithCurlgate()
{
    // Links the curl plug-in that sits next to the test binary instead of copying it; the test
    // fails if the link cannot be created.
    ASSERT_TRUE(
        QFile::link(QCoreApplication::applicationDirPath() + "/libcurlgate.so", m_workDir.filePath("libcurlgate.so")));
    ASSERT_NO_FATAL_FAILURE(reloadFacade());
}

void CloudbaseFixture::reloadFacade()
{
    // Deleting the root first makes the loader's next instance() build a new facade, as the
    // TearDown note describes.
    delete m_object;
    QObject *root = m_loader->instance();
    ASSERT_NE(root, nullptr);
    m_cloud = qobject_cast<IKsCloudbase *>(root);
    m_object = root;
}

int CloudbaseFixture::managerCount() const
{
    // Counts every QNetworkAccessManager below the facade, including retired managers that remain
    // its children.
    return m_object->findChildren<QNetworkAccessManager *>().size();
}

void CloudbaseFixture::warmUpNetwork()
{
    QNetworkAccessManager manager;
    // The reply is declared after the local manager, so it is destroyed first.
    std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(QUrl(baseUrl() + "/warm-up"))));
    // Polls every 10 ms and gives up after 30 s.
    for (int waited = 0; !reply->isFinished() && waited < 30000; waited += 10)
        QTest::qWait(10);
    ASSERT_TRUE(reply->isFinished()) << "the fake cloud did not answer";
    // Forgets the warm-up request so that tests counting requests see only their own.
    m_server->clearRequests();
}
