#pragma once

#include <cstddef>
#include <string>
#include <sys/types.h>

// The socket work of local calls: user-only listening sockets, the peer's identity from the
// kernel (never from what it sends), and whole reads and writes with a time-out.
namespace UnixSocket {

struct PeerCredentials
{
    uid_t uid = uid_t(-1);
    pid_t pid = 0;
};

// Listens on path with a socket only this user may connect to (0600). A file already at path
// is removed first: callers hold the lock that proves no other server owns it. -1 on failure.
int listenUserOnly(const std::string &path, int backlog);

// Connects to path; -1 when nobody listens there. timeoutMs bounds a connect that waits for
// room in a full backlog.
int connectTo(const std::string &path, int timeoutMs);

bool peerCredentials(int fd, PeerCredentials *peer);

// False on an error, an end of stream before size bytes, or timeoutMs without progress.
bool readAll(int fd, void *data, size_t size, int timeoutMs);
bool writeAll(int fd, const void *data, size_t size, int timeoutMs);

} // namespace UnixSocket
