#include "LocalRpcServer.h"

#include "UnixSocket.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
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
    m_stopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_stopFd < 0) {
        ::close(m_listenFd);
        m_listenFd = -1;
        return false;
    }
    m_path = path;
    m_maxCalls = maxCalls > 0 ? maxCalls : 1;
    m_stopping = false;
    m_listener = std::thread(&LocalRpcServer::listenLoop, this);
    return true;
}

void LocalRpcServer::stop()
{
    if (!m_listener.joinable())
        return;
    const uint64_t one = 1;
    if (::write(m_stopFd, &one, sizeof one) != sizeof one)
        std::fprintf(stderr, "LocalRpcServer::stop: %s\n", std::strerror(errno));
    m_listener.join();
    ::close(m_listenFd);
    ::unlink(m_path.c_str());
    m_listenFd = -1;

    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        threads.swap(m_callThreads);
    }
    m_wake.notify_all();
    for (std::thread &t : threads)
        t.join();
    // Connections accepted but not yet served get no answer; their callers see a failure.
    for (int fd : m_pending)
        ::close(fd);
    m_pending.clear();
    m_idleThreads = 0;
    ::close(m_stopFd);
    m_stopFd = -1;
}

void LocalRpcServer::listenLoop()
{
    pthread_setname_np(pthread_self(), "RpcListen");
    pollfd fds[2] = { { m_listenFd, POLLIN, 0 }, { m_stopFd, POLLIN, 0 } };
    for (;;) {
        if (::poll(fds, 2, -1) < 0 && errno != EINTR)
            return;
        if (fds[1].revents)
            return;
        if (!(fds[0].revents & POLLIN))
            continue;
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_pending.push_back(fd);
        if (m_idleThreads == 0 && int(m_callThreads.size()) < m_maxCalls)
            m_callThreads.emplace_back(&LocalRpcServer::callLoop, this);
        else
            m_wake.notify_one();
    }
}

void LocalRpcServer::callLoop()
{
    pthread_setname_np(pthread_self(), "RpcCall");
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        ++m_idleThreads;
        m_wake.wait(lock, [this] { return m_stopping || !m_pending.empty(); });
        --m_idleThreads;
        if (m_stopping)
            return;
        const int fd = m_pending.front();
        m_pending.pop_front();
        lock.unlock();
        serve(fd);
        ::close(fd);
        lock.lock();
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
    if (length > kMaxFrameBytes)
        return false;
    payload->resize(length);
    return UnixSocket::readAll(fd, payload->data(), length, kReadTimeoutMs);
}

void LocalRpcServer::serve(int fd)
{
    UnixSocket::PeerCredentials peer;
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
    if (!m_handler(op, in, out, Caller { peer.uid, peer.pid }))
        return;
    RpcWriter frame;
    frame.putUInt32(uint32_t(out.bytes().size()));
    std::vector<uint8_t> bytes = frame.bytes();
    bytes.insert(bytes.end(), out.bytes().begin(), out.bytes().end());
    UnixSocket::writeAll(fd, bytes.data(), bytes.size(), kReadTimeoutMs);
}
