#pragma once

#include <QtGlobal>

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

class KsVideoPipe;
struct KsFrameRecord;

// The camera display thread: takes converted camera frames from the display queue, watches
// for a camera that stops delivering, and routes each record on: frames of the recording to
// the camera queue's filled list (the encoder's input), the rest back to its free list.
// No native preview window is drawn here; the camera window draws the frames the module
// hands to its callback.
class KsCamDisplay
{
public:
    // A monotonic time in ms; tests inject their own.
    using Clock = std::function<int64_t()>;

    // A camera silent this long after its last frame is reported as failed.
    static constexpr int64_t kWatchdogMs = 900;
    static constexpr int kPollMs = 5;

    explicit KsCamDisplay(KsVideoPipe &pipe, Clock clock = Clock());
    ~KsCamDisplay();
    KsCamDisplay(const KsCamDisplay &) = delete;
    KsCamDisplay &operator=(const KsCamDisplay &) = delete;

    int init();
    void setTarget(quintptr window, unsigned long colour);
    int start();
    int stop();
    bool isRunning() const { return m_running; }

private:
    void threadMain();
    void handle(KsFrameRecord *record);

    KsVideoPipe &m_pipe;
    Clock m_clock;
    bool m_initialised = false;
    std::atomic<bool> m_running { false };
    quintptr m_window = 0;
    unsigned long m_colour = 0;
    // Survives a stop: the thread waits without limit only until the very first frame.
    bool m_everShown = false;
    int m_lastSerial = 0;
    std::thread m_thread;
};
