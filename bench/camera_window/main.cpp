// Feeds the camera window 1280x720 I420 frames at 30 fps from a worker thread through a queued
// signal, as the commander does, and prints what the GUI thread paid and how late pictures were.
// Usage: camera_window_bench [seconds]   (default 30; needs an X display)
#include "IKsClound.h"
#include "KsCameraFrame.h"
#include "KsCameraRenderWidget.h"
#include "KsCameraWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>

#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Drives the camera window the way the live feed does and reports what it costs. A worker thread
// fills 1280x720 I420 pictures, wraps each in a KsCameraFrame and emits its data pointer on
// Feeder's signal at a fixed 30 fps. Because that signal is emitted off the GUI thread, it reaches
// KsCameraWidget as a queued call. PaintClock, installed as an event filter on the renderer,
// compares each paint against the emit time of the newest frame. main then prints frame counts
// from the renderer, the worst queue depth, GUI-thread and process CPU share, and latency
// percentiles.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kFps = 30;

// Called from the GUI thread only, so the CPU time it reads covers that thread and not the
// producer.
double threadCpuSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

// Counts every thread of the process, the producer included, for comparison with the GUI-thread
// figure.
double processCpuSeconds()
{
    timespec ts {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

// Stands for the commander: its signal crosses from the feeding thread to the GUI thread.
class Feeder : public QObject
{
    Q_OBJECT
signals:
    void sigVideoFrame(void *frame, int width, int height);
};

// Times each paint of the renderer against the emit time of the newest frame it has.
class PaintClock : public QObject
{
public:
    // Borrows the clock that main started, so paint times and emit times share one time base.
    explicit PaintClock(QElapsedTimer *clock)
        : m_clock(clock)
    { }
    // Written by the producer and read in the GUI thread, hence atomic; -1 means nothing has been
    // emitted yet.
    std::atomic<qint64> newestEmitNs { -1 };
    qint64 lastPaintedEmitNs = -1;
    std::vector<double> latenciesMs;
    int paints = 0;

protected:
    // A paint that shows the same newest frame as the previous one adds to paints but not to the
    // latencies. Frames replaced before any paint are never measured. The latency is taken against
    // the newest emit, not against the frame actually drawn.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        ++paints;
        const qint64 emitted = newestEmitNs.load();
        if (emitted >= 0 && emitted != lastPaintedEmitNs) {
            latenciesMs.push_back((m_clock->nsecsElapsed() - emitted) / 1e6);
            lastPaintedEmitNs = emitted;
        }
        // Returning false lets the renderer still handle its paint event.
        return false;
    }

private:
    QElapsedTimer *m_clock;
};

// Takes the vector by value, so sorting leaves the caller's samples untouched. The index is
// p*(n-1), truncated and clamped. With 10 samples, p 0.95 gives index 8, and p 1.0 gives the
// maximum.
double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * (values.size() - 1)))];
}

} // namespace

// The bench runs without the cloud panel; the overlays skip usage events then.
IKsClound *IKsClound::getInstance()
{
    return nullptr;
}

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // A missing argument gives 30 s; a zero, negative or non-numeric argument is raised to 1 s.
    const int seconds = argc > 1 ? std::max(1, atoi(argv[1])) : 30;

    KsCameraWidget window(1.0);
    window.move(200, 200);
    window.show();
    Feeder feeder;
    // The emit happens on the producer thread, so this automatic connection delivers through the
    // GUI thread's event queue.
    QObject::connect(&feeder, &Feeder::sigVideoFrame, &window, &KsCameraWidget::slotReceiveVideoFrame);

    QElapsedTimer clock;
    clock.start();
    PaintClock paintClock(&clock);
    window.renderer()->installEventFilter(&paintClock);
    std::atomic<int> emitted { 0 };
    std::atomic<int> delivered { 0 };
    std::atomic<int> maxPending { 0 };
    std::atomic<bool> stop { false };
    // Connected after the window's slot, so each frame counts as delivered right after the window
    // has been handed it, on the GUI thread.
    QObject::connect(&feeder, &Feeder::sigVideoFrame, &window, [&](void *, int, int) { ++delivered; });

    std::thread producer([&] {
        pthread_setname_np(pthread_self(), "BenchCamFeed");
        // One I420 picture: a full-size luma plane plus two quarter-size chroma planes,
        // 1280*720*3/2 = 1382400 bytes, all starting at mid-grey 128.
        std::vector<uchar> picture(size_t(kWidth * kHeight * 3 / 2), 128);
        auto next = std::chrono::steady_clock::now();
        // Stops after seconds*30 frames, 900 for the default, or earlier once main sets stop.
        for (int i = 0; !stop.load() && i < seconds * kFps; ++i) {
            // Only the luma plane changes, cycling through values 16..235 (frame 0 is 16, frame 1
            // is 23), so each picture differs from the one before.
            std::fill_n(picture.begin(), kWidth * kHeight, uchar(16 + (i * 7) % 220));
            KsCameraFrame frame = KsCameraFrame::publish(picture.data(), int(picture.size()), kWidth, kHeight);
            // Stored before the emit, so a paint triggered by this frame never sees an older
            // timestamp.
            paintClock.newestEmitNs = clock.nsecsElapsed();
            emit feeder.sigVideoFrame(const_cast<uchar *>(frame.data()), kWidth, kHeight);
            ++emitted;
            // The gap between emitted and delivered approximates how many frames are waiting in
            // the GUI thread's queue.
            maxPending = std::max(maxPending.load(), emitted.load() - delivered.load());
            // The deadline advances by 33333 us from the previous deadline, not from now, so time
            // spent filling a frame does not slow the rate.
            next += std::chrono::microseconds(1000000 / kFps);
            std::this_thread::sleep_until(next);
        }
    });

    const double cpu0 = threadCpuSeconds();
    const double proc0 = processCpuSeconds();
    const qint64 wall0 = clock.nsecsElapsed();
    // The extra 300 ms lets the last queued frames get painted before the loop quits.
    QTimer::singleShot(seconds * 1000 + 300, &app, &QApplication::quit);
    app.exec();
    // Only needed when the producer has not finished its frame count by the time the loop ends.
    stop = true;
    producer.join();
    const double wall = (clock.nsecsElapsed() - wall0) / 1e9;
    const double cpu = threadCpuSeconds() - cpu0;
    const double proc = processCpuSeconds() - proc0;
    KsCameraRenderWidget *renderer = window.renderer();

    std::printf("camera window bench: %dx%d at %d fps for %d s\n", kWidth, kHeight, kFps, seconds);
    // Skipped is received minus drawn, clamped at zero because both counters are unsigned.
    std::printf("frames emitted %d, delivered %d, taken %llu, drawn %llu, skipped %llu\n", emitted.load(),
        delivered.load(), static_cast<unsigned long long>(renderer->receivedFrames()),
        static_cast<unsigned long long>(renderer->drawnFrames()),
        static_cast<unsigned long long>(
            renderer->receivedFrames() - std::min(renderer->receivedFrames(), renderer->drawnFrames())));
    std::printf("queued frames at most %d\n", maxPending.load());
    std::printf("GUI thread CPU %.2f s in %.2f s wall = %.1f %% of a core (process %.1f %%)\n", cpu, wall,
        100.0 * cpu / wall, 100.0 * proc / wall);
    std::printf("latency emit->paint ms: median %.1f, p95 %.1f, max %.1f over %zu paints\n",
        percentile(paintClock.latenciesMs, 0.5), percentile(paintClock.latenciesMs, 0.95),
        percentile(paintClock.latenciesMs, 1.0), paintClock.latenciesMs.size());
    return 0;
}

#include "main.moc"
