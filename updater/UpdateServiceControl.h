#pragma once

#include <QString>

// The local update service "Updarro" and its nginx, in <ProgramData root>/Pendra/Updarro: finds,
// installs, replaces, stops and starts them. The folder is the user's, so nothing is elevated.
class UpdateServiceControl
{
public:
    // installPath: the application's install folder ending in "/", empty when unknown (then
    // there is no installer and no shipped version). updaterExecutable: this program's file.
    UpdateServiceControl(const QString &programDataRoot, const QString &installPath, const QString &updaterExecutable);

    QString serviceFolder() const;
    QString serviceProgram() const;
    QString nginxFolder() const;
    QString nginxProgram() const;
    QString installedVersionFile() const;
    QString installerProgram() const;
    QString shippedVersionFile() const;

    // The installer gets this long before it is ended and counts as failed.
    void setInstallerTimeoutMs(int timeoutMs) { m_installerTimeoutMs = timeoutMs; }

    bool checkServerInstalled() const;
    bool checkInstallPackage() const;
    // Runs the installer silently and waits (bounded); then checkServerInstalled().
    bool installServer();
    bool checkServerNeedUpdate() const;
    bool checkServerRenewed() const;
    // True when another process runs this updater's program.
    bool checkProgramRun() const;
    // Ends this user's processes that run executable.
    void killProcess(const QString &executable);
    // Starts nginx, then the service, each only when it is not running; waits for neither.
    void startServer();

    // True when shipped is newer than installed: numbers compared position by position up to
    // the first difference, a missing or non-numeric part counting as 0.
    static bool compareVersion(const QString &installed, const QString &shipped);
    static QString readServiceVersion(const QString &file);

private:
    QString m_root;
    QString m_installPath;
    QString m_updaterExecutable;
    // An installer that has not ended by then is stuck: ten minutes covers a slow copy.
    int m_installerTimeoutMs = 10 * 60 * 1000;
};
