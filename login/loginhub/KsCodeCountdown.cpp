/*
 * Implements the code-button wait. start() resets the time left to 60000 ms and starts a repeating
 * timer, and each firing of that timer is re-emitted as timeout(). The page calls tick() on every
 * timeout.
 */
#include "KsCodeCountdown.h"

#include <atomic>

namespace {

// Shared by all instances and atomic, so a test may set it from any thread. It is read only in
// start(), so a running count-down keeps its interval.
std::atomic<int> tickIntervalMs { KsCodeCountdown::kStepMs };

} // namespace

KsCodeCountdown::KsCodeCountdown(QObject *parent)
    : QObject(parent)
    , m_timer(this)
{
    connect(&m_timer, &QTimer::timeout, this, &KsCodeCountdown::timeout);
}

void KsCodeCountdown::setTickIntervalMs(int milliseconds)
{
    tickIntervalMs = milliseconds;
}

void KsCodeCountdown::start()
{
    m_remainingMs = kFullMs;
    m_timer.setInterval(tickIntervalMs.load());
    m_timer.start();
}

int KsCodeCountdown::tick()
{
    // The time left always drops by kStepMs, whatever the real tick interval is.
    m_remainingMs -= kStepMs;
    if (m_remainingMs > 0)
        return m_remainingMs / 1000;
    m_timer.stop();
    m_remainingMs = kFullMs;
    return 0;
}

bool KsCodeCountdown::stop()
{
    const bool wasRunning = m_timer.isActive();
    m_timer.stop();
    m_remainingMs = kFullMs;
    return wasRunning;
}

QString KsCodeCountdown::text(int seconds)
{
    return QObject::tr("ID_SURPLUS") + QString::number(seconds) + QObject::tr("ID_SECOND");
}
