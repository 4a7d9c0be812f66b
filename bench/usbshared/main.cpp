// Figures of the camera-sharing service, each beside a reference measured in the same run:
//  - 10,000 sequential isCameraOpened through the proxy: p50, p99, against a bare Unix-socket
//    connect-send-receive-close of the same sizes (ratio);
//  - 100 client threads opening and closing for 10 s: calls per second, longest call, the
//    count afterwards and the idle end;
//  - enumCameras with two virtual cameras;
//  - the service's CPU while it idles with a camera open.
#include "TUSBSharedPS.h"
#include "UnixSocket.h"
#include "UsbSharedWire.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSequentialCalls = 10000;
constexpr int kClients = 100;
constexpr int kLoadSeconds = 10;
// Passed to the service as TAVO_USBSHARED_TICK_MS, and it also sizes the wait for the idle end: 31
// × 500 ms + 30 s = 45,500 ms.
constexpr int kTickMs = 500;

double micros(Clock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// CPU seconds of every thread of a process, from the scheduler's nanosecond counts (the
// clock-tick counts of /proc/<pid>/stat are too coarse for an idle process).
double processCpuSeconds(qint64 pid)
{
    double seconds = 0;
    // Every thread of the process has a directory under task. The first field of its schedstat is
    // the time it has run on a CPU, in nanoseconds.
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(tasks.filePath(task) + QStringLiteral("/schedstat"));
        // A thread that ends between the listing and the open is skipped rather than failing the
        // sum.
        if (f.open(QIODevice::ReadOnly))
            seconds += f.readAll().split(' ').value(0).toDouble() / 1e9;
    }
    return seconds;
}

// A server that answers every connection with answerBytes after reading requestBytes.
class BareServer
{
public:
    // The listening socket has a backlog of 16. The answer buffer is filled with byte 1, because
    // the receiver only checks the count.
    BareServer(const std::string &path, size_t requestBytes, size_t answerBytes)
        : m_fd(UnixSocket::listenUserOnly(path, 16))
        , m_request(requestBytes)
        , m_answer(answerBytes, 1)
    {
        // A single thread serves the connections one after another, so the reused request buffer
        // is never shared. The loop ends only when accept fails.
        m_thread = std::thread([this] {
            for (;;) {
                const int c = ::accept(m_fd, nullptr, nullptr);
                if (c < 0)
                    return;
                // The whole request is read before answering, so the client pays for a full send
                // and receive. Results are not checked.
                UnixSocket::readAll(c, m_request.data(), m_request.size(), 1000);
                UnixSocket::writeAll(c, m_answer.data(), m_answer.size(), 1000);
                ::close(c);
            }
        });
    }
    ~BareServer()
    {
        ::shutdown(m_fd, SHUT_RDWR);
        // The shutdown before this join is what makes the blocked accept fail and the thread
        // return. The descriptor is closed only after the join, so the thread never uses a closed
        // descriptor.
        m_thread.join();
        ::close(m_fd);
    }

private:
    int m_fd;
    std::vector<uint8_t> m_request, m_answer;
    std::thread m_thread;
};

// Times the whole life of one connection: connect, write, read and close. This is the reference
// paired with one proxy call.
double bareRoundTrip(const std::string &path, std::vector<uint8_t> &request, std::vector<uint8_t> &answer)
{
    const auto start = Clock::now();
    const int fd = UnixSocket::connectTo(path, 1000);
    UnixSocket::writeAll(fd, request.data(), request.size(), 1000);
    UnixSocket::readAll(fd, answer.data(), answer.size(), 1000);
    ::close(fd);
    return micros(Clock::now() - start);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString runtime = dir.filePath(QStringLiteral("run"));
    QDir().mkpath(runtime);
    // Set before the service starts and before the environment is copied at the systemEnvironment
    // call, so both the service and this process use the temporary runtime directory. The bare
    // server's socket also lives there.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    const QString cameras = dir.filePath(QStringLiteral("cameras.json"));
    QFile set(cameras);
    set.open(QIODevice::WriteOnly);
    set.write(R"({"cameras":[
        {"id":"a","name":"A","modes":[{"width":1920,"height":1080,"format":"MJPG","rate":"30/1"},{"width":640,"height":480,"format":"YUY2"}]},
        {"id":"b","name":"B","modes":[{"width":3840,"height":2160,"format":"NV12","rate":"30/1"}]}]})");
    set.close();

    QProcess service;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TAVO_VIRTUAL_CAMERA_SET"), cameras);
    // Only the camera set file describes the cameras, so an inherited single-camera variable must
    // not reach the service.
    env.remove(QStringLiteral("TAVO_VIRTUAL_CAMERA"));
    env.insert(QStringLiteral("TAVO_USBSHARED_TICK_MS"), QString::number(kTickMs));
    env.insert(QStringLiteral("log_root_dir"), dir.filePath(QStringLiteral("log")));
    env.insert(QStringLiteral("TAVO_PROGRAMDATA"), dir.filePath(QStringLiteral("data")));
    service.setProcessEnvironment(env);
    // The service's output goes straight to this program's own streams, so no pipe fills up and
    // nothing needs draining.
    service.setProcessChannelMode(QProcess::ForwardedChannels);
    service.start(QCoreApplication::applicationDirPath() + QStringLiteral("/TavoUSBShared"), QStringList());
    if (!service.waitForStarted())
        return 1;
    const auto helper = createUsbSharedHelperPS();
    std::wstring list, id;
    // Polls until the service answers, up to 2000 tries 5 ms apart (at least 10 s). If it never
    // answers, the openCamera check below reports it.
    for (int i = 0; i < 2000 && !helper->enumCameras(list); ++i)
        QThread::msleep(5);
    const std::wstring a = L"virtual:set:a", b = L"virtual:set:b";
    // Camera a stays open through the idle, sequential and load phases, and is closed only near
    // the end.
    if (!helper->openCamera(a, id)) {
        std::printf("the service does not serve\n");
        return 1;
    }

    // Idle CPU with a camera open: only the client check runs.
    const double cpuBefore = processCpuSeconds(service.processId());
    const auto idleStart = Clock::now();
    QThread::sleep(5);
    const double idleSeconds = std::chrono::duration<double>(Clock::now() - idleStart).count();
    const double idleCpu = processCpuSeconds(service.processId()) - cpuBefore;
    std::printf("idle CPU (tick %d ms, one camera open): %.3f %% of a core (target < 0.5 %%)\n", kTickMs,
        100.0 * idleCpu / idleSeconds);

    // isCameraOpened("virtual:set:a") on the wire: length, identity, op, flagged string; answer: length, identity,
    // result.
    const size_t requestBytes = 4 + 20 + 4 + 1 + 4 + 2 * a.size(), answerBytes = 4 + 20 + 1;
    const std::string barePath = runtime.toStdString() + "/bare";
    std::vector<double> ours, bare;
    {
        // Scoped so the bare server and its thread are gone before the enum and load phases.
        BareServer server(barePath, requestBytes, answerBytes);
        std::vector<uint8_t> request(requestBytes, 2), answer(answerBytes);
        // Interleaved, so both see the same load on the machine.
        for (int i = 0; i < kSequentialCalls; ++i) {
            const auto start = Clock::now();
            helper->isCameraOpened(a);
            ours.push_back(micros(Clock::now() - start));
            bare.push_back(bareRoundTrip(barePath, request, answer));
        }
    }
    std::printf("isCameraOpened x %d: p50 %.1f us, p99 %.1f us (target p99 < 1000 us)\n", kSequentialCalls,
        percentile(ours, 0.5), percentile(ours, 0.99));
    std::printf("bare connect-send-receive-close (%zu/%zu bytes): p50 %.1f us, p99 %.1f us\n", requestBytes,
        answerBytes, percentile(bare, 0.5), percentile(bare, 0.99));
    std::printf("ratio ours/bare: p50 %.2f, p99 %.2f (target <= 3)\n", percentile(ours, 0.5) / percentile(bare, 0.5),
        percentile(ours, 0.99) / percentile(bare, 0.99));

    std::vector<double> enumTimes;
    for (int i = 0; i < 50; ++i) {
        const auto start = Clock::now();
        helper->enumCameras(list);
        enumTimes.push_back(micros(Clock::now() - start) / 1000.0);
    }
    std::printf("enumCameras, two cameras: p50 %.2f ms, max %.2f ms (target < 20 ms)\n", percentile(enumTimes, 0.5),
        *std::max_element(enumTimes.begin(), enumTimes.end()));

    std::atomic<bool> stop { false };
    std::atomic<long> calls { 0 };
    std::atomic<long> failures { 0 };
    std::vector<double> longest(kClients, 0.0);
    std::vector<std::thread> clients;
    const auto loadStart = Clock::now();
    for (int t = 0; t < kClients; ++t) {
        // t is captured by value. Odd threads use camera a and even threads use b, so there are 50
        // each. Each thread has its own proxy and writes only longest[t], which is read after the
        // joins.
        clients.emplace_back([&, t] {
            const auto proxy = createUsbSharedHelperPS();
            const std::wstring &target = t % 2 ? a : b;
            while (!stop) {
                std::wstring opened;
                auto start = Clock::now();
                const bool ok = proxy->openCamera(target, opened);
                longest[t] = std::max(longest[t], micros(Clock::now() - start));
                start = Clock::now();
                // A close is tried only after a successful open. A failed open counts as one call,
                // and a pair counts as one failure if either step fails.
                const bool closed = ok && proxy->closeCamera(opened);
                longest[t] = std::max(longest[t], micros(Clock::now() - start));
                calls += ok ? 2 : 1;
                failures += ok && closed ? 0 : 1;
            }
        });
    }
    QThread::sleep(kLoadSeconds);
    // The flag is checked only at the top of the loop, so each thread finishes its current pair.
    // loadSeconds is taken after the joins and includes that tail.
    stop = true;
    for (std::thread &t : clients)
        t.join();
    const double loadSeconds = std::chrono::duration<double>(Clock::now() - loadStart).count();
    std::printf("%d clients opening and closing for %.1f s: %.0f calls/s, longest call %.1f ms, failed pairs %ld\n",
        kClients, loadSeconds, double(calls) / loadSeconds, *std::max_element(longest.begin(), longest.end()) / 1000.0,
        long(failures));

    // Closes the camera opened before the idle phase. After the load threads have closed theirs,
    // neither camera should report open.
    helper->closeCamera(a);
    std::printf(
        "open afterwards: a %d, b %d (expected 0 0)\n", int(helper->isCameraOpened(a)), int(helper->isCameraOpened(b)));
    const auto idleEndStart = Clock::now();
    // The service is expected to exit on its own once idle. The wait allows 31 ticks plus 30 s of
    // margin.
    const bool ended = service.waitForFinished(31 * kTickMs + 30000);
    std::printf("idle end: %s, exit code %d, after %.1f s (31 ticks of %d ms)\n", ended ? "yes" : "no",
        service.exitCode(), std::chrono::duration<double>(Clock::now() - idleEndStart).count(), kTickMs);
    return ended && service.exitCode() == 0 ? 0 : 1;
}
