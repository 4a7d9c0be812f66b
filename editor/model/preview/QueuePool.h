#pragma once

#include <functional>
#include <memory>

namespace KsDispatch {

// Where small jobs are handed over to run on worker threads.
class QueuePool
{
public:
    using Task = std::function<void()>;

    virtual void enqueue(Task task) = 0;
    virtual ~QueuePool() = default;

    // Returns at once; whatever the task throws (an empty task counts as throwing) is dropped.
    void async(Task task);
    // Returns once a worker has run the task; what it throws is thrown again here. Never from
    // a task of the same one-worker queue: the worker would wait for itself.
    void sync(Task task);
};

} // namespace KsDispatch
