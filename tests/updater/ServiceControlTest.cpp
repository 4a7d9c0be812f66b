/*
 * Drives UpdateServiceControl against two temporary folders: m_root is the data root where the
 * service is laid out, and m_install holds the installer script and the shipped version file. Each
 * test writes a shell installer that records its arguments and copies UPDATER_STANDIN_PATH into
 * place as the service and nginx programs. The tests then check the install, version comparison,
 * start and kill steps through OwnProcesses lookups by executable path. TearDown ends any copies
 * still running, so no process outlives a test.
 */
#include "OwnProcesses.h"
#include "UpdateServiceControl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Limit for each wait for a process to appear.
const int kServiceWaitMs = 5000;

// An installer that records its arguments, lays out the service folder with sleeping stand-ins
// and copies the shipped ServerVersion.ini; or one that sleeps, to be ended.
class ServiceControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        ASSERT_TRUE(m_install.isValid());
    }
    void TearDown() override
    {
        UpdateServiceControl service = control();
        for (const QString &exe : { service.serviceProgram(), service.nginxProgram() })
            for (qint64 pid : OwnProcesses::findByExecutable(exe))
                OwnProcesses::terminate(pid);
    }

    UpdateServiceControl control() const
    {
        // The install folder is passed with a trailing slash; an empty folder means there is no
        // installer.
        return UpdateServiceControl(m_root.path(), m_install.path() + '/', QStringLiteral(UPDATER_STANDIN_PATH));
    }
    QString argsFile() const { return m_install.path() + "/installer-args.txt"; }

    // With sleeps set, the script replaces itself by a sleep once it has recorded its arguments,
    // so nothing is laid out and installServer must time out.
    void writeInstaller(bool sleeps = false)
    {
        const UpdateServiceControl service = control();
        QFile script(service.installerProgram());
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        QString text = "#!/bin/sh\n";
        text += QString("printf '%s\\n' \"$@\" >> '%1'\n").arg(argsFile());
        if (sleeps)
            text += "exec sleep 600\n";
        text += QString("mkdir -p '%1'\n").arg(service.nginxFolder());
        // Each program is copied to a .new name and then renamed over its path. On Linux, writing
        // into an executable that is still running fails, while a rename replaces it whole.
        text
            += QString("cp '%1' '%2.new' && mv -f '%2.new' '%2'\n").arg(UPDATER_STANDIN_PATH, service.serviceProgram());
        text += QString("cp '%1' '%2.new' && mv -f '%2.new' '%2'\n").arg(UPDATER_STANDIN_PATH, service.nginxProgram());
        text += QString("cp '%1' '%2'\n").arg(service.shippedVersionFile(), service.installedVersionFile());
        script.write(text.toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    static void writeVersion(const QString &file, const QString &version)
    {
        QDir().mkpath(QFileInfo(file).path());
        QSettings ini(file, QSettings::IniFormat);
        ini.setValue("versionInformation/update_version", version);
    }
    QStringList installerRuns() const
    {
        QFile file(argsFile());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }
    // Installs through the fake installer and starts both stand-ins.
    void installAndStart(const QString &version)
    {
        // The shipped version is written first, because the installer copies it as the installed
        // version.
        writeVersion(control().shippedVersionFile(), version);
        writeInstaller();
        UpdateServiceControl service = control();
        ASSERT_TRUE(service.installServer());
        service.startServer();
        ASSERT_TRUE(running(service.nginxProgram()) && running(service.serviceProgram()));
        // The record is cleared so that each test counts only the installer runs it causes itself.
        QFile::remove(argsFile());
    }
    static bool running(const QString &exe)
    {
        return QTest::qWaitFor([&] { return !OwnProcesses::findByExecutable(exe).isEmpty(); }, kServiceWaitMs);
    }

    QTemporaryDir m_root;
    QTemporaryDir m_install;
};

} // namespace

TEST_F(ServiceControlTest, MissingServiceIsInstalledSilentlyAndStarted)
{
    UpdateServiceControl service = control();
    // With nothing installed and no installer yet, both checks fail.
    EXPECT_FALSE(service.checkServerInstalled());
    EXPECT_FALSE(service.checkInstallPackage());
    writeVersion(service.shippedVersionFile(), "1.2.4");
    writeInstaller();
    ASSERT_TRUE(service.checkInstallPackage());
    ASSERT_TRUE(service.installServer());
    EXPECT_EQ(installerRuns(), (QStringList { "/SILENT", "/VERYSILENT" }));
    // Right after the install, the shipped and installed versions match, so no update is due and
    // checkServerRenewed holds.
    EXPECT_FALSE(service.checkServerNeedUpdate());
    EXPECT_TRUE(service.checkServerRenewed());

    service.startServer();
    EXPECT_TRUE(running(service.nginxProgram()));
    EXPECT_TRUE(running(service.serviceProgram()));
}

TEST_F(ServiceControlTest, StartServerStartsOnlyWhatIsNotRunning)
{
    installAndStart("1.2.3");
    UpdateServiceControl service = control();
    const QList<qint64> nginx = OwnProcesses::findByExecutable(service.nginxProgram());
    for (qint64 pid : OwnProcesses::findByExecutable(service.serviceProgram()))
        OwnProcesses::terminate(pid);
    // Waits until the killed service is gone, so that startServer finds it missing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return OwnProcesses::findByExecutable(service.serviceProgram()).isEmpty(); }));

    service.startServer();
    EXPECT_TRUE(running(service.serviceProgram()));
    // nginx keeps its process ids: it was already running, so it was not started again.
    EXPECT_EQ(OwnProcesses::findByExecutable(service.nginxProgram()), nginx);
    EXPECT_EQ(OwnProcesses::findByExecutable(service.serviceProgram()).size(), 1);
}

TEST_F(ServiceControlTest, NewerShippedServiceReplacesTheRunningOneButAnOlderNever)
{
    installAndStart("1.2.3");
    UpdateServiceControl service = control();
    // 1.2.2 shipped against 1.2.3 installed is older, so no update is due.
    writeVersion(service.shippedVersionFile(), "1.2.2");
    EXPECT_FALSE(service.checkServerNeedUpdate());

    writeVersion(service.shippedVersionFile(), "1.2.4");
    ASSERT_TRUE(service.checkServerNeedUpdate());
    service.killProcess(service.serviceProgram());
    service.killProcess(service.nginxProgram());
    EXPECT_TRUE(OwnProcesses::findByExecutable(service.serviceProgram()).isEmpty());
    EXPECT_TRUE(OwnProcesses::findByExecutable(service.nginxProgram()).isEmpty());
    service.installServer();
    // Two lines, one installer run, because installAndStart removed the earlier record.
    EXPECT_EQ(installerRuns().size(), 2);
    EXPECT_TRUE(service.checkServerRenewed());
    EXPECT_EQ(UpdateServiceControl::readServiceVersion(service.installedVersionFile()), "1.2.4");
}

TEST_F(ServiceControlTest, AStuckInstallerIsEndedAndFails)
{
    UpdateServiceControl service = control();
    writeVersion(service.shippedVersionFile(), "1.0");
    writeInstaller(true);
    // The installer must have written down its arguments before it is ended: long enough for a
    // shell's first line on a busy machine (the program gives no way to wait for that line).
    service.setInstallerTimeoutMs(3000);
    // installServer fails when the installer outlives the timeout.
    EXPECT_FALSE(service.installServer());
    EXPECT_EQ(installerRuns().size(), 2);
}

TEST_F(ServiceControlTest, NoInstallFolderMeansNoInstaller)
{
    // With an empty install folder there is no installer path, and every step that needs one
    // refuses.
    UpdateServiceControl service(m_root.path(), QString(), QStringLiteral(UPDATER_STANDIN_PATH));
    EXPECT_TRUE(service.installerProgram().isEmpty());
    EXPECT_FALSE(service.checkInstallPackage());
    EXPECT_FALSE(service.checkServerNeedUpdate());
    EXPECT_FALSE(service.installServer());
}

TEST_F(ServiceControlTest, ProcessesAreFoundByTheirExecutableNotTheirName)
{
    // A copy of the stand-in elsewhere has the same short name but is another program.
    const QString copy = m_install.path() + "/Updarro";
    ASSERT_TRUE(QFile::copy(UPDATER_STANDIN_PATH, copy));
    QFile(copy).setPermissions(QFile::ReadOwner | QFile::ExeOwner);
    installAndStart("1.0");
    QProcess other;
    other.start(copy, QStringList());
    ASSERT_TRUE(other.waitForStarted());
    UpdateServiceControl service = control();
    // Exactly one match: the copy with the same name in m_install is not counted, and killProcess
    // leaves that copy running.
    EXPECT_EQ(OwnProcesses::findByExecutable(service.serviceProgram()).size(), 1);
    service.killProcess(service.serviceProgram());
    EXPECT_EQ(other.state(), QProcess::Running);
    EXPECT_EQ(OwnProcesses::findByExecutable(copy), QList<qint64> { other.processId() });
    other.kill();
    other.waitForFinished();
}
