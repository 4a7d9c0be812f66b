#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

class CManualResetEvent;

// A bounded hand-over queue of item pointers between threads: a free list of items ready to
// be filled and a filled list waiting for a consumer. A stop event, usually shared by all
// queues of one owner, ends every blocked take and makes every take fail while it is set.
// The queue never frees items; the owner releases them through registry().
class CPoolQueue
{
public:
    // Waits without limit.
    static constexpr int kInfinite = -1;

    CPoolQueue() = default;
    ~CPoolQueue();
    CPoolQueue(const CPoolQueue &) = delete;
    CPoolQueue &operator=(const CPoolQueue &) = delete;

    // false when already created or capacity < 1. Without a stop event the queue makes its own.
    bool create(int capacity, std::shared_ptr<CManualResetEvent> stopEvent = nullptr);

    // 0, or -1 for a null item, a queue not created, or a free list already holding capacity items.
    int putFree(void *item);
    // The head of the free list; null on stop, time-out (0 = no wait, negative = no limit).
    void *takeFree(int timeoutMs);
    int putFilled(void *item);
    void *takeFilled(int timeoutMs);

    bool isCreated() const { return m_created; }
    int capacity() const { return m_capacity; }
    int freeCount() const;
    int filledCount() const;
    const std::shared_ptr<CManualResetEvent> &stopEvent() const { return m_stopEvent; }

    // Every item ever put into the free list, each once, at most capacity entries.
    std::vector<void *> registry() const;
    bool isRegistered(void *item) const;

private:
    int put(std::deque<void *> &list, void *item, bool toFree);
    void *take(std::deque<void *> &list, int timeoutMs);

    bool m_created = false;
    mutable std::mutex m_lock;
    std::condition_variable m_cond;
    std::shared_ptr<CManualResetEvent> m_stopEvent;
    int m_capacity = 0;
    std::deque<void *> m_freeList;
    std::deque<void *> m_filledList;
    std::vector<void *> m_registry;
};
