#pragma once

#include <condition_variable>
#include <mutex>

// The capture thread's two auto-reset events: "buffer ready" and "stop". Stop wins when both
// are set.
class CaptureWakeups
{
public:
    enum Result { BufferReady, Stop, TimedOut };

    void setBufferReady();
    void setStop();
    void reset();
    Result wait(int timeoutMs);

private:
    std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_buffer = false;
    bool m_stop = false;
};
