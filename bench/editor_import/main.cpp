// Media validity check benchmark. A long 320x240 H.264 + AAC MP4 is written and then rewritten
// with "-c copy" (its index lands at the end of the file, as with the recorder's files); the
// check runs on it repeatedly. The reference, measured in the same run, is "ffprobe
// -show_streams" on the same file, which has to read the same index.
//
//   editor_import_bench [seconds=3600] [rounds=10]

#include "KsFileOperate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtMessageHandler>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr double kTargetMs = 50.0;

bool ffmpeg(const QStringList &args)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start("ffmpeg", QStringList { "-hide_banner", "-loglevel", "error", "-y" } + args);
    return process.waitForFinished(-1) && process.exitCode() == 0;
}

bool makeLongFile(const QString &dir, int seconds, QString &out)
{
    const QString encoded = dir + "/encoded.mp4";
    out = dir + "/long.mp4";
    const QString length = QString::number(seconds);
    return ffmpeg({ "-f", "lavfi", "-i", "testsrc2=size=320x240:rate=25:duration=" + length, "-f", "lavfi", "-i",
               "sine=frequency=440:duration=" + length, "-c:v", "libx264", "-preset", "ultrafast", "-g", "250",
               "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "32k", encoded })
        && ffmpeg({ "-i", encoded, "-c", "copy", out });
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) { });
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 3600;
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 10;

    QTemporaryDir dir;
    QString file;
    std::printf("writing a %d s MP4 ...\n", seconds);
    if (!dir.isValid() || !makeLongFile(dir.path(), seconds, file)) {
        std::fprintf(stderr, "could not write the fixture\n");
        return 1;
    }
    std::printf("file: %.1f MB\n", QFileInfo(file).size() / 1e6);

    std::vector<double> check, probe;
    bool allValid = true;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        allValid = KsFileOperate::isValidFile(file) && allValid;
        check.push_back(t.nsecsElapsed() / 1e6);

        QProcess ffprobe;
        t.restart();
        ffprobe.start("ffprobe", { "-v", "error", "-show_streams", file });
        ffprobe.waitForFinished(-1);
        probe.push_back(t.nsecsElapsed() / 1e6);
    }
    const double checkMs = median(check);
    const double probeMs = median(probe);
    std::printf("isValidFile        median %8.2f ms (first %.2f ms) valid=%s\n", checkMs, check.front(),
        allValid ? "yes" : "NO");
    std::printf("ffprobe -show_streams median %8.2f ms (reference)\n", probeMs);
    std::printf("ratio %.2f; target at most %.0f ms: %s\n", probeMs > 0 ? checkMs / probeMs : 0.0, kTargetMs,
        checkMs <= kTargetMs ? "met" : "MISSED");
    return allValid ? 0 : 1;
}
