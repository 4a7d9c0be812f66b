/*
 * Wraps a POSIX named semaphore: create unlinks any leftover of the name and makes a fresh one
 * that it removes again on destruction, open first checks the backing file is this user's and
 * private, release stops at kMaxCount, and wait blocks until a monotonic deadline.
 */
#include "TNamedSemaphore.h"

#include "SharedNames.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Where glibc keeps a named semaphore, to see whose it is before trusting it.
bool ownedByUs(const std::string &posixName)
{
    // posixName begins with "/", which the file name drops.
    const std::string path = "/dev/shm/sem." + posixName.substr(1);
    struct stat st;
    return lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

} // namespace

TNamedSemaphore::TNamedSemaphore(sem_t *sem, std::string posixName, bool owner)
    : m_sem(sem)
    , m_posixName(std::move(posixName))
    , m_owner(owner)
{ }

std::shared_ptr<TNamedSemaphore> TNamedSemaphore::create(const std::string &name)
{
    const std::string posixName = SharedNames::posixName(name);
    // Unlinking first lets O_EXCL succeed after a service that ended without removing its
    // semaphore.
    sem_unlink(posixName.c_str());
    sem_t *sem = sem_open(posixName.c_str(), O_CREAT | O_EXCL, 0600, 0);
    if (sem == SEM_FAILED)
        return {};
    return std::shared_ptr<TNamedSemaphore>(new TNamedSemaphore(sem, posixName, true));
}

std::shared_ptr<TNamedSemaphore> TNamedSemaphore::open(const std::string &name)
{
    const std::string posixName = SharedNames::posixName(name);
    if (!ownedByUs(posixName))
        return {};
    sem_t *sem = sem_open(posixName.c_str(), 0);
    if (sem == SEM_FAILED)
        return {};
    return std::shared_ptr<TNamedSemaphore>(new TNamedSemaphore(sem, posixName, false));
}

TNamedSemaphore::~TNamedSemaphore()
{
    sem_close(m_sem);
    if (m_owner)
        sem_unlink(m_posixName.c_str());
}

bool TNamedSemaphore::release()
{
    int value = 0;
    if (sem_getvalue(m_sem, &value) == 0 && value >= kMaxCount)
        return false;
    return sem_post(m_sem) == 0;
}

bool TNamedSemaphore::wait(int timeoutMs)
{
    timespec deadline;
    // On the monotonic clock a wall-clock change does not stretch the wait; 2500 ms from 10.9 s
    // ends at 13.4 s after the carry.
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    deadline.tv_sec += timeoutMs / 1000;
    deadline.tv_nsec += long(timeoutMs % 1000) * 1000000L;
    if (deadline.tv_nsec >= 1000000000L) {
        deadline.tv_sec += 1;
        deadline.tv_nsec -= 1000000000L;
    }
    for (;;) {
        if (sem_clockwait(m_sem, CLOCK_MONOTONIC, &deadline) == 0)
            return true;
        // A signal retries against the same deadline, so interruptions do not lengthen the wait.
        if (errno != EINTR)
            return false;
    }
}
