#include "SerialQueue.h"

#include <QDebug>

#include <pthread.h>

namespace KsDispatch {

SerialQueue::SerialQueue(int workers)
{
    m_workers.reserve(size_t(workers > 0 ? workers : 0));
    for (int i = 0; i < workers; ++i)
        m_workers.emplace_back(&SerialQueue::workerLoop, this);
}

SerialQueue::~SerialQueue()
{
    std::list<Task> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
        dropped.swap(m_tasks);
    }
    m_wake.notify_all();
    // What the pending tasks hold (a clip, an open file) goes now, not after the running
    // task, which may take long.
    dropped.clear();
    // Joined, not detached: a worker never outlives the list it reads.
    for (std::thread &worker : m_workers)
        worker.join();
}

void SerialQueue::enqueue(Task task)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_tasks.push_front(std::move(task));
    }
    m_wake.notify_one();
}

void SerialQueue::workerLoop()
{
    pthread_setname_np(pthread_self(), "KsSerialQueue");
    for (;;) {
        Task task;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stop || !m_tasks.empty(); });
            if (m_stop)
                return;
            task = std::move(m_tasks.front());
            m_tasks.pop_front();
        }
        // async and sync guard their tasks; one handed straight to enqueue must not end the worker.
        try {
            task();
        } catch (...) {
            qWarning() << "KsDispatch::SerialQueue::workerLoop"
                       << "a task threw; dropped";
        }
    }
}

std::unique_ptr<QueuePool> createSerialQueue(int workers)
{
    return std::make_unique<SerialQueue>(workers);
}

} // namespace KsDispatch
