// Media-source library figures on generated 1080p H.264 files:
//  - seq_cpu_ratio: CPU time of a walk at 40 ms steps (picture and 40 ms of sound each step)
//    over the CPU time of `ffmpeg -i f -f null -` on the same file, same machine, same run
//    (target <= 1.3);
//  - seek_back_ms p50/p95: backward random seeks in a 15 fps file with a key frame every 12
//    pictures, like a recording (target p95 <= 150);
//  - thumbs_cold_ms: 20 pictures of height 90 (BGRA) over a 5-minute file from a fresh
//    instance, beside 20 single-picture `ffmpeg -ss` extractions (target <= 2000);
//  - audio_req_ms: one 40 ms sound request on the sequential path (target <= 1).
// Prints figures only; nothing is asserted. Usage: mediafeed_bench [work-folder]

#include "BenchSupport.h"

#include <LdAVSource.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <vector>

using namespace LdMEdia::LdAVSource;

namespace {

// Lets a Provider release its instance through the library's DestoryInstance, which takes the
// pointer's address, also when open() returns early.
struct ProviderDeleter
{
    void operator()(IAVSourceProvider *p) const { DestoryInstance(&p); }
};
using Provider = std::unique_ptr<IAVSourceProvider, ProviderDeleter>;

// Prepends quiet logging and -y, so output files are overwritten, then waits up to 1,200,000 ms
// (20 min). A timeout or nonzero exit prints ffmpeg's error output and gives false.
bool ffmpeg(const QStringList &args)
{
    QProcess process;
    process.start("ffmpeg", QStringList { "-hide_banner", "-loglevel", "error", "-y" } + args);
    if (!process.waitForFinished(1200000) || process.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg failed: %s\n", process.readAllStandardError().constData());
        return false;
    }
    return true;
}

// Both outputs are set before open(); video is default-constructed unless a caller passes one,
// sound is always 2 channels at 48000 Hz with format 1. When open fails, the returned null
// Provider destroys the instance.
Provider open(const QString &path, const LdVideoOutput &video = LdVideoOutput())
{
    Provider provider(CreateInstance());
    provider->setVideoOutput(video);
    LdAudioOutput audio;
    audio.channels = 2;
    audio.sampleRate = 48000;
    audio.sampleFormat = 1;
    provider->setAudioOutput(audio);
    if (!provider->open(QFile::encodeName(path).constData(), nullptr)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(path));
        return nullptr;
    }
    return provider;
}

// Nearest rank with rounding on a sorted copy: for 60 values, p 0.95 gives index 0.95 * 59 + 0.5 =
// 56.55, so 56; p 0.5 gives 30. The index is clamped to the last element.
double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5))];
}

// ffmpeg runs as a child process, so its CPU is the RUSAGE_CHILDREN difference around it, and ours
// is the RUSAGE_SELF difference around open and the walk. ffmpeg's result is not checked here.
void sequentialWalk(const QString &file, int seconds)
{
    const double ffmpegBefore = BenchSupport::cpuSeconds(RUSAGE_CHILDREN);
    QElapsedTimer wall;
    wall.start();
    ffmpeg({ "-i", file, "-f", "null", "-" });
    const double ffmpegCpu = BenchSupport::cpuSeconds(RUSAGE_CHILDREN) - ffmpegBefore;
    const double ffmpegWall = wall.elapsed() / 1000.0;

    const double before = BenchSupport::cpuSeconds(RUSAGE_SELF);
    wall.restart();
    Provider provider = open(file);
    if (!provider)
        return;
    int pictures = 0;
    std::vector<double> soundMs;
    QElapsedTimer soundTimer;
    // 20 s at 40 ms steps is 500 steps, each asking for the picture at ms and the 40 ms of sound
    // starting there; only non-null pictures are counted.
    for (int64_t ms = 0; ms < int64_t(seconds) * 1000; ms += 40) {
        if (provider->getVideoFrame(ms))
            ++pictures;
        soundTimer.start();
        provider->getAudio(ms, 40);
        soundMs.push_back(soundTimer.nsecsElapsed() / 1e6);
    }
    const double cpu = BenchSupport::cpuSeconds(RUSAGE_SELF) - before;
    const double walkWall = wall.elapsed() / 1000.0;
    std::printf("sequential walk, %d s of 1080p25 at 40 ms steps: %d pictures, %.2f s CPU (%.2f s wall); "
                "ffmpeg -f null: %.2f s CPU (%.2f s wall)\n",
        seconds, pictures, cpu, walkWall, ffmpegCpu, ffmpegWall);
    // Prints 0 instead of dividing when no child CPU was recorded.
    std::printf("seq_cpu_ratio %.2f (target <= 1.3)\n", ffmpegCpu > 0 ? cpu / ffmpegCpu : 0.0);
    double mean = 0;
    for (double v : soundMs)
        mean += v;
    // The max with 1 keeps an empty list from dividing by zero.
    mean /= double(std::max<size_t>(1, soundMs.size()));
    std::printf("audio_req_ms mean %.3f p95 %.3f (target <= 1)\n", mean, percentile(soundMs, 0.95));
}

// Seed 17 gives the same 60 time pairs on every run. Each round first asks, untimed, for a random
// later time, then times one request for an earlier time in 0 to later - 1; when later is 0 the
// earlier range is just 0.
void backwardSeeks(const QString &file, int seconds)
{
    Provider provider = open(file);
    if (!provider)
        return;
    std::mt19937 random(17);
    std::uniform_int_distribution<int64_t> anyTime(0, int64_t(seconds) * 1000 - 1);
    std::vector<double> ms;
    for (int i = 0; i < 60; ++i) {
        const int64_t later = anyTime(random);
        provider->getVideoFrame(later);
        std::uniform_int_distribution<int64_t> earlier(0, std::max<int64_t>(0, later - 1));
        const int64_t target = earlier(random);
        QElapsedTimer timer;
        timer.start();
        provider->getVideoFrame(target);
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::printf("seek_back_ms p50 %.1f p95 %.1f over %zu backward seeks (1080p15, GOP 12; target p95 <= 150)\n",
        percentile(ms, 0.5), percentile(ms, 0.95), ms.size());
}

// The timer starts before open, so creating and opening the instance count as cold time. Requests
// fall at seconds * 1000 * i / 20, for 300 s at 0, 15000, ..., 285000 ms; made counts only frames
// exactly 90 high.
void coldThumbnails(const QString &file, int seconds, const QString &work)
{
    QElapsedTimer timer;
    timer.start();
    LdVideoOutput output;
    output.height = 90;
    output.pixelType = LdPixelBGRA;
    Provider provider = open(file, output);
    if (!provider)
        return;
    int made = 0;
    for (int i = 0; i < 20; ++i) {
        if (std::shared_ptr<VideoFrame> frame = provider->getVideoFrame(int64_t(seconds) * 1000 * i / 20))
            made += frame->height == 90 ? 1 : 0;
    }
    const double ours = timer.nsecsElapsed() / 1e6;

    timer.restart();
    // The reference starts 20 separate ffmpeg processes, each seeking with -ss before -i and
    // scaling to height 90 into a PNG; their results are not checked.
    for (int i = 0; i < 20; ++i) {
        ffmpeg({ "-ss", QString::number(double(seconds) * i / 20, 'f', 3), "-i", file, "-frames:v", "1", "-vf",
            "scale=-2:90", work + QString("/thumb-%1.png").arg(i) });
    }
    const double reference = timer.nsecsElapsed() / 1e6;
    std::printf("thumbs_cold_ms %.0f for %d of 20 pictures over %d s of 1080p15 (target <= 2000); "
                "20 ffmpeg -ss extractions: %.0f ms\n",
        ours, made, seconds, reference);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir temporary;
    // Without an argument the files go to a temporary folder that is removed at exit.
    const QString work = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();

    const QString walkFile = work + "/walk-1080p25.mp4";
    constexpr int kWalkSeconds = 20;
    // The walk file is reused when it already exists; the two recording-like files are generated
    // again on every run.
    if (!QFileInfo::exists(walkFile) && !BenchSupport::generateClip(walkFile, kWalkSeconds))
        return 1;
    sequentialWalk(walkFile, kWalkSeconds);

    const QString seekFile = work + "/recording-1080p15.mp4";
    if (!BenchSupport::generateRecordingLikeClip(seekFile, 60))
        return 1;
    backwardSeeks(seekFile, 60);

    const QString longFile = work + "/recording-5min-1080p15.mp4";
    if (!BenchSupport::generateRecordingLikeClip(longFile, 300))
        return 1;
    coldThumbnails(longFile, 300, work);
    return 0;
}
