#include "SourceOpenWaiter.h"

void SourceOpenWaiter::error(int, const char *) { }

void SourceOpenWaiter::onProgress(int, int) { }

void SourceOpenWaiter::onStoped(bool ok)
{
    // Notified under the lock: the waiter may be destroyed as soon as wait() has the lock.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_result = ok;
    m_done = true;
    m_ended.notify_all();
}

bool SourceOpenWaiter::wait()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    // A wake-up without the end reported is spurious: the open thread still owns this waiter.
    m_ended.wait(lock, [this] { return m_done; });
    return m_result;
}
