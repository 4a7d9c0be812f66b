#pragma once

#include "RpcInterfaceId.h"
#include "RpcMessage.h"

#include <functional>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

// Serves one interface on a user-only Unix socket: each connection carries one call (a frame
// of the interface identity, the operation number and its arguments) and gets one answer
// frame (the identity and what the handler wrote). Callers of another user are refused; a
// caller's identity comes from the kernel. Calls run on a pool of threads ("RpcCall") that
// each accept their own connection (no hand-over between threads on the call path); the pool
// starts with one thread and grows while all are busy, up to maxCalls, so at most that many
// calls run at once and further callers wait in the socket's backlog.
class LocalRpcServer
{
public:
    struct Caller
    {
        uid_t uid;
        pid_t pid;
    };
    // Reads the arguments of op and writes the answer; false for an operation it does not
    // serve (the caller then gets no answer).
    using Handler = std::function<bool(uint32_t op, RpcReader &in, RpcWriter &out, const Caller &caller)>;

    LocalRpcServer(RpcInterfaceId id, Handler handler);
    ~LocalRpcServer();
    LocalRpcServer(const LocalRpcServer &) = delete;
    LocalRpcServer &operator=(const LocalRpcServer &) = delete;

    // Listens on path (a file left there is replaced: the caller proves no one else serves it).
    bool start(const std::string &path, int maxCalls);
    // Stops accepting, lets the calls in progress end, and removes the socket file.
    void stop();

    // Bound on the wait for a request's bytes; a caller that sends nothing frees its thread then.
    static constexpr int kReadTimeoutMs = 30000;
    static constexpr uint32_t kMaxFrameBytes = 1u << 24;

private:
    void callLoop();
    void serve(int fd);
    bool readRequest(int fd, std::vector<uint8_t> *payload);

    RpcInterfaceId m_id;
    Handler m_handler;
    std::string m_path;
    int m_listenFd = -1;
    int m_maxCalls = 0;

    std::mutex m_mutex;
    std::vector<std::thread> m_callThreads;
    int m_idleThreads = 0;
    bool m_stopping = false;
};
