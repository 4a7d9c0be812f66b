// The updater program in a silent run against the fake cloud and the fake update service in its
// real mode: the fake installer lays the service out, the service downloads each package over
// TLS, checks its digest, runs it (a script that leaves a marker) and records its version.
#include "FailOnConnectWarnings.h"
#include "FakeCloudServer.h"
#include "FakeCloudTls.h"
#include "OwnProcesses.h"
#include "ScopedEnv.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Upper bound on one updater run, in milliseconds.
const int kRunMs = 60000;
// The same key goes into the fake cloud's session keys and into CloudKeys.conf, so both sides use
// one key.
const char *const kEndToEndPhpKey = "0a1b2c3d4e5f";

class EndToEndTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tavoFailOnConnectWarnings();
        ASSERT_TRUE(m_tmp.isValid());
        const QString t = m_tmp.path();
        // Stands in for the program data root, the system settings, the install directory, the XDG
        // runtime and config directories, and the package markers.
        for (const char *sub : { "app", "root/Pendra", "sys/Pendra", "install", "runtime", "config", "markers" })
            QDir().mkpath(t + '/' + sub);
        // Owner-only access, as Qt expects of XDG_RUNTIME_DIR.
        QFile::setPermissions(t + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString bin = QFileInfo(UPDATER_PROGRAM_PATH).path();
        ASSERT_TRUE(QFile::copy(UPDATER_PROGRAM_PATH, t + "/app/TavoSoftwareUpdate"));
        // The updater runs from a copy next to the libKsIPC.so it needs.
        ASSERT_TRUE(QFile::copy(bin + "/libKsIPC.so", t + "/app/libKsIPC.so"));

        fakecloud::Keys keys;
        keys.sessionKeys["phpclient"] = kEndToEndPhpKey;
        fakecloud::Options options;
        options.logRequests = false;
        m_cloud = std::make_unique<fakecloud::FakeCloudServer>(keys, options);
        ASSERT_TRUE(m_cloud->start());
        // Shares the plain server's router, so the https package URLs reach the routes set on
        // m_cloud.
        m_tls = std::make_unique<fakecloud::FakeCloudTls>(
            m_cloud->router(), nullptr, TAVO_TEST_CERT_DIR "/server.pem", TAVO_TEST_CERT_DIR "/server.key");
        ASSERT_TRUE(m_tls->start());
        fakecloud::Route open;
        open.checkAuth = false;
        // Any method on /probe succeeds. This address is the one listed under openUrlSites below.
        m_cloud->setRoute("*", "/probe", open);

        QSettings app(t + "/app/app-version.ini", QSettings::IniFormat);
        app.setValue("versionInformation/projectName", "Tavo Zeb");
        app.setValue("versionInformation/productmodel", "TavoZeb");
        // 2.0.9 counts as installed; the reply offers 2.1.0.
        app.setValue("versionInformation/version", "2.0.9");
        app.setValue("versionInformation/updateHost", QString::fromStdString(m_cloud->baseUrl()));
        app.sync();
        // Points the updater at the install directory where writeInstaller puts the installer.
        QSettings(t + "/sys/Pendra/TavoZeb.conf", QSettings::IniFormat).setValue("InstallPath", t + "/install");
        QSettings(t + "/sys/Pendra/CloudKeys.conf", QSettings::IniFormat).setValue("phpClientKey", kEndToEndPhpKey);
        QSettings(t + "/sys/Pendra/Netcore.conf", QSettings::IniFormat)
            .setValue("openUrlSites", QStringList { QString::fromStdString(m_cloud->baseUrl()) + "probe" });
        writeInstaller(bin);
        QFile script(t + "/service-script.json");
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // Selects the fake service's real mode, which downloads, checks and runs each package.
        script.write(R"({"real": true})");
        script.close();
        // Created last. Its ScopedEnv members set the variables for the test's life, and the
        // updater process inherits them.
        m_env = std::make_unique<Envs>(t);
    }
    void TearDown() override
    {
        // Ends the fake service and nginx processes started from this test's copies, matched by
        // executable path, so none outlive the temporary directory.
        for (const char *exe : { "/root/Pendra/Updarro/Updarro", "/root/Pendra/Updarro/nginx-1.16.0/nginx" })
            for (qint64 pid : OwnProcesses::findByExecutable(m_tmp.path() + exe))
                OwnProcesses::terminate(pid);
    }

    void writeInstaller(const QString &bin)
    {
        const QString t = m_tmp.path();
        QSettings shipped(t + "/install/ServerVersion.ini", QSettings::IniFormat);
        shipped.setValue("versionInformation/update_version", "1.0");
        shipped.sync();
        QFile script(t + QString::fromUtf8("/install/Brenu软件更新服务程序"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        const QString service = t + "/root/Pendra/Updarro";
        // The installer copies the fake service, its library, the program used as nginx and
        // ServerVersion.ini into the service directory.
        script.write(QString("#!/bin/sh\nmkdir -p '%1/nginx-1.16.0'\ncp '%2/fakeupdarro' '%1/Updarro'\n"
                             "cp '%2/libKsIPC.so' '%1/libKsIPC.so'\ncp '%3' '%1/nginx-1.16.0/nginx'\n"
                             "cp '%4/install/ServerVersion.ini' '%1/ServerVersion.ini'\n")
                         .arg(service, bin, UPDATER_STANDIN_PATH, t)
                         .toUtf8());
        script.close();
        // Without execute permission the installer could not be run.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // A package: a script that leaves its marker. Returns its entry with the digest of what is served.
    QJsonObject package(const QString &name, const QString &version, bool tampered = false)
    {
        // The package's script writes a marker file named after the package.
        const QByteArray body = QString("#!/bin/sh\necho %1 > '%2/markers/%1'\n").arg(name, m_tmp.path()).toUtf8();
        fakecloud::Route route;
        route.checkAuth = false;
        route.reply.body = body.toStdString();
        route.reply.contentType = "application/octet-stream";
        m_cloud->setRoute("GET", ("/dl/" + name + ".sh").toStdString(), route);
        // A tampered package gets the digest of a body other than the one served, so the check
        // fails.
        const QByteArray digested = tampered ? body + "# changed\n" : body;
        // Uses the TLS port, so each package is fetched over https from 127.0.0.1.
        return QJsonObject { { "firewareurl", QString("https://127.0.0.1:%1/dl/%2.sh").arg(m_tls->port()).arg(name) },
            { "firewarename", name }, { "version", version },
            { "sha256", QString::fromLatin1(QCryptographicHash::hash(digested, QCryptographicHash::Sha256).toHex()) } };
    }

    void replyWith(const QJsonObject &main, const QJsonArray &references)
    {
        QJsonObject data = main;
        data.insert("version", "2.1.0");
        data.insert("reference", references);
        m_cloud->setReply("GET", "/api/firewares/upwarenew", 200,
            QJsonDocument(QJsonObject { { "success", true }, { "data", data } }).toJson().toStdString());
    }

    int runSilent()
    {
        // The run's arguments are the JSON encoded in base64, passed as one argument.
        const QJsonObject property { { "appname", "TavoZeb" }, { "autoupdate", false },
            { "versionInfoFilePath", m_tmp.path() + "/app/app-version.ini" }, { "regeditversion", "V2.0.9" } };
        const QString argument = QString::fromLatin1(
            QJsonDocument(QJsonObject { { "scenario", "ID_SCENARIO_UNKNOW" }, { "property", property } })
                .toJson()
                .toBase64());
        QProcess process;
        // The child's stderr shows up in the test output.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(m_tmp.path() + "/app/TavoSoftwareUpdate", { argument });
        EXPECT_TRUE(process.waitForFinished(kRunMs));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        // Returns the exit code even after a timeout, with the failure already recorded.
        return process.exitCode();
    }

    QStringList markers() const { return QDir(m_tmp.path() + "/markers").entryList(QDir::Files, QDir::Name); }
    QList<QJsonObject> serviceLog() const
    {
        QList<QJsonObject> lines;
        QFile log(m_tmp.path() + "/service-log.jsonl");
        // A missing log yields an empty list.
        if (log.open(QIODevice::ReadOnly))
            for (const QByteArray &line : log.readAll().split('\n'))
                if (!line.isEmpty())
                    lines.append(QJsonDocument::fromJson(line).object());
        return lines;
    }
    // RefA, RefB, then the main application: each run, requested in that order and recorded.
    void expectInstalledInOrder() const
    {
        EXPECT_EQ(markers(), (QStringList { "RefA", "RefB", "TavoZeb" }));
        QStringList order;
        for (const QJsonObject &request : serviceLog())
            order << request.value("property").toObject().value("appname").toString();
        EXPECT_EQ(order, (QStringList { "RefA", "RefB", "TavoZeb" }));
        // The service records version 1.0 as a settings group named V1.0.
        EXPECT_EQ(installedGroups("RefA"), QStringList { "V1.0" });
    }
    QStringList installedGroups(const QString &app) const
    {
        return QSettings(m_tmp.path() + "/sys/Pendra/" + app + ".conf", QSettings::IniFormat).childGroups();
    }

    struct Envs
    {
        explicit Envs(const QString &t)
            : root("TAVO_PROGRAMDATA", (t + "/root").toUtf8())
            , sys("TAVO_SYSTEM_SETTINGS", (t + "/sys").toUtf8())
            , runtime("XDG_RUNTIME_DIR", (t + "/runtime").toUtf8())
            , config("XDG_CONFIG_HOME", (t + "/config").toUtf8())
            , qpa("QT_QPA_PLATFORM", "offscreen")
            , ca("TAVO_CA_FILE", TAVO_TEST_CERT_DIR "/ca.pem")
            , script("TAVO_FAKE_UPDARRO_SCRIPT", (t + "/service-script.json").toUtf8())
            , log("TAVO_FAKE_UPDARRO_LOG", (t + "/service-log.jsonl").toUtf8())
            , waits("TAVO_UPDATER_WAIT_MS", "20000,20000,20000")
        { }
        ScopedEnv root, sys, runtime, config, qpa, ca, script, log, waits;
    };

    QTemporaryDir m_tmp;
    std::unique_ptr<fakecloud::FakeCloudServer> m_cloud;
    std::unique_ptr<fakecloud::FakeCloudTls> m_tls;
    std::unique_ptr<Envs> m_env;
};

} // namespace

TEST_F(EndToEndTest, SilentRunInstallsTheReferencesAndTheMainFromVerifiedPackages)
{
    // References are listed RefB then RefA, yet the expected order is RefA, RefB, so installation
    // does not follow the reply's order.
    replyWith(package("TavoZeb", "2.1.0"), { package("RefB", "1.0"), package("RefA", "1.0") });
    EXPECT_EQ(runSilent(), 0);
    expectInstalledInOrder();
}

TEST_F(EndToEndTest, AServiceSlowToStartStillGetsEveryRequest)
{
    // The service the updater starts comes onto its port well after the version check has
    // answered, as on a busy machine.
    ScopedEnv slow("TAVO_FAKE_UPDARRO_START_DELAY_MS", "2000");
    replyWith(package("TavoZeb", "2.1.0"), { package("RefB", "1.0"), package("RefA", "1.0") });
    EXPECT_EQ(runSilent(), 0);
    expectInstalledInOrder();
}

TEST_F(EndToEndTest, ATamperedPackageIsNeverRun)
{
    // The run still exits with 0. One request reaches the service, but nothing runs and no version
    // is recorded.
    replyWith(package("TavoZeb", "2.1.0", true), QJsonArray());
    EXPECT_EQ(runSilent(), 0);
    EXPECT_TRUE(markers().isEmpty());
    ASSERT_EQ(serviceLog().size(), 1);
    EXPECT_TRUE(installedGroups("TavoZeb").isEmpty());
}
