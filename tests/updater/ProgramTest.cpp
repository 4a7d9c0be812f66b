// The updater program as the recorder starts it: a copy in its own folder, a temporary
// ProgramData root, machine-wide settings and runtime folder, a fake installer.
#include "CrashDump.h"
#include "FailOnConnectWarnings.h"
#include "InstanceSocketPath.h"
#include "KsLocalPeer.h"
#include "OwnProcesses.h"
#include "ScopedEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <signal.h>
#include <sys/stat.h>

namespace {

// Upper bound for a whole program run, and for the waits on the installer's argument record in the
// tests below.
const int kRunMs = 30000;

// Gets a localhost port that had a listener a moment ago. The server listens on any free port, its
// number is returned, and the server closes when it leaves scope, so connections there are refused
// unless something else takes the port.
quint16 closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}

class ProgramTest : public ::testing::Test
{
protected:
    // Lays out the temporary tree the program is pointed at through Envs. app holds the copied
    // program and its ini files, root and sys are the data and settings roots, install receives
    // the installer, and log receives the log files.
    void SetUp() override
    {
        tavoFailOnConnectWarnings();
        ASSERT_TRUE(m_tmp.isValid());
        const QString t = m_tmp.path();
        for (const char *sub : { "app", "root/Pendra", "sys/Pendra", "install", "log", "runtime", "config" })
            QDir().mkpath(t + '/' + sub);
        // XDG runtime directories must be owner-only (0700).
        QFile::setPermissions(t + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_program = t + "/app/TavoSoftwareUpdate";
        ASSERT_TRUE(QFile::copy(UPDATER_PROGRAM_PATH, m_program));
        // The program finds its shared libraries beside itself.
        ASSERT_TRUE(QFile::copy(QFileInfo(UPDATER_PROGRAM_PATH).path() + "/libKsIPC.so", t + "/app/libKsIPC.so"));

        // The program's own version.ini turns logging on at Debug level into the log folder that
        // log() reads.
        QSettings own(t + "/app/version.ini", QSettings::IniFormat);
        own.setValue("Log/NeedLog", 1);
        own.setValue("Log/Path", t + "/log");
        own.setValue("Log/Level", "Debug");
        // The application's version file, whose path is passed in the argument as
        // versionInfoFilePath.
        QSettings app(t + "/app/app-version.ini", QSettings::IniFormat);
        app.setValue("versionInformation/projectName", "P");
        app.setValue("versionInformation/productmodel", "TavoZeb");
        app.setValue("versionInformation/version", "1.0.0");
        // The machine-wide settings under sys name the install folder where writeInstaller puts
        // the installer script.
        QSettings install(t + "/sys/Pendra/TavoZeb.conf", QSettings::IniFormat);
        install.setValue("InstallPath", t + "/install");
        // The connectivity probe stays on this machine: a port where nothing listens means offline.
        QSettings netcore(t + "/sys/Pendra/Netcore.conf", QSettings::IniFormat);
        netcore.setValue("openUrlSites", QStringList { QString("http://127.0.0.1:%1/").arg(closedPort()) });

        // The variables are held by ScopedEnv objects owned by the fixture, so they last for the
        // whole test and reach every process started from it.
        m_env = std::make_unique<Envs>(t);
    }
    void TearDown() override
    {
        // The service and nginx copies that the installer starts outlive the updater, so they are
        // ended by executable path; only copies inside this test's tree match.
        for (const char *exe : { "/root/Pendra/Updarro/Updarro", "/root/Pendra/Updarro/nginx-1.16.0/nginx" })
            for (qint64 pid : OwnProcesses::findByExecutable(m_tmp.path() + exe))
                OwnProcesses::terminate(pid);
    }

    // Builds the single command-line argument: a JSON object with a scenario and a property block,
    // serialised and then base64-encoded as Latin-1 text. The first test passes its byUser flag as
    // autoUpdate.
    QString argument(bool autoUpdate = false, const QString &appName = "TavoZeb") const
    {
        const QJsonObject property { { "appname", appName }, { "autoupdate", autoUpdate },
            { "versionInfoFilePath", m_tmp.path() + "/app/app-version.ini" }, { "apppath", m_tmp.path() + "/app" },
            { "style", "3" } };
        const QJsonObject outer { { "scenario", "ID_SCENARIO_UNKNOW" }, { "property", property } };
        return QString::fromLatin1(QJsonDocument(outer).toJson().toBase64());
    }
    // Writes the shipped ServerVersion.ini and an executable shell script under the installer's
    // name. Each run appends each of its arguments on a line of its own to args.txt, so one run
    // adds two lines for /SILENT /VERYSILENT. With sleeps set, the script records its process id
    // and is replaced by a long sleep, so it never lays anything out.
    void writeInstaller(bool sleeps = false, const QString &shippedVersion = "1.2.4")
    {
        const QString t = m_tmp.path();
        QSettings shipped(t + "/install/ServerVersion.ini", QSettings::IniFormat);
        shipped.setValue("versionInformation/update_version", shippedVersion);
        shipped.sync();
        QFile script(t + QString::fromUtf8("/install/Brenu软件更新服务程序"));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        const QString service = t + "/root/Pendra/Updarro";
        QString text = QString("#!/bin/sh\nprintf '%s\\n' \"$@\" >> '%1/args.txt'\n").arg(t);
        if (sleeps)
            text += QString("echo $$ > '%1/installer.pid'\nexec sleep 600\n").arg(t);
        // The layout copies UPDATER_STANDIN_PATH as both Updarro and nginx and puts the shipped
        // version file beside them; the program then starts these copies and compares versions
        // against that file.
        text += QString("mkdir -p '%1/nginx-1.16.0'\ncp '%2' '%1/Updarro'\ncp '%2' '%1/nginx-1.16.0/nginx'\n"
                        "cp '%3/install/ServerVersion.ini' '%1/ServerVersion.ini'\n")
                    .arg(service, UPDATER_STANDIN_PATH, t);
        script.write(text.toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void start(QProcess &process, const QString &arg)
    {
        // ForwardedErrorChannel sends the program's stderr to the test's output.
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(m_program, { arg });
        ASSERT_TRUE(process.waitForStarted());
    }
    // Runs the program to the end and returns its exit code. A timeout or a crash counts as a
    // failed expectation, not an abort, so the caller's own checks still run.
    int run(const QString &arg)
    {
        QProcess process;
        start(process, arg);
        EXPECT_TRUE(process.waitForFinished(kRunMs));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        return process.exitCode();
    }
    // Joins every file in the log folder, and fails the test for any file whose name does not
    // follow the log_NN-NN_NNNN.txt pattern.
    QString log() const
    {
        QString all;
        for (const QFileInfo &file : QDir(m_tmp.path() + "/log").entryInfoList(QDir::Files)) {
            EXPECT_TRUE(QRegularExpression("^log_\\d\\d-\\d\\d_\\d\\d\\d\\d\\.txt$").match(file.fileName()).hasMatch())
                << file.fileName().toStdString();
            QFile f(file.filePath());
            f.open(QIODevice::ReadOnly);
            all += QString::fromUtf8(f.readAll());
        }
        return all;
    }
    // One entry for each argument recorded across all installer runs, and empty when no installer
    // ever ran.
    QStringList installerArgs() const
    {
        QFile file(m_tmp.path() + "/args.txt");
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)
                                              : QStringList();
    }
    // Waits up to five seconds for a process running the given executable inside the test tree.
    bool running(const char *exe) const
    {
        return QTest::qWaitFor([&] { return !OwnProcesses::findByExecutable(m_tmp.path() + exe).isEmpty(); }, 5000);
    }

    // The environment for every program the test starts. It sets the data root, the machine
    // settings folder, and the runtime and config folders inside the temporary tree, selects the
    // offscreen Qt platform so windows need no display, and sets the three values of
    // TAVO_UPDATER_WAIT_MS.
    struct Envs
    {
        explicit Envs(const QString &t)
            : root("TAVO_PROGRAMDATA", (t + "/root").toUtf8())
            , sys("TAVO_SYSTEM_SETTINGS", (t + "/sys").toUtf8())
            , runtime("XDG_RUNTIME_DIR", (t + "/runtime").toUtf8())
            , config("XDG_CONFIG_HOME", (t + "/config").toUtf8())
            , qpa("QT_QPA_PLATFORM", "offscreen")
            , waits("TAVO_UPDATER_WAIT_MS", "2000,2000,2000")
        { }
        ScopedEnv root, sys, runtime, config, qpa, waits;
    };

    QTemporaryDir m_tmp;
    QString m_program;
    // Held by pointer so the variables are set in SetUp, once the tree exists.
    std::unique_ptr<Envs> m_env;
};

} // namespace

// With no installer script the program has neither a service nor an installer. For both kinds of
// argument it exits with 0, logs the warning after an hh:mm:ss timestamp and three more digits,
// and never reaches the event loop.
TEST_F(ProgramTest, WithoutServiceAndInstallerTheRunEndsAtTheServiceStep)
{
    // A scheduled check says why in the log only; a check the user asked for also in a tip.
    for (const bool byUser : { false, true }) {
        SCOPED_TRACE(byUser);
        EXPECT_EQ(run(argument(byUser)), 0);
        const QString text = log();
        EXPECT_TRUE(text.contains(QRegularExpression("\\d\\d:\\d\\d:\\d\\d \\d\\d\\d Warning: main: the local update "
                                                     "service is not installed and cannot be installed")))
            << text.toStdString();
        EXPECT_FALSE(text.contains("main ScenarioApp.exec()"));
        EXPECT_EQ(text.contains("main: the user was told that the update service is missing"), byUser);
    }
}

TEST_F(ProgramTest, MissingServiceIsInstalledStartedAndTheEventLoopRuns)
{
    writeInstaller();
    // The first run installs with /SILENT /VERYSILENT and leaves both service programs running
    // after the updater itself has exited.
    EXPECT_EQ(run(argument()), 0);
    EXPECT_EQ(installerArgs(), (QStringList { "/SILENT", "/VERYSILENT" }));
    EXPECT_TRUE(running("/root/Pendra/Updarro/nginx-1.16.0/nginx"));
    EXPECT_TRUE(running("/root/Pendra/Updarro/Updarro"));
    EXPECT_TRUE(log().contains("main ScenarioApp.exec()")) << log().toStdString();

    // Equal versions the next time: no installer, the running programs are kept.
    const QList<qint64> before = OwnProcesses::findByExecutable(m_tmp.path() + "/root/Pendra/Updarro/Updarro");
    EXPECT_EQ(run(argument()), 0);
    // Still two recorded arguments, because shipped and installed versions are both 1.2.4.
    EXPECT_EQ(installerArgs().size(), 2);
    EXPECT_EQ(OwnProcesses::findByExecutable(m_tmp.path() + "/root/Pendra/Updarro/Updarro"), before);
}

TEST_F(ProgramTest, WhileAnotherUpdaterReplacesTheServiceAnUpdateDueQuits)
{
    // 1.2.3 is installed and started first, so that the later 1.2.4 makes an update due.
    writeInstaller(false, "1.2.3");
    ASSERT_EQ(run(argument()), 0);
    ASSERT_TRUE(running("/root/Pendra/Updarro/Updarro"));
    // The next service is due; the updater of another application replaces it (its installer
    // sleeps), and this one must leave the service alone.
    writeInstaller(true, "1.2.4");
    QProcess other;
    start(other, argument(false, "Other"));
    // Four entries mean the other updater's installer has started and recorded its arguments; its
    // sleep keeps it from laying the service out again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return installerArgs().size() == 4; }, kRunMs));
    EXPECT_TRUE(OwnProcesses::findByExecutable(m_tmp.path() + "/root/Pendra/Updarro/Updarro").isEmpty());

    // This run must exit with 0 without a third installer run, and log that it left.
    EXPECT_EQ(run(argument()), 0);
    EXPECT_EQ(installerArgs().size(), 4);
    EXPECT_TRUE(log().contains("main updateServer app exit"));

    // Ending the sleeping installer lets the other updater finish.
    QFile pidFile(m_tmp.path() + "/installer.pid");
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(OwnProcesses::terminate(pidFile.readAll().trimmed().toLongLong()));
    EXPECT_TRUE(other.waitForFinished(kRunMs));
}

TEST_F(ProgramTest, ASecondStartHandsItsArgumentToTheRunningInstance)
{
    // The test takes the single-instance socket first, so the program it starts finds a holder and
    // behaves as a second instance.
    KsLocalPeer holder(instanceSocketPath("TavoZebUpdate"));
    ASSERT_FALSE(holder.isClient());
    QStringList received;
    QObject::connect(&holder, &KsLocalPeer::messageReceived, [&](const QString &m) { received << m; });
    QProcess second;
    start(second, argument(true));
    EXPECT_TRUE(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, kRunMs));
    EXPECT_EQ(second.exitCode(), 0);
    // The program delivers exactly its own argument, then exits without installing anything.
    EXPECT_EQ(received, QStringList { argument(true) });
    EXPECT_TRUE(installerArgs().isEmpty());
}

TEST_F(ProgramTest, AFatalSignalWritesAPrivateDump)
{
    writeInstaller(true);
    QProcess updater;
    start(updater, argument());
    // Two recorded arguments show the updater has reached the installer step; the installer
    // sleeps, so the updater is still running when the signal arrives.
    ASSERT_TRUE(QTest::qWaitFor([&] { return installerArgs().size() == 2; }, kRunMs));
    ::kill(pid_t(updater.processId()), SIGSEGV);
    ASSERT_TRUE(updater.waitForFinished(kRunMs));
    EXPECT_EQ(updater.exitStatus(), QProcess::CrashExit);
    // The sleeping installer outlives the crashed updater: the test ends it by its recorded id.
    QFile pidFile(m_tmp.path() + "/installer.pid");
    ASSERT_TRUE(pidFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(OwnProcesses::terminate(pidFile.readAll().trimmed().toLongLong()));
    // Exactly one dump file in the data root, named by date and time down to the second.
    const QStringList dumps = QDir(m_tmp.path() + "/root/Pendra").entryList({ "*.coreP.dmp" }, QDir::Files);
    ASSERT_EQ(dumps.size(), 1);
    EXPECT_TRUE(QRegularExpression("^\\d{4}\\.\\d\\d\\.\\d\\d\\.\\d\\d\\.\\d\\d\\.\\d\\d\\.coreP\\.dmp$")
                    .match(dumps.first())
                    .hasMatch());
    const QString path = m_tmp.path() + "/root/Pendra/" + dumps.first();
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // Owner read and write only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    QFile dump(path);
    ASSERT_TRUE(dump.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(dump.readAll());
    // The dump starts with the signal number, 11 for SIGSEGV, and a hex fault address, followed by
    // a backtrace section.
    EXPECT_TRUE(text.startsWith("signal 11\naddress 0x")) << text.toStdString();
    EXPECT_TRUE(text.contains("backtrace:\n"));
    EXPECT_GE(text.count('\n'), 5);
}

// fileNameFor formats an epoch time with a strftime-like rule and a UTC offset in seconds. A
// negative offset of seven hours turns 06:03:22 UTC into 23:03:22 of the previous day.
TEST(CrashDumpNameTest, RuleGivesTheLocalTime)
{
    // 2024-05-06 14:03:22 UTC+8 is 06:03:22 UTC.
    const long long epoch = QDateTime(QDate(2024, 5, 6), QTime(6, 3, 22), Qt::UTC).toSecsSinceEpoch();
    EXPECT_EQ(CrashDump::fileNameFor("%Y.%m.%d.%H.%M.%S.coreP.dmp", epoch, 8 * 3600), "2024.05.06.14.03.22.coreP.dmp");
    // A doubled percent sign comes back as written, so %%x passes through unchanged.
    EXPECT_EQ(CrashDump::fileNameFor("%Y-%m-%d %%x", epoch, -7 * 3600), "2024-05-05 %%x");
}
