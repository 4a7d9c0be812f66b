/*
 * Two auto-reset flags share one mutex and condition variable: setters raise a flag and wake
 * waiters, and wait clears the flag it reports, checking stop first.
 */
#include "CaptureWakeups.h"

#include <chrono>

void CaptureWakeups::setBufferReady()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_buffer = true;
    }
    m_changed.notify_all();
}

void CaptureWakeups::setStop()
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_stop = true;
    }
    m_changed.notify_all();
}

void CaptureWakeups::reset()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_buffer = false;
    m_stop = false;
}

CaptureWakeups::Result CaptureWakeups::wait(int timeoutMs)
{
    std::unique_lock<std::mutex> guard(m_lock);
    // The predicate ignores spurious wakeups and returns at once when a flag is already set.
    m_changed.wait_for(guard, std::chrono::milliseconds(timeoutMs), [this] { return m_buffer || m_stop; });
    if (m_stop) {
        m_stop = false;
        return Stop;
    }
    if (m_buffer) {
        m_buffer = false;
        return BufferReady;
    }
    return TimedOut;
}
