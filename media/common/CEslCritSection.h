#pragma once

#include <mutex>

// A critical section: recursive, like the one it stands for.
class CEslCritSection
{
public:
    CEslCritSection() = default;
    virtual ~CEslCritSection() = default;
    CEslCritSection(const CEslCritSection &) = delete;
    CEslCritSection &operator=(const CEslCritSection &) = delete;

    virtual void lock();
    virtual void unlock();

private:
    std::recursive_mutex m_mutex;
};
