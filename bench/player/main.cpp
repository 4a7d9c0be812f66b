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
#include "BenchSupport.h"

#include <vector>

namespace {

constexpr int kSeconds = 10;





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
        const double cpu = BenchSupport::threadCpuSeconds("PlayerDecode");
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

    const double processBefore = BenchSupport::cpuSeconds(RUSAGE_SELF);
    wall.start();
    player.play(file);
    loop.exec();
    const double seconds = wall.nsecsElapsed() / 1e9;
    const double process = BenchSupport::cpuSeconds(RUSAGE_SELF) - processBefore;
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
    if (!BenchSupport::generateClip(file, kSeconds))
        return 1;

    previewLatency(file);

    // An optional argument names a PNG file for a picture of the video area during play.
    const QString shot = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    playback(file, QSize(), "playback, full-size pictures", shot);
    playback(file, QSize(960, 540), "playback, pictures scaled to the 960x540 video area");

    const double before = BenchSupport::cpuSeconds(RUSAGE_CHILDREN);
    QElapsedTimer timer;
    timer.start();
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", { "-hide_banner", "-loglevel", "error", "-i", file, "-pix_fmt", "bgra", "-f", "null", "-" });
    ffmpeg.waitForFinished(600000);
    const double refCpu = BenchSupport::cpuSeconds(RUSAGE_CHILDREN) - before;
    std::printf("reference: ffmpeg decodes and converts the file in %.2f s wall, %.2f CPU s = %.1f %% of one core "
                "per second of media\n",
        timer.nsecsElapsed() / 1e9, refCpu, 100.0 * refCpu / kSeconds);
    return 0;
}
