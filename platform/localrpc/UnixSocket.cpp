/*
 * Implements the socket helpers: it builds a filesystem address, creates close-on-exec stream
 * sockets, listens with owner-only permissions, connects with a send time-out, takes the peer's
 * uid and pid from the kernel, and loops reads and writes until every byte has moved. Each loop
 * waits through a shared poll helper, so the time-out bounds each wait for progress rather than
 * the whole transfer.
 */
#include "UnixSocket.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Starts from a zeroed address; an empty path, or one that leaves no room for the terminating NUL,
// fails (with a 108-byte sun_path, at most 107 characters).
bool makeAddress(const std::string &path, sockaddr_un *address)
{
    std::memset(address, 0, sizeof *address);
    address->sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address->sun_path)
        return false;
    // The + 1 copies the NUL as well.
    std::memcpy(address->sun_path, path.c_str(), path.size() + 1);
    return true;
}

// True once poll reports the descriptor ready, which includes error and hang-up events. False on
// time-out or any error but EINTR; an interrupted poll starts again with the full timeoutMs.
bool waitFor(int fd, short events, int timeoutMs)
{
    pollfd p { fd, events, 0 };
    for (;;) {
        const int n = ::poll(&p, 1, timeoutMs);
        if (n > 0)
            return true;
        if (n == 0 || errno != EINTR)
            return false;
    }
}

} // namespace

int UnixSocket::listenUserOnly(const std::string &path, int backlog)
{
    sockaddr_un address;
    if (!makeAddress(path, &address))
        return -1;
    // SOCK_CLOEXEC keeps the descriptor out of programs this process starts with exec.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    ::unlink(path.c_str());
    // Mode set before the name exists and again after, so there is no moment others may connect.
    ::fchmod(fd, 0600);
    // With umask 077, bind creates the socket file without group or other bits; the old mask is
    // restored at once for the rest of the process.
    const mode_t oldMask = ::umask(077);
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::umask(oldMask);
    // Any failure logs errno, closes the descriptor and returns -1.
    if (!bound || ::chmod(path.c_str(), 0600) != 0 || ::listen(fd, backlog) != 0) {
        std::fprintf(stderr, "UnixSocket::listenUserOnly %s: %s\n", path.c_str(), std::strerror(errno));
        ::close(fd);
        return -1;
    }
    return fd;
}

int UnixSocket::connectTo(const std::string &path, int timeoutMs)
{
    sockaddr_un address;
    if (!makeAddress(path, &address))
        return -1;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // Splits milliseconds into seconds and microseconds, e.g. 2500 gives {2, 500000}.
    timeval tv { timeoutMs / 1000, (timeoutMs % 1000) * 1000 };
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    if (::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool UnixSocket::peerCredentials(int fd, PeerCredentials *peer)
{
    ucred cred;
    socklen_t length = sizeof cred;
    // The length check rejects a short answer; peer is left untouched on every failure.
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0 || length != sizeof cred)
        return false;
    peer->uid = cred.uid;
    peer->pid = cred.pid;
    return true;
}

bool UnixSocket::readAll(int fd, void *data, size_t size, int timeoutMs)
{
    auto *at = static_cast<char *>(data);
    while (size > 0) {
        // Each chunk may wait up to timeoutMs, so the whole read can take longer than that.
        if (!waitFor(fd, POLLIN, timeoutMs))
            return false;
        const ssize_t n = ::recv(fd, at, size, 0);
        if (n < 0 && errno == EINTR)
            continue;
        // A return of 0 means the peer closed before size bytes arrived.
        if (n <= 0)
            return false;
        at += n;
        size -= size_t(n);
    }
    return true;
}

bool UnixSocket::writeAll(int fd, const void *data, size_t size, int timeoutMs)
{
    const auto *at = static_cast<const char *>(data);
    while (size > 0) {
        if (!waitFor(fd, POLLOUT, timeoutMs))
            return false;
        // No SIGPIPE: a peer that went away is an error result like any other.
        const ssize_t n = ::send(fd, at, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        at += n;
        size -= size_t(n);
    }
    return true;
}
