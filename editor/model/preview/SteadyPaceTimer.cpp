/*
 * Pace timer on the monotonic steady clock. elapsedMs counts whole milliseconds, truncated, since
 * construction or the last restart. sleepMs blocks the calling thread.
 */
#include "SteadyPaceTimer.h"

#include <thread>

SteadyPaceTimer::SteadyPaceTimer()
    : m_start(std::chrono::steady_clock::now())
{ }

void SteadyPaceTimer::restart()
{
    m_start = std::chrono::steady_clock::now();
}

int64_t SteadyPaceTimer::elapsedMs() const
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now() - m_start).count();
}

void SteadyPaceTimer::sleepMs(int64_t milliseconds)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}
