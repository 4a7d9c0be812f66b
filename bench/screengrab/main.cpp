// Full-screen capture at 25 fps of an animated screen: share of ticks that deliver a frame,
// CPU time of the capture thread per frame (capture, pointer, I420), process CPU and peak
// memory; for the shared-memory back end, the fallback back end, and ffmpeg's x11grab.

#include "BenchSupport.h"
#include "CDcCapture.h"
#include "CDxCapture.h"
#include "CPeriodicTimer.h"
#include "CPointerSource.h"
#include "CScreenSrv.h"
#include "ConverterComparison.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <sys/resource.h>
#include <thread>
#include <time.h>
#include <vector>

namespace {

// Sums user and system time for RUSAGE_SELF or RUSAGE_CHILDREN, adding the seconds and the
// microseconds parts separately.
double processCpuSeconds(int who)
{
    rusage usage {};
    getrusage(who, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// ru_maxrss is in kilobytes on Linux and is the peak since the process began, so across runs it
// only grows; hence "so far" in the report.
long peakRssKb()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Takes the vector by value so sorting leaves the caller's untouched; the index is rounded, e.g.
// 10 values at p 0.95 give 0.95 * 9 + 0.5 = 9.05, so index 9, the largest.
double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

class Sink : public IScreenAPI::ICallBack
{
public:
    explicit Sink(IScreenAPI *service)
        : m_service(service)
    { }
    // Called on the capture thread for each delivered frame. The per-frame figure is that thread's
    // CPU between two arrivals, so it covers everything the thread did for the frame; the first
    // frame only sets m_last, leaving frames - 1 samples.
    void ScreenData_Arrive(const ScreenFrameInfo *info, const unsigned char *pixels) override
    {
        const double beforeConvert = BenchSupport::threadCpuMs();
        // The buffer is kept between frames, so it is only reallocated when the frame grows.
        m_i420.resize(size_t(info->width) * size_t(info->height) * 3 / 2);
        m_service->convertToI420(info, pixels, m_i420.data());
        const double now = BenchSupport::threadCpuMs();
        // The counters are read by runOnce on another thread, hence the lock.
        std::lock_guard<std::mutex> guard(lock);
        if (m_last >= 0) {
            perFrameMs.push_back(now - m_last);
            convertMs.push_back(now - beforeConvert);
        }
        m_last = now;
        ++frames;
    }

    std::mutex lock;
    int frames = 0;
    std::vector<double> perFrameMs;
    std::vector<double> convertMs;

private:
    IScreenAPI *m_service;
    std::vector<uint8_t> m_i420;
    // -1 marks that no frame has arrived yet.
    double m_last = -1;
};

void runOnce(const char *name, bool fastBackEnd, int seconds, float fps)
{
    CScreenSrvDeps deps = CScreenSrvDeps::real();
    if (!fastBackEnd)
        deps.createPrimary = nullptr; // the service then captures with the fallback alone
    CScreenSrv service(std::move(deps));
    if (service.init(0) != 0) {
        std::printf("%s: init failed\n", name);
        return;
    }
    Sink sink(&service);
    service.setCallBack(&sink);
    service.setCaptureRect(nullptr);
    service.setFrameRate(fps);
    // Process CPU covers every thread, including the sink's conversion; wall time starts before
    // start() so start-up is included.
    const double cpuBefore = processCpuSeconds(RUSAGE_SELF);
    const auto start = std::chrono::steady_clock::now();
    service.start();
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    service.stop();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = processCpuSeconds(RUSAGE_SELF) - cpuBefore;

    std::lock_guard<std::mutex> guard(sink.lock);
    RECT rect {};
    service.getCaptureRect(&rect);
    // Expected ticks follow from wall time, e.g. 30.2 s at 25 fps gives 755 ticks.
    const double ticks = wall * double(fps);
    std::printf("%s: %dx%d at %.0f fps for %.1f s\n", name, int(rect.right - rect.left), int(rect.bottom - rect.top),
        double(fps), wall);
    std::printf("  frames delivered      %d of %.0f ticks (%.1f %%)\n", sink.frames, ticks,
        100.0 * double(sink.frames) / ticks);
    std::printf("  capture thread CPU    median %.2f ms, p95 %.2f ms per frame\n", percentile(sink.perFrameMs, 0.5),
        percentile(sink.perFrameMs, 0.95));
    std::printf("    of which I420       median %.2f ms, p95 %.2f ms\n", percentile(sink.convertMs, 0.5),
        percentile(sink.convertMs, 0.95));
    std::printf("  process CPU           %.1f %% of one core\n", 100.0 * cpu / wall);
    std::printf("  peak memory so far    %.1f MB\n", double(peakRssKb()) / 1024.0);
}

void runReference(int seconds)
{
    // RUSAGE_CHILDREN counts only children that have ended and been waited for, so the
    // still-running player is excluded and ffmpeg counts once it has finished.
    const double before = processCpuSeconds(RUSAGE_CHILDREN);
    const auto start = std::chrono::steady_clock::now();
    QProcess ffmpeg;
    // Output goes to the null muxer, so the cost is capture and conversion to yuv420p only.
    ffmpeg.start("ffmpeg",
        { "-loglevel", "error", "-f", "x11grab", "-framerate", "25", "-video_size", "1920x1080", "-i",
            qEnvironmentVariable("DISPLAY"), "-t", QString::number(seconds), "-pix_fmt", "yuv420p", "-f", "null",
            "-" });
    // Allows 30 s beyond the capture length; a start or finish timeout prints a notice and skips
    // the figure.
    if (!ffmpeg.waitForStarted(5000) || !ffmpeg.waitForFinished((seconds + 30) * 1000)) {
        std::printf("reference ffmpeg x11grab: did not run\n");
        return;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = processCpuSeconds(RUSAGE_CHILDREN) - before;
    std::printf("reference ffmpeg x11grab -> yuv420p: %.1f %% of one core over %.1f s\n", 100.0 * cpu / wall, wall);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // At least 1 second; 30 by default.
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 30;
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::printf("bench_screengrab: DISPLAY is not set\n");
        return 1;
    }
    // An animated full screen; SDL must not look for a sound card.
    QProcess player;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("SDL_AUDIODRIVER", "dummy");
    player.setProcessEnvironment(env);
    player.start("ffplay",
        { "-loglevel", "quiet", "-an", "-noborder", "-left", "0", "-top", "0", "-x", "1920", "-y", "1080", "-f",
            "lavfi", "-i", "testsrc2=size=1920x1080:rate=25" });
    if (!player.waitForStarted(5000)) {
        std::printf("bench_screengrab: ffplay did not start\n");
        return 1;
    }
    // Gives the player time to show its window so the screen is already animated when measurement
    // starts.
    std::this_thread::sleep_for(std::chrono::seconds(2));

    compareConverters();
    runOnce("shared-memory back end", true, seconds, 25.0f);
    runOnce("fallback back end (XGetImage)", false, seconds, 25.0f);
    // The reference run is capped at 10 s.
    runReference(std::min(seconds, 10));

    player.terminate();
    // If the player ignores the terminate request within 3 s it is killed.
    if (!player.waitForFinished(3000)) {
        player.kill();
        player.waitForFinished(3000);
    }
    return 0;
}
