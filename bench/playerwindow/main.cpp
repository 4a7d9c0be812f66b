// Player window figures on a generated 1920x1080 25 fps H.264 + AAC recording:
//  - time from playFile to the still picture being in the window (target under 300 ms);
//  - the recording played through the window in real time, with the CPU share of one core
//    spent decoding (target under 40 %) and by the whole process (painting and sound too),
//    against the ffmpeg program decoding the same file.
// Prints figures only; nothing is asserted. Usage: playerwindow_bench [window.png]

#include "KsAVPlayWidget.h"
#include "KsPreviewWidget.h"
#include "MediaPlayer.h"
#include "VideoOutputWidget.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include "BenchSupport.h"

#include <vector>

namespace {

// kSeconds is the length of the generated clip. It also gives the expected picture count (kSeconds
// * 25 at 25 fps, so 250) and the half-way screenshot time (kSeconds * 500 ms = 5000 ms).
constexpr int kSeconds = 10;
// With seven runs, the median printed after sorting is ms[3].
constexpr int kPreviewRuns = 7;




// Runs events in batches of at most 2 ms until done holds or limitMs has passed. It returns done's
// value after the loop, so a result that arrives right at the limit still counts.
bool waitUntil(const std::function<bool()> &done, int limitMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
    return done();
}

void previewLatency(KsAVPlayWidget &window, const QString &file)
{
    std::vector<double> ms;
    for (int i = 0; i < kPreviewRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        // Each run passes its number as the first argument, with the same file.
        window.playFile(QString::number(i), file);
        // On a timeout the full 10000 ms is still pushed, so a failed run shows up as a worst
        // value of about 10 s.
        const bool got = waitUntil([&] { return !window.previewWidget()->image().isNull(); }, 10000);
        ms.push_back(timer.nsecsElapsed() / 1e6);
        if (!got)
            std::printf("preview: no picture\n");
        // playFile also starts playback, which is stopped here before the next run.
        window.stop();
    }
    std::sort(ms.begin(), ms.end());
    std::printf("preview picture in the window after playFile (1920x1080, also starting playback): median %.1f ms, "
                "worst %.1f ms over %zu runs (target < 300 ms)\n",
        ms[ms.size() / 2], ms.back(), ms.size());
}

void playback(KsAVPlayWidget &window, const QString &file, const QString &shotPath)
{
    MediaPlayer *player = window.mediaPlayer();
    int positions = 0;
    int pictures = 0;
    // lastKey holds the cacheKey of the last picture counted. The poll sees the same QImage many
    // times, and only a new key counts as a new picture.
    qint64 lastKey = 0;
    QObject::connect(player, &MediaPlayer::positionChanged, [&] { ++positions; });
    QElapsedTimer wall;
    double decodeCpu = 0;
    double decodeSampledAt = 0;
    double firstPictureMs = -1;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const QImage frame = window.renderWidget()->frame();
        // Pictures shown and replaced between two 4 ms polls are never seen, which is why the
        // printout says "about".
        if (!frame.isNull() && frame.cacheKey() != lastKey) {
            lastKey = frame.cacheKey();
            ++pictures;
            if (firstPictureMs < 0)
                firstPictureMs = wall.nsecsElapsed() / 1e6;
        }
        const double cpu = BenchSupport::threadCpuSeconds("PlayerDecode");
        // Readings below the kept value are ignored, so the figure stays the last one taken while
        // the decode thread still ran. For example, 1.2 CPU s kept at 9.8 s wall prints 12.2 %.
        if (cpu >= decodeCpu) {
            decodeCpu = cpu;
            decodeSampledAt = wall.nsecsElapsed() / 1e9;
        }
    });
    if (!shotPath.isEmpty()) {
        // This fires 5000 ms after play starts, half way through. Because the window is the
        // context, the lambda is dropped if the window goes first.
        QTimer::singleShot(kSeconds * 500, &window, [&] {
            if (window.grab().save(shotPath))
                std::printf("window saved to %s\n", qPrintable(shotPath));
        });
    }
    QEventLoop loop;
    // This is connected before playFile so that an early stop is not missed and the loop cannot
    // hang.
    QObject::connect(player, &MediaPlayer::stopped, &loop, &QEventLoop::quit);
    const double before = BenchSupport::cpuSeconds(RUSAGE_SELF);
    wall.start();
    // The poll starts at the same moment as the wall clock, so the first-picture time and the
    // sampling times share one zero.
    poll.start(4);
    window.playFile(QStringLiteral("bench"), file);
    loop.exec();
    poll.stop();
    // The real-time factor is kSeconds / seconds. For example, 10 s of media in 10.2 s wall prints
    // 0.98 x.
    const double seconds = wall.nsecsElapsed() / 1e9;
    const double process = BenchSupport::cpuSeconds(RUSAGE_SELF) - before;
    std::printf("playback through the window: %d s of media in %.2f s wall (real time: %.2f x); %d position "
                "reports; about %d distinct pictures seen in the video area (of %d); first after %.1f ms\n",
        kSeconds, seconds, kSeconds / seconds, positions, pictures, kSeconds * 25, firstPictureMs);
    std::printf("decoding (demux, decode, convert, pacing): %.1f %% of one core (target < 40 %%); whole process "
                "%.1f %% (with the window's painting, the preview extraction and sound)\n",
        decodeSampledAt > 0 ? 100.0 * decodeCpu / decodeSampledAt : 0.0, 100.0 * process / seconds);
}

} // namespace

int main(int argc, char **argv)
{
    // A SDL_AUDIODRIVER already set is kept. Otherwise "dummy" is set before QApplication, so
    // sound plays nowhere.
    qputenv("SDL_AUDIODRIVER", qgetenv("SDL_AUDIODRIVER").isEmpty() ? "dummy" : qgetenv("SDL_AUDIODRIVER"));
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString file = dir.filePath("bench-1080p.mp4");
    std::printf("generating %d s of 1920x1080 25 fps H.264 + AAC ...\n", kSeconds);
    std::fflush(stdout);
    if (!BenchSupport::generateClip(file, kSeconds))
        return 1;

    // One window serves both stages, and the preview runs come before the full playback.
    KsAVPlayWidget window;
    window.show();
    previewLatency(window, file);
    playback(window, file, argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());

    // RUSAGE_CHILDREN counts only children that have been waited for. waitForFinished reaps
    // ffmpeg, so the difference is its CPU. For example, 3 CPU s over 10 s of media prints 30 %.
    const double before = BenchSupport::cpuSeconds(RUSAGE_CHILDREN);
    QElapsedTimer timer;
    timer.start();
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg", { "-hide_banner", "-loglevel", "error", "-i", file, "-pix_fmt", "bgra", "-f", "null", "-" });
    ffmpeg.waitForFinished(600000);
    const double refCpu = BenchSupport::cpuSeconds(RUSAGE_CHILDREN) - before;
    std::printf("reference: ffmpeg decodes and converts the file in %.2f s wall, %.2f CPU s = %.1f %% of one core per "
                "second of media\n",
        timer.nsecsElapsed() / 1e9, refCpu, 100.0 * refCpu / kSeconds);
    return 0;
}
