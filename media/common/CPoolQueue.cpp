/*
 * Passes opaque pointers between threads through a free list and a filled list, guarded by one
 * mutex and condition; each list is capped at the capacity given to create. A take can block until
 * an item arrives, a timeout passes or the shared stop event is set. Every put or take fails until
 * create succeeds. Items put on the free list are also noted once in a registry.
 */
#include "CPoolQueue.h"

#include "CManualResetEvent.h"

#include <algorithm>
#include <chrono>

CPoolQueue::~CPoolQueue()
{
    // Unhooks this queue's condition, so a later set() on a shared event no longer touches it.
    if (m_stopEvent)
        m_stopEvent->removeWatcher(&m_cond);
}

bool CPoolQueue::create(int capacity, std::shared_ptr<CManualResetEvent> stopEvent)
{
    // A second create, or a capacity below one, is refused and leaves the queue as it was.
    if (m_created || capacity < 1)
        return false;
    m_capacity = capacity;
    m_stopEvent = stopEvent ? std::move(stopEvent) : std::make_shared<CManualResetEvent>();
    m_stopEvent->addWatcher(&m_lock, &m_cond);
    m_registry.reserve(size_t(capacity));
    m_created = true;
    return true;
}

int CPoolQueue::put(std::deque<void *> &list, void *item, bool toFree)
{
    if (!m_created || !item)
        return -1;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        // A list never holds more than capacity items (the semaphore's maximum).
        if (int(list.size()) >= m_capacity)
            return -1;
        list.push_back(item);
        // Each item is listed once, so the owner releases each exactly once.
        if (toFree && int(m_registry.size()) < m_capacity
            && std::find(m_registry.begin(), m_registry.end(), item) == m_registry.end())
            m_registry.push_back(item);
    }
    // The notify comes after the lock is released; it wakes takers of both lists, and each
    // rechecks its own.
    m_cond.notify_all();
    return 0;
}

void *CPoolQueue::take(std::deque<void *> &list, int timeoutMs)
{
    if (!m_created)
        return nullptr;
    std::unique_lock<std::mutex> guard(m_lock);
    // The stop event wins over available items.
    auto ready = [&] { return m_stopEvent->isSet() || !list.empty(); };
    // A negative timeout waits without limit, zero does not wait at all, and a positive value
    // waits up to that many milliseconds, for example 50 ms.
    if (timeoutMs < 0)
        m_cond.wait(guard, ready);
    else if (timeoutMs > 0)
        m_cond.wait_for(guard, std::chrono::milliseconds(timeoutMs), ready);
    // The check is repeated because a wait can end on timeout with nothing listed.
    if (m_stopEvent->isSet() || list.empty())
        return nullptr;
    void *item = list.front();
    list.pop_front();
    return item;
}

int CPoolQueue::putFree(void *item)
{
    return put(m_freeList, item, true);
}

void *CPoolQueue::takeFree(int timeoutMs)
{
    return take(m_freeList, timeoutMs);
}

int CPoolQueue::putFilled(void *item)
{
    return put(m_filledList, item, false);
}

void *CPoolQueue::takeFilled(int timeoutMs)
{
    return take(m_filledList, timeoutMs);
}

int CPoolQueue::freeCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return int(m_freeList.size());
}

int CPoolQueue::filledCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return int(m_filledList.size());
}

std::vector<void *> CPoolQueue::registry() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_registry;
}

bool CPoolQueue::isRegistered(void *item) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return std::find(m_registry.begin(), m_registry.end(), item) != m_registry.end();
}
