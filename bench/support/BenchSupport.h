#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QJsonObject;
class QProcess;

// Small pieces the benchmark programs share.
namespace BenchSupport {

// Writes a 1920x1080 25 fps H.264 + 48 kHz stereo AAC clip of the given length with the
// ffmpeg program (testsrc2 and a 440 Hz sine); false (and ffmpeg's message) on failure.
bool generateClip(const QString &out, int seconds);

// A recording-like file: 1080p at 15 fps with a key frame every 12 pictures (the recorder's
// settings) and a 440 Hz AAC track. Kept when out exists already. The thumbnail figures of the
// media-source and preview benchmarks both use it, so their numbers compare.
bool generateRecordingLikeClip(const QString &out, int seconds);

// CPU seconds of every thread of this process whose name is name (threads inherit their
// creator's name, so a codec's own workers count with the thread that made them).
double threadCpuSeconds(const QByteArray &name);

// CPU milliseconds the calling thread has used so far.
double threadCpuMs();

// The middle value (the upper one of an even count), 0 for none.
double median(std::vector<double> values);

// CPU seconds of getrusage's who (RUSAGE_SELF or RUSAGE_CHILDREN).
double cpuSeconds(int who);

// Resident memory of this process in KiB (VmRSS), 0 when it cannot be read.
long residentKb();

// Threads of this process right now.
int threadCount();

// Starts the fakecloud program beside this one on the script (written into folder as
// "script.json") and extra arguments; its base URL ("http://127.0.0.1:<port>/"), or empty when
// it did not start.
QString startFakeCloud(
    QProcess &server, const QString &folder, const QJsonObject &script, const QStringList &extraArgs = QStringList());

// Runs the event loop until done() is true, sampling the resident size into peakKb meanwhile;
// the seconds it took.
double runUntil(const std::function<bool()> &done, long *peakKb);

// Seconds the curl program took with these arguments (silent, failing on HTTP errors); -1 and
// its message printed when it failed.
double runCurl(const QStringList &args);

} // namespace BenchSupport
