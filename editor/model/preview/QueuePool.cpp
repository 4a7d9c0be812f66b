#include "QueuePool.h"

#include <condition_variable>
#include <exception>
#include <mutex>

namespace KsDispatch {

void QueuePool::async(Task task)
{
    enqueue([task = std::move(task)] {
        try {
            task();
        } catch (...) { }
    });
}

void QueuePool::sync(Task task)
{
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    std::exception_ptr error;
    enqueue([&] {
        std::exception_ptr caught;
        try {
            task();
        } catch (...) {
            caught = std::current_exception();
        }
        // Notified under the lock: the waiter's locals may be gone as soon as it is released.
        std::lock_guard<std::mutex> lock(mutex);
        error = caught;
        finished = true;
        done.notify_all();
    });
    std::unique_lock<std::mutex> lock(mutex);
    done.wait(lock, [&] { return finished; });
    if (error)
        std::rethrow_exception(error);
}

} // namespace KsDispatch
