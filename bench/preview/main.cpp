// Preview figures, printed beside references measured in the same run:
//  - play_*: 30 s of a 1280x720 25 fps project at D = 40 ms on the headless display, sound
//    through aoplayer: share of periods that showed a picture (target >= 95 %), mean lateness
//    of each picture beyond one period after the one before it (target <= 10 ms), sound pushed
//    against 30 s (target within 2 %), pump and render CPU in % of one core (target <= 60),
//    beside `ffmpeg -i <file> -f null -` on the same file;
//  - seek_ms: seek to picture, paused (target <= 150);
//  - thumbs_cold_ms / thumbs_cached_ms: 20 pictures of 160x90 over a 5-minute 1080p file
//    (targets 2000 / 5), beside 20 single-picture `ffmpeg -ss` extractions;
//  - idle_*: CPU of an idle collection and of a paused player (target <= 1 % each).
// Prints figures only; nothing is asserted. Usage: preview_bench [work-folder [play|thumbs]]
// Sound goes to the default PulseAudio sink; SDL_AUDIODRIVER=dummy plays nowhere.

#include "BenchSupport.h"

#include <IKsAudioFrame.h>
#include <IKsAudioRender.h>
#include <IKsCompClip.h>
#include <IKsCompTrack.h>
#include <IKsFsPlayer.h>
#include <IKsMediafeed.h>
#include <IKsNleProject.h>
#include <IKsVideoRender.h>
#include <KsFrameFormats.h>
#include <KsFsPlayer.h>
#include <KsResCollection.h>
#include <SdlScreenHeadless.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Prepends quiet, overwrite-allowed options to args and waits up to 1200000 ms (20 minutes). A
// timeout or a non-zero exit prints ffmpeg's stderr and returns false.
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

bool generate720(const QString &out, int seconds)
{
    // An existing file is reused as it is, so fixtures in a given work folder survive between
    // runs.
    if (QFileInfo::exists(out))
        return true;
    // The test pattern is 1280x720 at 25 fps, with a keyframe every 50 pictures (2 s), plus a 440
    // Hz tone at 48 kHz as stereo AAC. -shortest cuts both streams to the shorter one.
    return ffmpeg({ "-f", "lavfi", "-i", QString("testsrc2=s=1280x720:r=25:d=%1").arg(seconds), "-f", "lavfi", "-i",
        QString("sine=frequency=440:sample_rate=48000:duration=%1").arg(seconds), "-c:v", "libx264", "-preset",
        "veryfast", "-g", "50", "-pix_fmt", "yuv420p", "-c:a", "aac", "-ac", "2", "-shortest", out });
}

// The fields are atomic because openMedia reads them in a polling loop while the feed's callback
// writes them.
class OpenWaiter : public IKsMediafeed::ICallBack
{
public:
    void error(int, const char *) override { }
    void onStoped(bool good) override
    {
        ok = good;
        done = true;
    }
    void onProgress(int, int) override { }
    std::atomic<bool> done { false };
    std::atomic<bool> ok { false };
};

// Opens the file, sleeps in 5 ms steps until onStoped reports, then stops the feed. It returns
// nullptr when open returns non-zero or onStoped reports failure. The loop has no time limit.
// Sound is asked for at 48000 Hz and the video format is left at its defaults.
std::shared_ptr<IKsMediafeed> openMedia(const QString &path)
{
    auto feed = IKsMediafeed::create();
    const VideoFormat video;
    AudioFormat audio;
    audio.freq = 48000;
    feed->setVideoFormat(&video);
    feed->setAudioFormat(&audio);
    OpenWaiter waiter;
    if (feed->open(QFile::encodeName(path).constData(), &waiter) != 0)
        return nullptr;
    while (!waiter.done)
        QThread::msleep(5);
    feed->stop();
    return waiter.ok ? feed : nullptr;
}

std::shared_ptr<IKsCompClip> makeClip(std::shared_ptr<IKsFrameSource> source, const QString &path, int64_t duration)
{
    auto clip = IKsCompClip::create();
    // The times are in microseconds. Callers pass 30000000 for the 30 s file and 300000000 for the
    // 300 s one.
    const ClipTimes times { 0, duration, 0 };
    clip->setTimes(&times);
    clip->setFileUrl(path);
    clip->setSource(std::move(source));
    return clip;
}

// Counts the sound handed to the real audio render.
class CountingAudioRender : public IKsAudioRender
{
public:
    int play(IKsAudioFrame *frame) override
    {
        AudioFrameFormat format;
        frame->getFormat(&format);
        // Assumes 2 bytes per sample. At 48000 Hz stereo this is 48000 * 2 * 2 = 192000 bytes per
        // second.
        bytesPerSecond = format.sampleRate * format.channels * 2;
        bytes += frame->size;
        return inner->play(frame);
    }
    void stop() override { inner->stop(); }
    // release deletes this object. In benchPlayback the shared_ptr's deleter calls release, so the
    // player side ends the object's life.
    void release() override { delete this; }

    std::shared_ptr<IKsAudioRender> inner = IKsAudioRender::create();
    std::atomic<int64_t> bytes { 0 };
    std::atomic<int> bytesPerSecond { 0 };
};

// The mutex guards reports. onProgress appends to it, and benchPlayback reads the first and last
// entries once playback has stopped.
class Progress : public IKsFsPlayer::ICallBack
{
public:
    void error(int, const char *) override { }
    void onStoped() override { stopped = true; }
    void onProgress(int position) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Each entry is the wall ms since clock.start() paired with the reported position in ms.
        reports.emplace_back(clock.nsecsElapsed() / 1000000, position);
        last = position;
    }
    QElapsedTimer clock;
    std::mutex mutex;
    std::vector<std::pair<int64_t, int>> reports; // wall ms, position ms
    std::atomic<bool> stopped { false };
    std::atomic<int> last { -1 };
};

double playerCpu()
{
    // Only the named pump and render threads are summed, so painting on other threads is left out.
    return BenchSupport::threadCpuSeconds("KsFsPlayerPump") + BenchSupport::threadCpuSeconds("KsFsPlayerRndr");
}

// Sleeps 1 ms between passes and returns nothing, so a timeout looks the same to the caller as
// success.
void waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs) {
        QCoreApplication::processEvents();
        QThread::msleep(1);
    }
}

void benchPlayback(const QString &file)
{
    // The reference decode runs first, so its child CPU is taken apart from the player run.
    const double refStart = BenchSupport::cpuSeconds(RUSAGE_CHILDREN);
    QElapsedTimer refClock;
    refClock.start();
    ffmpeg({ "-i", file, "-f", "null", "-" });
    const double refCpu = BenchSupport::cpuSeconds(RUSAGE_CHILDREN) - refStart;
    std::printf("ref_ffmpeg_decode_cpu_s %.2f (wall %.2f s)\n", refCpu, refClock.elapsed() / 1000.0);

    auto feed = openMedia(file);
    if (!feed) {
        std::printf("play: cannot open %s\n", qPrintable(file));
        return;
    }
    auto project = IKsNleProject::create();
    project->insertTrack(0)->setClips({ makeClip(feed, file, 30000000) });
    // Reset before start so that pictureCount and pictureTimesUs cover only this run.
    SdlScreenHeadless::setEnabled(true);
    SdlScreenHeadless::reset();
    auto *counting = new CountingAudioRender;
    Progress progress;
    IKsFsPlayer *player = IKsFsPlayer::create();
    player->setRenderWindow(reinterpret_cast<void *>(uintptr_t(1)));
    player->setCallBack(&progress);
    // The deleter calls release, which deletes the render. The raw pointer counting is kept only
    // to read its counters after playback.
    player->setRenders(
        std::shared_ptr<IKsAudioRender>(counting, [](IKsAudioRender *r) { r->release(); }), IKsVideoRender::create());
    player->setFrameSource(project);

    const double cpuStart = playerCpu();
    progress.clock.start();
    player->start();
    // The limit is 60 s, twice the 30 s clip.
    waitUntil([&] { return progress.stopped.load(); }, 60000);
    const double wall = progress.clock.elapsed() / 1000.0;
    const double cpu = playerCpu() - cpuStart;

    const int pictures = SdlScreenHeadless::pictureCount();
    // Lateness: how much longer than a period each picture took to follow the one before.
    const std::vector<int64_t> arrivals = SdlScreenHeadless::pictureTimesUs();
    double lateness = 0;
    for (size_t i = 1; i < arrivals.size(); ++i)
        lateness += std::max<double>(0, (arrivals[i] - arrivals[i - 1]) / 1000.0 - 40);
    lateness /= std::max<double>(1, double(arrivals.size()) - 1);
    // Drift: how far the last report trails the wall clock since the first (the pump restarts
    // its timer after 200 ms of lateness rather than rushing to catch up).
    int64_t drift = 0;
    {
        std::lock_guard<std::mutex> lock(progress.mutex);
        const auto &first = progress.reports.front();
        const auto &last = progress.reports.back();
        // Reports spanning 30500 ms of wall time but 30000 ms of position give a drift of 500 ms.
        drift = (last.first - first.first) - (last.second - first.second);
    }
    // This stays 0 when no sound frame was played, because bytesPerSecond is then still 0.
    const double soundSeconds = counting->bytesPerSecond ? double(counting->bytes) / counting->bytesPerSecond : 0;
    // 750 is 30 s divided by the 40 ms period.
    std::printf("play_pictures %d of 750 periods (%.1f %%, target >= 95)\n", pictures, pictures * 100.0 / 750);
    std::printf("play_mean_lateness_ms %.1f (target <= 10); drift at the end %lld ms\n", lateness,
        static_cast<long long>(drift));
    std::printf(
        "play_sound_s %.2f of 30 (%.2f %% off, target <= 2)\n", soundSeconds, std::abs(soundSeconds - 30) * 100 / 30);
    std::printf("play_cpu %.1f %% of one core over %.1f s wall (target <= 60); ffmpeg decode of the file %.1f %% of "
                "30 s\n",
        cpu * 100 / wall, wall, refCpu * 100 / 30);

    // Seek to picture, paused.
    double worst = 0, sum = 0;
    // The targets are in ms and out of order, so the seeks jump both forward and back.
    const int seeks[] = { 5000, 21000, 2000, 27000, 13000, 9000 };
    for (int target : seeks) {
        const int before = SdlScreenHeadless::pictureCount();
        QElapsedTimer seekClock;
        seekClock.start();
        player->seek(target, false);
        // A seek counts as done once the headless picture count rises past its value before the
        // seek. After 5000 ms the elapsed time is recorded anyway.
        waitUntil([&] { return SdlScreenHeadless::pictureCount() > before; }, 5000);
        const double ms = seekClock.nsecsElapsed() / 1e6;
        worst = std::max(worst, ms);
        sum += ms;
    }
    std::printf("seek_ms mean %.1f max %.1f (target <= 150)\n", sum / 6, worst);

    const double pausedStart = playerCpu();
    QThread::sleep(3);
    // CPU over the 3 s sleep, times 100, divided by 3 gives % of one core.
    std::printf("idle_paused_player_cpu %.2f %% of one core (target <= 1)\n", (playerCpu() - pausedStart) * 100 / 3);
    // The player is released before the headless screen is switched off.
    player->release();
    SdlScreenHeadless::setEnabled(false);
}

void benchThumbnails(const QString &file)
{
    QVector<int64_t> times;
    // The times are 0.5 s, 15.5 s, and so on up to 285.5 s, in microseconds over the 300 s file.
    for (int i = 0; i < 20; ++i)
        times.append(int64_t(i) * 15000000 + 500000);

    const double refStart = BenchSupport::cpuSeconds(RUSAGE_CHILDREN);
    QElapsedTimer refClock;
    refClock.start();
    for (int64_t t : times)
        ffmpeg({ "-ss", QString::number(t / 1e6), "-i", file, "-frames:v", "1", "-s", "160x90", "-f", "null", "-" });
    std::printf("ref_ffmpeg_20_extractions_ms %lld (cpu %.2f s)\n", refClock.elapsed(),
        BenchSupport::cpuSeconds(RUSAGE_CHILDREN) - refStart);

    // The clip has no frame source, only the file path and a 300 s duration.
    auto clip = makeClip(nullptr, file, 300000000);
    KsResCollection collection;
    std::atomic<int> emitted { 0 };
    QObject::connect(
        &collection, qOverload<std::shared_ptr<IKsCompClip>, QMap<int64_t, QImage>>(&KsResCollection::imageCreated),
        &collection, [&](std::shared_ptr<IKsCompClip>, QMap<int64_t, QImage>) { ++emitted; }, Qt::DirectConnection);
    QElapsedTimer clock;
    clock.start();
    collection.requestImages(clip, times, QSize(160, 90));
    waitUntil([&] { return emitted.load() == 1; }, 60000);
    std::printf("thumbs_cold_ms %.1f (target <= 2000)\n", clock.nsecsElapsed() / 1e6);
    clock.restart();
    // The second, identical request is timed as the cached case. Its wait expects the count to
    // reach 2.
    collection.requestImages(clip, times, QSize(160, 90));
    waitUntil([&] { return emitted.load() == 2; }, 60000);
    std::printf("thumbs_cached_ms %.2f (target <= 5)\n", clock.nsecsElapsed() / 1e6);

    // CPU of the KsSerialQueue thread over 3 s while no request is pending.
    const double idleStart = BenchSupport::threadCpuSeconds("KsSerialQueue");
    QThread::sleep(3);
    std::printf("idle_collection_cpu %.2f %% of one core (target <= 1)\n",
        (BenchSupport::threadCpuSeconds("KsSerialQueue") - idleStart) * 100 / 3);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir temp;
    // The optional first argument is a work folder where fixtures are kept and reused. Without it
    // they go to a temporary folder that is removed on exit.
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temp.path();
    const QString play = dir + "/preview_720p_30s.mp4";
    const QString thumbs = dir + "/preview_1080p15_gop12_300s.mp4";
    // Both fixtures are made before either bench runs, even when only one is chosen.
    if (!generate720(play, 30) || !BenchSupport::generateRecordingLikeClip(thumbs, 300)) {
        std::fprintf(stderr, "fixtures not made\n");
        return 1;
    }
    // The optional second argument, "play" or "thumbs", runs only that part.
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    if (only.isEmpty() || only == "play")
        benchPlayback(play);
    if (only.isEmpty() || only == "thumbs")
        benchThumbnails(thumbs);
    return 0;
}
