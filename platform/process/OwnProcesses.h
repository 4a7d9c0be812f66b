#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Processes of this user by the program they run, a bounded run-and-wait, and ending a process.
namespace OwnProcesses {

// Ids of this user's processes whose executable (/proc/<pid>/exe) is the file executablePath.
// The short name in /proc/<pid>/comm is cut to 15 bytes and anyone can pick it, so it is not used.
QList<qint64> findByExecutable(const QString &executablePath, const QString &procRoot = QStringLiteral("/proc"));

struct RunResult
{
    bool started = false;
    // False when the program was still running at the time limit (it was then ended).
    bool finished = false;
    int exitCode = -1;
    QByteArray output;
};

// Runs program with args (no shell) and waits at most timeoutMs for it to end; a program still
// running then is ended as terminate() does. Standard output is collected.
RunResult runAndWait(
    const QString &program, const QStringList &args, int timeoutMs, const QString &workingDir = QString());

// Asks pid to end (SIGTERM) and, when it is still there after graceMs, ends it (SIGKILL).
// False when the process could not be signalled (gone already, or not ours).
bool terminate(qint64 pid, int graceMs = 2000);

} // namespace OwnProcesses
