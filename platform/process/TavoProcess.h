#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// Starting other programs and handing things to the desktop. Programs start with an
// argument list, never through a shell. Tests replace the one instance with a fake.
class TavoProcess
{
public:
    virtual ~TavoProcess() = default;

    // The process-wide instance (the real one unless a test set another).
    static TavoProcess *instance();
    // Replaces the instance; nullptr puts the real one back. The caller keeps ownership.
    static void setInstance(TavoProcess *process);

    // Starts program with args, not waiting for it; false when it could not start.
    virtual bool startDetached(const QString &program, const QStringList &args, const QString &workingDir = QString())
        = 0;

    // Opens a web page or a file in the user's default program.
    virtual bool openUrl(const QUrl &url) = 0;

    // Shows the file selected in the file manager: the desktop's file-manager service when
    // there is one, else the folder opened with xdg-open.
    virtual bool showInFileManager(const QString &filePath) = 0;

    // Ids of running processes whose program name (as in /proc/<pid>/comm) equals name.
    virtual QList<qint64> findProcesses(const QString &name) = 0;
};
