#pragma once

#include "QueuePool.h"

#include <atomic>
#include <condition_variable>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace KsDispatch {

// Worker threads that run the newest task first. Destruction drops the pending tasks unrun at
// once and waits for the tasks in hand.
class SerialQueue : public QueuePool
{
public:
    explicit SerialQueue(int workers);
    ~SerialQueue() override;
    SerialQueue(const SerialQueue &) = delete;
    SerialQueue &operator=(const SerialQueue &) = delete;

    void enqueue(Task task) override;

private:
    void workerLoop();

    std::list<Task> m_tasks;
    std::mutex m_mutex;
    // Idle workers sleep here instead of polling, so an idle queue costs nothing.
    std::condition_variable m_wake;
    std::atomic<bool> m_stop { false };
    std::vector<std::thread> m_workers;
};

std::unique_ptr<QueuePool> createSerialQueue(int workers);

} // namespace KsDispatch
