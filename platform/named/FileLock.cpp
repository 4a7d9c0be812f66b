/*
 * Takes and releases an exclusive advisory flock on a file. acquire opens the file and retries a
 * non-blocking lock until the wait runs out, then keeps the descriptor in m_fd. release and the
 * destructor close it, and the close is what frees the lock.
 */
#include "FileLock.h"

#include <QDebug>
#include <QFile>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {

// Short enough that a holder that just ended is noticed well inside a 100 ms wait.
constexpr auto kRetryInterval = std::chrono::milliseconds(5);

} // namespace

FileLock::~FileLock()
{
    release();
}

FileLock::Result FileLock::acquire(const QString &path, int waitMs)
{
    // Dropping any earlier lock first means a second acquire never holds two files.
    release();
    // O_CLOEXEC keeps child processes from inheriting the descriptor, and with it the lock.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        qWarning() << "FileLock::acquire" << path << strerror(errno);
        return Result::CannotCreate;
    }
    // With waitMs 0 the deadline has already passed after the first failed try, so there is
    // exactly one attempt; with 100 there are about twenty tries 5 ms apart.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            m_fd = fd;
            return Result::Acquired;
        }
        // EWOULDBLOCK means another holder has it; EINTR is only an interrupted call. Either way
        // the loop tries again, and any other error ends it.
        if (errno != EWOULDBLOCK && errno != EINTR) {
            qWarning() << "FileLock::acquire" << path << strerror(errno);
            ::close(fd);
            return Result::CannotCreate;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(kRetryInterval);
    }
    ::close(fd);
    return Result::Held;
}

void FileLock::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}
