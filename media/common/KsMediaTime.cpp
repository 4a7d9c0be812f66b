#include "KsMediaTime.h"

#include <QDebug>
#include <chrono>

int64_t KsMediaTime::steadyNowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

KsMediaTime::KsMediaTime(TimeSource source)
    : m_now(source ? std::move(source) : TimeSource(&KsMediaTime::steadyNowMs))
{
    m_restartMs = m_now();
}

int64_t KsMediaTime::pause(const bool &p)
{
    std::lock_guard<std::mutex> guard(m_lock);
    const int64_t now = m_now();
    int64_t elapsed = 0;
    if (p) {
        // A second pause must not count the paused time again.
        if (!m_paused) {
            elapsed = now - m_restartMs;
            m_totalMs += elapsed;
        }
    } else if (m_paused) {
        // A resume of a running clock must not drop the time since its last restart.
        m_restartMs = now;
    }
    m_paused = p;
    return elapsed;
}

int KsMediaTime::reset()
{
    std::lock_guard<std::mutex> guard(m_lock);
    // A recording stopped while paused must not leave the next one's clock standing still.
    m_totalMs = 0;
    m_paused = false;
    m_restartMs = m_now();
    return 0;
}

int64_t KsMediaTime::getTime()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_paused) {
        qDebug() << "KsMediaTime::getTime"
                 << ", elapsedTime: " << m_totalMs;
        return m_totalMs;
    }
    return m_totalMs + (m_now() - m_restartMs);
}

bool KsMediaTime::isPaused() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_paused;
}
