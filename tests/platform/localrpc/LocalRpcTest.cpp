/*
 * Tests LocalRpcServer and LocalRpcClient over a Unix socket in a temporary directory. EchoServer
 * wraps a server whose handler reads one int64 and answers with a result byte, the value doubled
 * and the caller's pid. Op 2 blocks until release(), which lets tests hold calls in progress.
 * callEcho makes one call and unpacks that answer. The tests cover values and the caller pid,
 * failed calls, a mismatched identity, the cap on concurrent calls with stop() in the middle, and
 * refusal of another user.
 */
#include "LocalRpcClient.h"
#include "LocalRpcServer.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

RpcInterfaceId testInterface(uint16_t major = 1)
{
    RpcInterfaceId id;
    // The uuid is fixed. Tests make another identity by changing major or uuid[0].
    id.uuid = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16 };
    id.major = major;
    return id;
}

// Whether a caller is refused at once: a stopping server's socket takes no connection, where a
// running one's takes it or has its backlog full.
bool turnsCallersAway(const std::string &path)
{
    // Non-blocking, so a full backlog gives an error at once instead of a wait. Only ECONNREFUSED
    // counts as refused.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // Copies at most size - 1 bytes, and the zeroed struct keeps the path terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof(address.sun_path) - 1);
    const bool refused
        = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) != 0 && errno == ECONNREFUSED;
    ::close(fd);
    return refused;
}

// Answers op 1 with the argument doubled and the caller's pid; op 2 waits for release().
class EchoServer
{
public:
    explicit EchoServer(int maxCalls = 100, RpcInterfaceId id = testInterface())
        : server(id, [this](uint32_t op, RpcReader &in, RpcWriter &out, const LocalRpcServer::Caller &caller) {
            return handle(op, in, out, caller);
        })
    {
        path = dir.path().toStdString() + "/echo";
        started = server.start(path, maxCalls);
    }

    bool handle(uint32_t op, RpcReader &in, RpcWriter &out, const LocalRpcServer::Caller &caller)
    {
        // The handler runs for several calls at once in the concurrency test, so calls, active and
        // maxActive are atomic.
        ++calls;
        int64_t v = 0;
        if (!in.getInt64(&v))
            return false;
        if (op == 2) {
            const int now = ++active;
            int seen = maxActive;
            // Raises maxActive to now if it is lower. On failure compare_exchange_weak reloads
            // seen, so the loop ends once maxActive is at least now. For example, with three held
            // calls it ends at 3.
            while (now > seen && !maxActive.compare_exchange_weak(seen, now)) { }
            std::unique_lock<std::mutex> lock(mutex);
            // The predicate covers a release() that came before the wait, and spurious wakeups.
            wake.wait(lock, [this] { return released; });
            --active;
        } else if (op != 1) {
            // Returning false for an unknown op makes the client's call fail, as
            // FailuresOnTheWayAreFalse expects.
            return false;
        }
        // The answer layout here must match the order in which callEcho reads it: byte, doubled
        // value, pid.
        out.putByte(1);
        out.putInt64(v * 2);
        out.putInt64(caller.pid);
        return true;
    }

    void release()
    {
        std::lock_guard<std::mutex> lock(mutex);
        released = true;
        wake.notify_all();
    }

    QTemporaryDir dir;
    std::string path;
    LocalRpcServer server;
    bool started = false;
    std::atomic<int> calls { 0 }, active { 0 }, maxActive { 0 };
    std::mutex mutex;
    std::condition_variable wake;
    bool released = false;
};

bool callEcho(const std::string &path, uint32_t op, int64_t v, int64_t *doubled, int64_t *pid = nullptr,
    RpcInterfaceId id = testInterface(), int timeoutMs = 10000)
{
    RpcWriter args;
    args.putInt64(v);
    std::vector<uint8_t> answer;
    // When the call fails, *doubled is left untouched, which lets a test check that its sentinel
    // value stays unchanged.
    if (!LocalRpcClient::call(path, id, op, args, &answer, timeoutMs))
        return false;
    RpcReader r(answer.data(), answer.size());
    uint8_t result = 0;
    int64_t callerPid = 0;
    if (!r.getByte(&result) || !r.getInt64(doubled) || !r.getInt64(&callerPid))
        return false;
    if (pid)
        *pid = callerPid;
    // A well-formed answer still counts as failure unless its result byte is 1.
    return result == 1;
}

} // namespace

TEST(LocalRpc, CallsCarryValuesAndTheCallerComesFromTheKernel)
{
    EchoServer echo;
    ASSERT_TRUE(echo.started);
    int64_t doubled = 0, pid = 0;
    ASSERT_TRUE(callEcho(echo.path, 1, 21, &doubled, &pid));
    EXPECT_EQ(doubled, 42);
    // The pid the server reports for the caller is this test process's own.
    EXPECT_EQ(pid, int64_t(getpid()));

    struct stat st;
    ASSERT_EQ(::stat(echo.path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u) << "the socket is the user's only";
}

TEST(LocalRpc, FailuresOnTheWayAreFalse)
{
    EchoServer echo;
    ASSERT_TRUE(echo.started);
    int64_t doubled = 7;
    EXPECT_FALSE(callEcho(echo.path, 1, 1, &doubled, nullptr, testInterface(2))) << "another interface version";
    EXPECT_FALSE(callEcho(echo.path, 9, 1, &doubled)) << "an operation the server does not serve";
    EXPECT_FALSE(callEcho(echo.dir.path().toStdString() + "/nobody", 1, 1, &doubled)) << "no server";
    EXPECT_EQ(doubled, 7);

    // A server that stays silent longer than the caller waits.
    std::thread slow([&] { EXPECT_FALSE(callEcho(echo.path, 2, 1, &doubled, nullptr, testInterface(), 200)); });
    slow.join();
    echo.release();

    echo.server.stop();
    EXPECT_FALSE(callEcho(echo.path, 1, 1, &doubled)) << "stopped";
    // Stopping removes the socket file from the directory.
    EXPECT_NE(::access(echo.path.c_str(), F_OK), 0) << "the socket file goes with the server";
}

TEST(LocalRpc, AnswersOfAnotherInterfaceAreRefused)
{
    // A server of another identity on the same path answers; the client must not trust it.
    EchoServer other(100, testInterface(3));
    ASSERT_TRUE(other.started);
    RpcWriter args;
    args.putInt64(1);
    std::vector<uint8_t> answer;
    RpcInterfaceId id = testInterface(3);
    EXPECT_TRUE(LocalRpcClient::call(other.path, id, 1, args, &answer));
    id.uuid[0] = 99;
    EXPECT_FALSE(LocalRpcClient::call(other.path, id, 1, args, &answer));
    // The first call, with the matching identity, ran the handler. The second was turned away
    // before reaching it, so the count stays at 1.
    EXPECT_EQ(other.calls, 1) << "a request of another identity never reaches the handler";
}

TEST(LocalRpc, AtMostMaxCallsRunAtOnceAndStopLetsThemEnd)
{
    // maxCalls of 3 against six callers of op 2: three can be held in the handler, and the rest
    // must wait.
    EchoServer echo(3);
    ASSERT_TRUE(echo.started);
    std::atomic<int> succeeded { 0 };
    std::vector<std::thread> callers;
    for (int i = 0; i < 6; ++i)
        callers.emplace_back([&, i] {
            int64_t doubled = 0;
            if (callEcho(echo.path, 2, i, &doubled) && doubled == 2 * i)
                ++succeeded;
        });
    // Polls for up to 5 s, 500 times 10 ms, until three calls are held.
    for (int i = 0; i < 500 && echo.active < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(echo.active, 3);
    // A further 100 ms gives a fourth call the chance to start, and maxActive shows that none did.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(echo.maxActive, 3);

    // Stopping waits for the three calls in progress; the three queued ones get no answer.
    // The calls in progress end only once the stop has begun, which turns new callers away.
    std::thread stopper([&] { echo.server.stop(); });
    // Polls for up to 10 s for the stop to begin, and only then lets the held calls finish.
    for (int i = 0; i < 1000 && !turnsCallersAway(echo.path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    echo.release();
    stopper.join();
    for (std::thread &t : callers)
        t.join();
    // Only the three held calls get an answer, each with doubled equal to 2 * i.
    EXPECT_EQ(succeeded, 3);
}

TEST(LocalRpc, CallersOfAnotherUserAreRefused)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to call as another user";
    EchoServer echo;
    ASSERT_TRUE(echo.started);
    // Opened wide on purpose, so only the server's own check stands in the way.
    ASSERT_EQ(::chmod(echo.dir.path().toLocal8Bit().constData(), 0777), 0);
    ASSERT_EQ(::chmod(echo.path.c_str(), 0666), 0);
    // The child drops to uid 65534 and exits 3 if it cannot. Otherwise it exits 1 when its call
    // succeeds and 0 when the call is refused.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(3);
        int64_t doubled = 0;
        _exit(callEcho(echo.path, 1, 1, &doubled) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the call of another user must fail";
    // The refused caller never reached the handler.
    EXPECT_EQ(echo.calls, 0);
    int64_t doubled = 0;
    // The refusal leaves the server running, and it still answers its own user.
    EXPECT_TRUE(callEcho(echo.path, 1, 2, &doubled)) << "the server serves on";
}
