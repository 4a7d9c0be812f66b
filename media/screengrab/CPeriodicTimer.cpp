/*
 * Runs a thread that sets a wait event at fixed steps of the steady clock until stop is called;
 * start replaces any earlier thread, and stop joins it.
 */
#include "CPeriodicTimer.h"

#include "CWaitEvent.h"

#include <chrono>
#include <pthread.h>
#include <system_error>

CPeriodicTimer::~CPeriodicTimer()
{
    stop();
}

int CPeriodicTimer::start(int periodMs, std::shared_ptr<CWaitEvent> event)
{
    stop();
    // -31 for a non-positive period, a null event or a thread that could not be started.
    if (periodMs <= 0 || !event)
        return -31;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stop = false;
    }
    try {
        m_thread = std::thread(&CPeriodicTimer::run, this, periodMs, std::move(event));
    } catch (const std::system_error &) {
        return -31;
    }
    return 0;
}

void CPeriodicTimer::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void CPeriodicTimer::run(int periodMs, std::shared_ptr<CWaitEvent> event)
{
    pthread_setname_np(pthread_self(), "ScreenCapTimer");
    using Clock = std::chrono::steady_clock;
    const auto period = std::chrono::milliseconds(periodMs);
    Clock::time_point next = Clock::now() + period;
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        // The predicate ends the wait at once when stop was asked before or during it; a timeout
        // without stop yields one tick.
        if (m_wake.wait_until(lock, next, [this] { return m_stop; }))
            return;
        event->set();
        next += period;
        // After a long stall, tick once and go on from now instead of firing a burst.
        const Clock::time_point now = Clock::now();
        // With a 40 ms period and a wake at 130 ms, next becomes 80, lies behind, and is moved to
        // 170.
        if (next < now)
            next = now + period;
    }
}
