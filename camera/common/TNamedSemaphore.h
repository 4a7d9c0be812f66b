#pragma once

#include <memory>
#include <semaphore.h>
#include <string>

// The frame semaphore of a camera: a named semaphore of the session that counts frames
// written to the frame block, up to 1000. The service creates it afresh; clients open it.
class TNamedSemaphore
{
public:
    static constexpr int kMaxCount = 1000;

    // Service side: removes a stale semaphore of the name and makes a new one (0600, count 0);
    // removed again when the holder goes. Empty when it cannot be made.
    static std::shared_ptr<TNamedSemaphore> create(const std::string &name);
    // Client side: the service's semaphore of the name, when it exists and is this user's.
    static std::shared_ptr<TNamedSemaphore> open(const std::string &name);

    ~TNamedSemaphore();
    TNamedSemaphore(const TNamedSemaphore &) = delete;
    TNamedSemaphore &operator=(const TNamedSemaphore &) = delete;

    // Raises the count by one; false at the cap (the release is dropped).
    bool release();
    // True when the semaphore was signalled within timeoutMs.
    bool wait(int timeoutMs);

private:
    TNamedSemaphore(sem_t *sem, std::string posixName, bool owner);

    sem_t *m_sem;
    std::string m_posixName;
    bool m_owner;
};
