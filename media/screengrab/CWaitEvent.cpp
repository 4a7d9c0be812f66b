/*
 * Waitable events over a non-blocking eventfd whose counter is nonzero while set: set adds to it,
 * reset and an auto-reset take read it back to zero, and waitAny polls every descriptor until one
 * can be taken or the deadline passes.
 */
#include "CWaitEvent.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

CWaitEvent::CWaitEvent(bool manualReset)
    : m_fd(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC))
    , m_manualReset(manualReset)
{ }

CWaitEvent::~CWaitEvent()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void CWaitEvent::set()
{
    const uint64_t one = 1;
    // EAGAIN only when the counter is full, and then the event is set anyway.
    while (::write(m_fd, &one, sizeof one) < 0 && errno == EINTR) { }
}

void CWaitEvent::reset()
{
    uint64_t value = 0;
    // The read returns and zeroes the whole count; on a clear event it fails with EAGAIN, which
    // leaves it clear.
    while (::read(m_fd, &value, sizeof value) < 0 && errno == EINTR) { }
}

bool CWaitEvent::isSet() const
{
    pollfd pfd { m_fd, POLLIN, 0 };
    return poll(&pfd, 1, 0) > 0 && (pfd.revents & POLLIN);
}

bool CWaitEvent::tryTake()
{
    // Manual-reset events are only looked at, never cleared, so every waiter sees them.
    if (m_manualReset)
        return isSet();
    uint64_t value = 0;
    for (;;) {
        if (::read(m_fd, &value, sizeof value) == sizeof value)
            return true;
        if (errno != EINTR)
            return false;
    }
}

bool CWaitEvent::wait(int timeoutMs)
{
    CWaitEvent *self = this;
    return waitAny(&self, 1, timeoutMs) == 0;
}

int CWaitEvent::waitAny(CWaitEvent *const *events, int count, int timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    // One deadline for the whole wait: with 100 ms and an empty wake-up at 60 ms, the next poll
    // waits 40 ms.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
    std::vector<pollfd> fds(size_t(count > 0 ? count : 0));
    for (int i = 0; i < count; ++i) {
        // One null or invalid event fails the whole wait.
        if (!events[i] || !events[i]->isValid())
            return -1;
        fds[size_t(i)] = pollfd { events[i]->fd(), POLLIN, 0 };
    }
    for (;;) {
        int waitMs = -1;
        if (timeoutMs >= 0) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            waitMs = left > 0 ? int(left) : 0;
        }
        for (auto &pfd : fds)
            pfd.revents = 0;
        const int ready = poll(fds.data(), nfds_t(fds.size()), waitMs);
        if (ready < 0 && errno != EINTR)
            return -1;
        // Tried in index order, so of several set events the lowest index wins.
        for (int i = 0; ready > 0 && i < count; ++i) {
            // Another waiter may have taken an auto-reset event first: then wait on.
            if ((fds[size_t(i)].revents & POLLIN) && events[i]->tryTake())
                return i;
        }
        // Only a zero-length poll that found nothing is a time-out; EINTR or a lost take loops
        // with the time left.
        if (ready == 0 && waitMs == 0)
            return -1;
    }
}
