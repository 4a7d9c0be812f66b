#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <vector>

// A manual-reset event that several hand-over queues share: setting it wakes every waiter
// of every queue that watches it, and it stays set until reset.
class CManualResetEvent
{
public:
    CManualResetEvent() = default;
    CManualResetEvent(const CManualResetEvent &) = delete;
    CManualResetEvent &operator=(const CManualResetEvent &) = delete;

    void set();
    void reset();
    bool isSet() const { return m_set.load(std::memory_order_acquire); }

    // A watcher's mutex and condition: set() notifies it under that mutex, so a waiter that
    // checks isSet() under the same mutex never misses the wake-up.
    void addWatcher(std::mutex *mutex, std::condition_variable *cond);
    void removeWatcher(std::condition_variable *cond);

private:
    struct Watcher
    {
        std::mutex *mutex;
        std::condition_variable *cond;
    };

    std::atomic<bool> m_set { false };
    std::mutex m_watchersLock;
    std::vector<Watcher> m_watchers;
};
