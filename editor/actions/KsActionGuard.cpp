/*
 * Implements the trigger throttle. A process-wide, replaceable clock feeds nowMs, and accept
 * compares that time with the time of the last accepted trigger.
 */
#include "KsActionGuard.h"

#include <QDebug>

#include <chrono>

namespace {

KsActionGuard::Clock &guardClock()
{
    static KsActionGuard::Clock current;
    return current;
}

} // namespace

KsActionGuard::KsActionGuard(int64_t limitMs)
    : m_limitMs(limitMs)
{ }

void KsActionGuard::setClock(Clock c)
{
    guardClock() = std::move(c);
}

int64_t KsActionGuard::nowMs()
{
    // A clock installed through setClock takes precedence; an empty std::function falls back to
    // the steady clock.
    if (guardClock())
        return guardClock()();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

bool KsActionGuard::accept(const char *triggerName)
{
    // Example: with a limit of 200 and an accepted trigger at 1000, a trigger at 1150 is dropped
    // and one at 1200 passes. Dropped triggers leave m_lastMs unchanged.
    if (m_accepted && nowMs() - m_lastMs < m_limitMs) {
        qDebug() << triggerName << "too fast.ignore.";
        return false;
    }
    m_accepted = true;
    m_lastMs = nowMs();
    return true;
}
