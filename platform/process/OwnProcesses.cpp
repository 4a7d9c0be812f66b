/*
 * Finds this user's processes by the executable they run, runs a program with a time limit, and
 * ends processes with SIGTERM, then SIGKILL. runAndWait hands a program still running at its limit
 * to terminate, which watches it through a ProcessHandle.
 */
#include "OwnProcesses.h"

#include "ProcessHandle.h"

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace OwnProcesses {

namespace {

// How often terminate() looks whether the process has gone.
const int kPollMs = 10;

// The owner of /proc/<pid> is the process's owner, compared with the real user id; a failed stat,
// as for a process gone meanwhile, counts as not ours.
bool ownedByThisUser(const QString &procDir)
{
    struct stat st;
    if (::stat(QFile::encodeName(procDir).constData(), &st) != 0)
        return false;
    return st.st_uid == ::getuid();
}

} // namespace

QList<qint64> findByExecutable(const QString &executablePath, const QString &procRoot)
{
    QList<qint64> pids;
    // Resolved so it can be compared with the exe link's target; a path that does not exist gives
    // an empty string and no ids.
    const QString wanted = QFileInfo(executablePath).canonicalFilePath();
    if (wanted.isEmpty())
        return pids;
    const QStringList entries = QDir(procRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool isPid = false;
        const qint64 pid = entry.toLongLong(&isPid);
        if (!isPid)
            continue;
        const QString procDir = procRoot + '/' + entry;
        if (!ownedByThisUser(procDir))
            continue;
        // A replaced or deleted executable reads "<path> (deleted)" and no longer matches.
        if (QFileInfo(procDir + "/exe").symLinkTarget() == wanted)
            pids << pid;
    }
    return pids;
}

RunResult runAndWait(const QString &program, const QStringList &args, int timeoutMs, const QString &workingDir)
{
    RunResult result;
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardErrorFile(QProcess::nullDevice());
    if (!workingDir.isEmpty())
        process.setWorkingDirectory(workingDir);
    process.start(program, args, QIODevice::ReadOnly);
    if (!process.waitForStarted()) {
        qWarning() << "OwnProcesses::runAndWait"
                   << "cannot start" << program << process.errorString();
        return result;
    }
    result.started = true;
    result.finished = process.waitForFinished(timeoutMs);
    if (!result.finished) {
        qWarning() << "OwnProcesses::runAndWait" << program << "still running after" << timeoutMs << "ms: ended";
        // Ended by its id; the wait that follows reaps it, so its exit status and output can still
        // be read.
        terminate(process.processId());
        process.waitForFinished();
    }
    // A crash or a kill gives -1 rather than exitCode()'s value.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = process.readAllStandardOutput();
    return result;
}

bool terminate(qint64 pid, int graceMs)
{
    if (pid <= 0)
        return false;
    // Opened before SIGTERM, so the handle refers to this process even if its id is later reused.
    ProcessHandle handle { pid_t(pid) };
    if (::kill(pid_t(pid), SIGTERM) != 0)
        return false;
    // With no handle the end cannot be watched, so success is reported right after SIGTERM.
    if (!handle.isValid())
        return true;
    QElapsedTimer waited;
    waited.start();
    while (!handle.hasEnded()) {
        // With the default 2000 ms grace and 10 ms polls, about 200 checks come before SIGKILL.
        if (waited.elapsed() >= graceMs) {
            ::kill(pid_t(pid), SIGKILL);
            break;
        }
        QThread::msleep(kPollMs);
    }
    return true;
}

} // namespace OwnProcesses
