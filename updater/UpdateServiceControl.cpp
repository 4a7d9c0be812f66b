/*
 * Finds, installs, version-checks, stops and starts the local update service and nginxProgram().
 * Every path derives from the constructor's roots: the service files lie under serviceFolder(),
 * and the installer and shipped version file under the install path. Those last two are empty
 * strings when the install path is empty. installServer runs the installer and then checks that
 * both programs exist. The version checks read update_version from the installed and shipped
 * ServerVersion.ini files, and process control goes through OwnProcesses and TavoProcess.
 */
#include "UpdateServiceControl.h"

#include "OwnProcesses.h"
#include "TavoProcess.h"

#include <QDebug>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>

#include <algorithm>

UpdateServiceControl::UpdateServiceControl(
    const QString &programDataRoot, const QString &installPath, const QString &updaterExecutable)
    : m_root(programDataRoot)
    , m_installPath(installPath)
    , m_updaterExecutable(updaterExecutable)
{ }

QString UpdateServiceControl::serviceFolder() const
{
    return m_root + "/Pendra/Updarro";
}

QString UpdateServiceControl::serviceProgram() const
{
    return serviceFolder() + "/Updarro";
}

QString UpdateServiceControl::nginxFolder() const
{
    return serviceFolder() + "/nginx-1.16.0";
}

QString UpdateServiceControl::nginxProgram() const
{
    return nginxFolder() + "/nginx";
}

QString UpdateServiceControl::installedVersionFile() const
{
    return serviceFolder() + "/ServerVersion.ini";
}

QString UpdateServiceControl::installerProgram() const
{
    // Without an install folder the installer would be looked for in "/".
    return m_installPath.isEmpty() ? QString() : m_installPath + QString::fromUtf8("Brenu软件更新服务程序");
}

QString UpdateServiceControl::shippedVersionFile() const
{
    return m_installPath.isEmpty() ? QString() : m_installPath + "ServerVersion.ini";
}

bool UpdateServiceControl::checkServerInstalled() const
{
    return QFileInfo::exists(serviceProgram()) && QFileInfo::exists(nginxProgram());
}

bool UpdateServiceControl::checkInstallPackage() const
{
    qDebug() << "ApplicationConfig  checkInstallPackage";
    const QString installer = installerProgram();
    return !installer.isEmpty() && QFileInfo(installer).isFile();
}

bool UpdateServiceControl::installServer()
{
    qDebug() << "ApplicationConfig  installServer";
    // Without an installer nothing runs; the result only reports whether both programs are already
    // present.
    if (!checkInstallPackage())
        return checkServerInstalled();
    const OwnProcesses::RunResult run
        = OwnProcesses::runAndWait(installerProgram(), { "/SILENT", "/VERYSILENT" }, m_installerTimeoutMs);
    // Only a run that started but did not finish in time counts as a failure here; a run that
    // never started falls through to the file check.
    if (run.started && !run.finished) {
        qWarning() << "ApplicationConfig  installServer: the installer did not end in time";
        return false;
    }
    return checkServerInstalled();
}

QString UpdateServiceControl::readServiceVersion(const QString &file)
{
    QSettings ini(file, QSettings::IniFormat);
    ini.setIniCodec("UTF-8");
    return ini.value("/versionInformation/update_version").toString();
}

bool UpdateServiceControl::compareVersion(const QString &installed, const QString &shipped)
{
    // KeepEmptyParts keeps the positions aligned, and an empty part such as the middle of "1..3"
    // reads as 0. For example, "1.10" against "1.9" compares 10 with 9 and returns false. "1.2"
    // against "1.2.1" compares a missing 0 with 1 and returns true. Equal strings return false.
    const QStringList have = installed.split('.', Qt::KeepEmptyParts);
    const QStringList ship = shipped.split('.', Qt::KeepEmptyParts);
    const int positions = std::max(have.size(), ship.size());
    for (int i = 0; i < positions; ++i) {
        const qlonglong a = i < have.size() ? have.at(i).toLongLong() : 0;
        const qlonglong b = i < ship.size() ? ship.at(i).toLongLong() : 0;
        if (a != b)
            return a < b;
    }
    return false;
}

bool UpdateServiceControl::checkServerNeedUpdate() const
{
    qDebug() << "ApplicationConfig  checkServerNeedUpdate";
    // If either version file is missing, no update is reported.
    if (!QFileInfo::exists(installedVersionFile()) || shippedVersionFile().isEmpty()
        || !QFileInfo::exists(shippedVersionFile()))
        return false;
    return compareVersion(readServiceVersion(installedVersionFile()), readServiceVersion(shippedVersionFile()));
}

bool UpdateServiceControl::checkServerRenewed() const
{
    qDebug() << "ApplicationConfig  checkServerRenewed";
    if (!QFileInfo::exists(installedVersionFile()) || shippedVersionFile().isEmpty()
        || !QFileInfo::exists(shippedVersionFile()))
        return false;
    // This is plain string equality, so "1.0" and "1.0.0" differ here even though compareVersion
    // counts them as equal.
    return readServiceVersion(installedVersionFile()) == readServiceVersion(shippedVersionFile());
}

bool UpdateServiceControl::checkProgramRun() const
{
    qDebug() << "ApplicationConfig checkProgramRun";
    // This process is one of them.
    return OwnProcesses::findByExecutable(m_updaterExecutable).size() > 1;
}

void UpdateServiceControl::killProcess(const QString &executable)
{
    qDebug() << "ApplicationConfig killProcess" << QFileInfo(executable).fileName();
    const QList<qint64> pids = OwnProcesses::findByExecutable(executable);
    // Walks the list from the last pid to the first, ending each process in turn.
    for (int i = pids.size() - 1; i >= 0; --i) {
        qDebug() << "dwPidList[" << i << "]:" << pids.at(i);
        OwnProcesses::terminate(pids.at(i));
    }
}

void UpdateServiceControl::startServer()
{
    qDebug() << "ApplicationConfig  startServer";
    // nginx starts first, with its own folder as the working directory; the service starts from
    // m_root. A program with any running process is not started again.
    if (OwnProcesses::findByExecutable(nginxProgram()).isEmpty())
        TavoProcess::instance()->startDetached(nginxProgram(), {}, nginxFolder());
    if (OwnProcesses::findByExecutable(serviceProgram()).isEmpty())
        TavoProcess::instance()->startDetached(serviceProgram(), {}, m_root);
}
