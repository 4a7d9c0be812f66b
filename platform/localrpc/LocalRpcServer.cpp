/*
 * Runs a pool of threads that each block in accept on the shared listening socket and serve one
 * call per connection; m_mutex guards the thread list, idle count and stop flag. start launches
 * the first thread, and a thread that takes a connection while it was the last idle one starts
 * another, up to m_maxCalls. stop shuts the socket down to wake the accepters, joins them, then
 * closes and unlinks the socket.
 */
#include "LocalRpcServer.h"

#include "UnixSocket.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <pthread.h>
#include <sys/socket.h>
#include <unistd.h>

LocalRpcServer::LocalRpcServer(RpcInterfaceId id, Handler handler)
    : m_id(id)
    , m_handler(std::move(handler))
{ }

LocalRpcServer::~LocalRpcServer()
{
    stop();
}

bool LocalRpcServer::start(const std::string &path, int maxCalls)
{
    stop();
    m_listenFd = UnixSocket::listenUserOnly(path, maxCalls);
    if (m_listenFd < 0)
        return false;
    m_path = path;
    // A maxCalls of zero or less still gives one call thread.
    m_maxCalls = maxCalls > 0 ? maxCalls : 1;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopping = false;
    m_idleThreads = 1;
    m_callThreads.emplace_back(&LocalRpcServer::callLoop, this);
    return true;
}

void LocalRpcServer::stop()
{
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_listenFd < 0)
            return;
        m_stopping = true;
        // Swapping the list out under the lock fixes the set to join: callLoop reads m_stopping
        // under the same lock before it adds a thread.
        threads.swap(m_callThreads);
        // Wakes every thread blocked in accept; calls in progress run to their end.
        ::shutdown(m_listenFd, SHUT_RDWR);
    }
    // Joined outside the lock, since each exiting thread takes m_mutex to read m_stopping.
    for (std::thread &t : threads)
        t.join();
    // Connections still in the backlog are reset: their callers see a failure.
    ::close(m_listenFd);
    ::unlink(m_path.c_str());
    m_listenFd = -1;
    m_idleThreads = 0;
}

void LocalRpcServer::callLoop()
{
    pthread_setname_np(pthread_self(), "RpcCall");
    for (;;) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        // errno is saved before locking, as taking the mutex may change it.
        const int err = errno;
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_stopping) {
            if (fd >= 0)
                ::close(fd);
            return;
        }
        if (fd < 0) {
            // These errors are passing, so the thread keeps accepting; any other ends this thread.
            if (err == EINTR || err == ECONNABORTED || err == EMFILE || err == ENFILE) {
                lock.unlock();
                // Out of descriptors: give the calls in progress a moment to free some.
                if (err == EMFILE || err == ENFILE)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            std::fprintf(stderr, "LocalRpcServer::callLoop accept: %s\n", std::strerror(err));
            return;
        }
        // Example with maxCalls 3: the one thread takes a call, idle drops to 0 and a second
        // thread starts with idle back at 1; the second taking a call starts a third; the third
        // taking one leaves idle at 0 with no new thread, so a fourth caller waits in the backlog.
        if (--m_idleThreads == 0 && int(m_callThreads.size()) < m_maxCalls) {
            ++m_idleThreads;
            m_callThreads.emplace_back(&LocalRpcServer::callLoop, this);
        }
        lock.unlock();
        // Served without the lock, so calls run in parallel; the descriptor is closed whether or
        // not serve answered.
        serve(fd);
        ::close(fd);
        lock.lock();
        ++m_idleThreads;
    }
}

bool LocalRpcServer::readRequest(int fd, std::vector<uint8_t> *payload)
{
    uint8_t header[4];
    if (!UnixSocket::readAll(fd, header, sizeof header, kReadTimeoutMs))
        return false;
    RpcReader lengthReader(header, sizeof header);
    uint32_t length = 0;
    lengthReader.getUInt32(&length);
    // Bounded before resizing, so a caller cannot make the server allocate more than 16 MiB.
    if (length > kMaxFrameBytes)
        return false;
    payload->resize(length);
    return UnixSocket::readAll(fd, payload->data(), length, kReadTimeoutMs);
}

void LocalRpcServer::serve(int fd)
{
    UnixSocket::PeerCredentials peer;
    // Checked before anything is read, so a caller of another user gets nothing read or written.
    if (!UnixSocket::peerCredentials(fd, &peer) || peer.uid != ::geteuid()) {
        std::fprintf(stderr, "LocalRpcServer::serve: caller of uid %d refused\n", int(peer.uid));
        return;
    }
    std::vector<uint8_t> request;
    if (!readRequest(fd, &request))
        return;
    RpcReader in(request.data(), request.size());
    RpcInterfaceId id;
    uint32_t op = 0;
    if (!in.getInterface(&id) || id != m_id || !in.getUInt32(&op))
        return;

    RpcWriter out;
    out.putInterface(m_id);
    // A handler refusal writes nothing: the connection is then closed with no answer.
    if (!m_handler(op, in, out, Caller { peer.uid, peer.pid }))
        return;
    RpcWriter frame;
    frame.putUInt32(uint32_t(out.bytes().size()));
    std::vector<uint8_t> bytes = frame.bytes();
    bytes.insert(bytes.end(), out.bytes().begin(), out.bytes().end());
    // A failed write is not reported; the connection is closed either way.
    UnixSocket::writeAll(fd, bytes.data(), bytes.size(), kReadTimeoutMs);
}
