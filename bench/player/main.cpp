// Player figures on a generated 1920x1080 25 fps H.264 + AAC file:
//  - time from asking for the preview picture to having it (target under 300 ms);
//  - CPU share of one core spent by the playback threads while the file plays in real
//    time (target under 40 %), against the ffmpeg program decoding the same file.
// Prints figures only; nothing is asserted. Usage: player_bench [video-area.png]

#include "FrameExtractor.h"
#include "MediaPlayer.h"
#include "VideoOutputWidget.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kSeconds = 10;

bool generate(const QString &out)
{
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg",
        { "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
            QString("testsrc2=size=1920x1080:rate=25:duration=%1").arg(kSeconds), "-f", "lavfi", "-i",
            QString("sine=frequency=440:sample_rate=48000:duration=%1").arg(kSeconds), "-c:v", "libx264", "-preset",
            "veryfast", "-pix_fmt", "yuv420p", "-b:v", "8M", "-c:a", "aac", "-ac", "2", "-shortest", out });
    if (!ffmpeg.waitForFinished(600000) || ffmpeg.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg failed: %s\n", ffmpeg.readAllStandardError().constData());
        return false;
    }
    return true;
}

// CPU seconds of every thread whose name is name (threads inherit their creator's name, so
// the codec's own worker threads count with the playback thread that made them).
double threadCpuSeconds(const QByteArray &name)
{
    const double tick = double(sysconf(_SC_CLK_TCK));
    double total = 0;
    const QStringList tasks = QDir("/proc/self/task").entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &task : tasks) {
        QFile comm(QString("/proc/self/task/%1/comm").arg(task));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != name)
            continue;
        QFile stat(QString("/proc/self/task/%1/stat").arg(task));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        // utime and stime are fields 14 and 15 of the line; 12 and 13 after the name.
        if (fields.size() > 12)
            total += (fields.at(11).toDouble() + fields.at(12).toDouble()) / tick;
    }
    return total;
}

double processCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double childrenCpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void previewLatency(const QString &file)
{
    std::vector<double> ms;
    for (int i = 0; i < 7; ++i) {
        FrameExtractor extractor;
        QEventLoop loop;
        QImage got;
        QObject::connect(&extractor, &FrameExtractor::frameExtracted, [&](const QImage &frame) {
            got = frame;
            loop.quit();
        });
        QObject::connect(&extractor, &FrameExtractor::error, &loop, &QEventLoop::quit);
        QElapsedTimer timer;
        timer.start();
        extractor.setSource(file);
        extractor.setPosition(100);
        extractor.extract();
        loop.exec();
        ms.push_back(timer.nsecsElapsed() / 1e6);
        if (got.isNull())
            std::printf("preview: extraction failed\n");
    }
    std::sort(ms.begin(), ms.end());
    std::printf("preview picture at 100 ms (1920x1080): median %.1f ms, worst %.1f ms over %zu runs "
                "(target < 300 ms)\n",
        ms[ms.size() / 2], ms.back(), ms.size());
}

// With shotPath, the video area is saved as a picture half way through.
void playback(const QString &file, const QSize &maxVideoSize, const char *label, const QString &shotPath = QString())
{
    VideoOutputWidget output;
    output.resize(960, 540);
    output.show();
    MediaPlayer player;
    player.setRenderer(&output);
    player.setMaxVideoSize(maxVideoSize);
    player.setVolume(0.3);
    int presented = 0;
    QEventLoop loop;
    QObject::connect(&player, &MediaPlayer::positionChanged, [&] { ++presented; });
    QObject::connect(&player, &MediaPlayer::stopped, &loop, &QEventLoop::quit);
    QObject::connect(&player, &MediaPlayer::error, [](const QString &m) { std::printf("error: %s\n", qPrintable(m)); });

    QElapsedTimer wall;
    double firstFrameMs = -1;
    // The playback threads are gone once it has stopped: their CPU time is sampled while
    // they run.
    double decodeCpu = 0;
    double decodeSampledAt = 0;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (firstFrameMs < 0 && !output.frame().isNull())
            firstFrameMs = wall.nsecsElapsed() / 1e6;
        const double cpu = threadCpuSeconds("PlayerDecode");
        if (cpu >= decodeCpu) {
            decodeCpu = cpu;
            decodeSampledAt = wall.nsecsElapsed() / 1e9;
        }
    });
    poll.start(5);
    if (!shotPath.isEmpty()) {
        QTimer::singleShot(kSeconds * 500, &output, [&] {
            if (output.grab().save(shotPath))
                std::printf("%s: video area saved to %s\n", label, qPrintable(shotPath));
        });
    }

    const double processBefore = processCpuSeconds();
    wall.start();
    player.play(file);
    loop.exec();
    const double seconds = wall.nsecsElapsed() / 1e9;
    const double process = processCpuSeconds() - processBefore;
    std::printf("%s: %d s of media played in %.2f s wall; %d pictures presented of %d; first picture shown %.1f ms "
                "after play()\n",
        label, kSeconds, seconds, presented, kSeconds * 25, firstFrameMs);
    std::printf("%s: decoding (demux, decode, convert, pacing) %.1f %% of one core (target < 40 %%); whole process "
                "%.1f %% (with painting and sound)\n",
        label, decodeSampledAt > 0 ? 100.0 * decodeCpu / decodeSampledAt : 0.0, 100.0 * process / seconds);
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("SDL_AUDIODRIVER", qgetenv("SDL_AUDIODRIVER").isEmpty() ? "dummy" : qgetenv("SDL_AUDIODRIVER"));
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = dir.filePath("bench-1080p.mp4");
    std::printf("generating %d s of 1920x1080 25 fps H.264 + AAC ...\n", kSeconds);
    std::fflush(stdout);
    if (!generate(file))
        return 1;

    previewLatency(file);

    // An optional argument names a PNG file for a picture of the video area during play.
    const QString shot = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    playback(file, QSize(), "playback, full-size pictures", shot);
    playback(file, QSize(960, 540), "playback, pictures scaled to the 960x540 video area");

    const double before = childrenCpuSeconds();
    QElapsedTimer timer;
    timer.start();
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", { "-hide_banner", "-loglevel", "error", "-i", file, "-pix_fmt", "bgra", "-f", "null", "-" });
    ffmpeg.waitForFinished(600000);
    const double refCpu = childrenCpuSeconds() - before;
    std::printf("reference: ffmpeg decodes and converts the file in %.2f s wall, %.2f CPU s = %.1f %% of one core "
                "per second of media\n",
        timer.nsecsElapsed() / 1e9, refCpu, 100.0 * refCpu / kSeconds);
    return 0;
}
