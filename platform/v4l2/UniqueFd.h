/*
 * Closes its descriptor on destruction or reset. Moving hands the descriptor over and leaves the
 * source at -1, so each descriptor is closed once.
 */
#pragma once

#include <unistd.h>

// Owns one file descriptor.
class UniqueFd
{
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd)
        : m_fd(fd)
    { }
    ~UniqueFd() { reset(); }
    UniqueFd(const UniqueFd &) = delete;
    UniqueFd &operator=(const UniqueFd &) = delete;
    UniqueFd(UniqueFd &&o) noexcept
        : m_fd(o.m_fd)
    {
        o.m_fd = -1;
    }
    UniqueFd &operator=(UniqueFd &&o) noexcept
    {
        // A self-move leaves the descriptor open and owned.
        if (this != &o) {
            reset();
            m_fd = o.m_fd;
            o.m_fd = -1;
        }
        return *this;
    }

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    void reset()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

private:
    int m_fd = -1;
};
