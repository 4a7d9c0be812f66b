#include "ProcessHandle.h"

#include <poll.h>
#include <sys/syscall.h>
#include <unistd.h>

ProcessHandle::ProcessHandle(pid_t pid)
    : m_pid(pid)
{
    if (pid > 0)
        m_fd = int(::syscall(SYS_pidfd_open, pid, 0));
}

ProcessHandle::~ProcessHandle()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool ProcessHandle::hasEnded() const
{
    if (m_fd < 0)
        return true;
    pollfd p { m_fd, POLLIN, 0 };
    // The descriptor turns readable when the process ends; a time-out of 0 only looks.
    return ::poll(&p, 1, 0) != 0;
}
