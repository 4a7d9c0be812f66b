#pragma once

#include <sys/types.h>

// A handle on another process that tells whether it has ended, without signals and without
// being fooled by a reused process id: it refers to the process itself (a pidfd), not its id.
class ProcessHandle
{
public:
    // Opens pid; isValid() is false when the process does not exist (or the system refuses).
    explicit ProcessHandle(pid_t pid);
    ~ProcessHandle();
    ProcessHandle(const ProcessHandle &) = delete;
    ProcessHandle &operator=(const ProcessHandle &) = delete;

    bool isValid() const { return m_fd >= 0; }
    pid_t pid() const { return m_pid; }
    // True once the process has ended (also when it has not been reaped yet); never waits.
    bool hasEnded() const;

private:
    pid_t m_pid;
    int m_fd = -1;
};
