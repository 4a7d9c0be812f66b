/*
 * Holds an atomic flag and a list of mutex and condition pairs. set raises the flag, then wakes
 * each pair; reset only lowers the flag.
 */
#include "CManualResetEvent.h"

#include <algorithm>

void CManualResetEvent::set()
{
    // The flag is stored before any watcher is woken, so a woken waiter that checks isSet sees
    // true.
    m_set.store(true, std::memory_order_release);
    std::lock_guard<std::mutex> guard(m_watchersLock);
    for (const Watcher &w : m_watchers) {
        // Taking the watcher's mutex orders the flag before its next check.
        std::lock_guard<std::mutex> watcherGuard(*w.mutex);
        w.cond->notify_all();
    }
}

void CManualResetEvent::reset()
{
    // No watcher is notified, since waiters only wake for a set.
    m_set.store(false, std::memory_order_release);
}

void CManualResetEvent::addWatcher(std::mutex *mutex, std::condition_variable *cond)
{
    std::lock_guard<std::mutex> guard(m_watchersLock);
    m_watchers.push_back({ mutex, cond });
}

void CManualResetEvent::removeWatcher(std::condition_variable *cond)
{
    std::lock_guard<std::mutex> guard(m_watchersLock);
    m_watchers.erase(
        std::remove_if(m_watchers.begin(), m_watchers.end(), [cond](const Watcher &w) { return w.cond == cond; }),
        m_watchers.end());
}
