/*
 * Shared helpers for the benchmark programs. They make test clips by running the ffmpeg program,
 * read CPU time and resident memory from clocks, getrusage and /proc, start the fakecloud program,
 * time the curl program, and spin the Qt event loop until a condition holds. The functions are
 * independent of each other, except that runUntil samples residentKb from a timer. The /proc
 * readers depend on the Linux layout of /proc/self.
 */
#include "BenchSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTimer>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace BenchSupport {

bool generateClip(const QString &out, int seconds)
{
    QProcess ffmpeg;
    // Two lavfi inputs, a test pattern and a sine tone, are encoded together; -shortest ends at
    // the shorter stream and -y overwrites out. For example, seconds = 10 gives
    // "testsrc2=size=1920x1080:rate=25:duration=10".
    ffmpeg.start("ffmpeg",
        { "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
            QString("testsrc2=size=1920x1080:rate=25:duration=%1").arg(seconds), "-f", "lavfi", "-i",
            QString("sine=frequency=440:sample_rate=48000:duration=%1").arg(seconds), "-c:v", "libx264", "-preset",
            "veryfast", "-pix_fmt", "yuv420p", "-b:v", "8M", "-c:a", "aac", "-ac", "2", "-shortest", out });
    // waitForFinished returns false on a failed start as well as after the ten-minute timeout, so
    // both cases are reported the same way as a nonzero exit.
    if (!ffmpeg.waitForFinished(600000) || ffmpeg.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg failed: %s\n", ffmpeg.readAllStandardError().constData());
        return false;
    }
    return true;
}

bool generateRecordingLikeClip(const QString &out, int seconds)
{
    // Any existing file at out counts as success, whatever its length, so seconds has no effect
    // then.
    if (QFileInfo::exists(out))
        return true;
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg",
        { "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
            QString("testsrc2=size=1920x1080:rate=15:duration=%1").arg(seconds), "-f", "lavfi", "-i",
            QString("sine=frequency=440:sample_rate=48000:duration=%1").arg(seconds), "-c:v", "libx264", "-preset",
            "veryfast", "-g", "12", "-pix_fmt", "yuv420p", "-b:v", "4M", "-c:a", "aac", "-ac", "2", "-shortest", out });
    if (!ffmpeg.waitForFinished(600000) || ffmpeg.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg failed: %s\n", ffmpeg.readAllStandardError().constData());
        return false;
    }
    return true;
}

double threadCpuMs()
{
    // The return value is not checked; ts starts at zero, so a failed call yields 0. Example: 2 s
    // and 500000000 ns give 2500 ms.
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

double median(std::vector<double> values)
{
    // values is a copy, so the caller's order is kept. Example: {3,1,4,2} sorts to {1,2,3,4} and
    // index 2 gives 3.
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

double threadCpuSeconds(const QByteArray &name)
{
    // The stat times are in clock ticks. Example: utime 150 plus stime 50 at 100 ticks a second
    // gives 2.0 s.
    const double tick = double(sysconf(_SC_CLK_TCK));
    double total = 0;
    // Each directory is one thread id. A thread can end between the listing and the reads, so
    // failed opens are skipped.
    const QStringList tasks = QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &task : tasks) {
        QFile comm(QString("/proc/self/task/%1/comm").arg(task));
        // comm ends with a newline, hence trimmed; the name must match exactly.
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name)
            continue;
        QFile stat(QString("/proc/self/task/%1/stat").arg(task));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // The thread name sits in parentheses and may itself contain spaces or ')'. Starting two
        // characters after the last ')' skips ") ", so splitting begins at the state field.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        // utime and stime are fields 14 and 15 of the line; 12 and 13 after the name.
        if (fields.size() > 12)
            total += (fields.at(11).toDouble() + fields.at(12).toDouble()) / tick;
    }
    return total;
}

double cpuSeconds(int who)
{
    rusage usage {};
    getrusage(who, &usage);
    // The microsecond parts may sum past 1e6; dividing the whole sum still gives the right
    // seconds.
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

int threadCount()
{
    return QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size();
}

} // namespace BenchSupport

QString BenchSupport::startFakeCloud(
    QProcess &server, const QString &folder, const QJsonObject &script, const QStringList &extraArgs)
{
    QFile file(folder + QStringLiteral("/script.json"));
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    // The script must be on disk before the program starts, because it reads the file named by
    // --config.
    file.write(QJsonDocument(script).toJson());
    file.close();
    // stderr goes to this process's own, so stdout carries only the server's first line.
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QCoreApplication::applicationDirPath() + "/fakecloud",
        QStringList { "--config", file.fileName(), "--quiet" } + extraArgs);
    if (!server.waitForStarted(5000) || !server.waitForReadyRead(5000))
        return QString();
    const int port = server.readLine().trimmed().toInt();
    return port > 0 ? QString("http://127.0.0.1:%1/").arg(port) : QString();
}

// peakKb must point to an initialized value; it is only ever raised, never reset.
double BenchSupport::runUntil(const std::function<bool()> &done, long *peakKb)
{
    QElapsedTimer clock;
    clock.start();
    QTimer sampler;
    // The timer fires only inside processEvents, so samples come from the loop below, every 50 ms
    // at best.
    QObject::connect(&sampler, &QTimer::timeout, [&] { *peakKb = std::max(*peakKb, residentKb()); });
    sampler.start(50);
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    return clock.nsecsElapsed() / 1e9;
}

double BenchSupport::runCurl(const QStringList &args)
{
    QElapsedTimer clock;
    clock.start();
    QProcess curl;
    // -s hides progress, -S still shows errors, and --fail makes HTTP errors a nonzero exit. The
    // time includes process start, and there is no timeout.
    curl.start("curl", QStringList { "-s", "-S", "--fail" } + args);
    if (!curl.waitForFinished(-1) || curl.exitCode() != 0) {
        std::printf("curl %s failed: %s\n", qPrintable(args.join(' ')), curl.readAllStandardError().constData());
        return -1;
    }
    return clock.nsecsElapsed() / 1e9;
}
