// Figures of the camera frame path, each beside a reference measured in the same run:
//  - cold start: openCameraGetHandle with no service running, to the first 0;
//  - the service's CPU with a 1920x1080 YUY2 virtual camera open and nobody reading, minus
//    the same virtual camera streaming alone in another process;
//  - readImage(88) at 10 Hz: p95 against libyuv converting and packing the same frame in
//    process; resident growth over 1,000 calls;
//  - MJPG 1920x1080 to YUY2 against the ffmpeg program decoding the same frames.
#include "FrameDecoder.h"
#include "JpegEncoder.h"
#include "SharingServiceStart.h"
#include "TCaptureFactory.h"
#include "TSharedFrameBlock.h"
#include "UsbSharedWire.h"
#include "VirtualCamera.h"
#include "VirtualCameraPattern.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <libyuv/convert_argb.h>
#include <libyuv/convert_from.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// The frame size used by every test and by the virtual camera definitions below.
constexpr int kWidth = 1920, kHeight = 1080;
// The length of both CPU windows, the service's and the reference's, so the two percentages share
// a divisor.
constexpr int kCpuSeconds = 10;
// At 100 ms per iteration, the paced phase lasts about 10 s.
constexpr int kPacedReads = 100;
constexpr int kGrowthReads = 1000;
// Encoded once; the in-process decoder and ffmpeg both decode exactly these frames.
constexpr int kMjpgFrames = 120;

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

// Nearest rank by index, clamped to the last element. Example: 100 samples at p = 0.95 give index
// 95, and at p = 0.5 give index 50.
double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// The first field of each thread's schedstat is nanoseconds spent on a CPU, summed over all
// current threads. Threads that ended earlier drop out of the sum, and an unreadable task folder
// gives 0.
double processCpuSeconds(qint64 pid)
{
    double seconds = 0;
    const QDir tasks(QStringLiteral("/proc/%1/task").arg(pid));
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile f(tasks.filePath(task) + QStringLiteral("/schedstat"));
        if (f.open(QIODevice::ReadOnly))
            seconds += f.readAll().split(' ').value(0).toDouble() / 1e9;
    }
    return seconds;
}

// Counts only child processes that have ended and been waited for, so it must be read after
// waitForFinished.
double childrenCpuSeconds()
{
    rusage u {};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

long residentKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return 0;
}

// The service's process id, from the peer of a connection to its socket.
pid_t servicePid()
{
    // Connecting to the service's socket and asking SO_PEERCRED yields the pid of the process
    // holding the other end; 0 when the connect or the query fails.
    const std::string path = UsbSharedWire::socketPath();
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // address is zeroed and at most size-1 bytes are copied, so sun_path stays terminated; a
    // longer path is cut short.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    pid_t pid = 0;
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0) {
        ucred cred {};
        socklen_t len = sizeof cred;
        if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0)
            pid = cred.pid;
    }
    ::close(fd);
    return pid;
}

// One buffer holding three planes: Y is w*h bytes and U and V are w*h/4 each. For 1920x1080 that
// is 2073600 + 518400 + 518400 = 3110400 bytes. A copy's pointers would still point into the
// original's buffer.
struct I420
{
    std::vector<uint8_t> data = std::vector<uint8_t>(size_t(kWidth) * kHeight * 3 / 2);
    uint8_t *y = data.data();
    uint8_t *u = y + size_t(kWidth) * kHeight;
    uint8_t *v = u + size_t(kWidth) * kHeight / 4;
};

// The reference process: the virtual camera streaming alone for the same time.
int streamAlone(int seconds)
{
    // A single YUY2 1920x1080 mode with frame interval 1/30.
    VirtualCameraSpec spec;
    spec.path = QStringLiteral("virtual:bench:alone");
    VideoFormat f;
    f.width = kWidth;
    f.height = kHeight;
    f.fourcc = f.deviceFourcc = kFourccYuy2;
    f.intervalNum = 1;
    f.intervalDen = 30;
    spec.formats = { f };
    VirtualCamera camera(spec);
    std::vector<uint8_t> copy;
    // The service takes each sample once, as this does.
    camera.start([&](const uint8_t *data, int length) { copy.assign(data, data + length); }, [](int) {});
    // Streaming for the same seconds as the service window keeps the two CPU figures comparable.
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    camera.stop();
    return 0;
}

// Runs while the camera is open and before readImages, so the service is streaming with no reader.
// The reference is this same program, run afterwards in --stream-alone mode; its CPU arrives
// through RUSAGE_CHILDREN. Example: 0.8 s service and 0.5 s reference over 10 s print 8.0, 5.0 and
// 3.0 %.
void serviceCpu(const QString &self)
{
    const pid_t pid = servicePid();
    const double before = processCpuSeconds(pid);
    std::this_thread::sleep_for(std::chrono::seconds(kCpuSeconds));
    const double service = processCpuSeconds(pid) - before;

    const double childrenBefore = childrenCpuSeconds();
    QProcess alone;
    alone.start(self, { QStringLiteral("--stream-alone"), QString::number(kCpuSeconds) });
    // Timeout of 40 s; the reference is not checked for success, so a failed child shows as a
    // small reference.
    alone.waitForFinished(kCpuSeconds * 1000 + 30000);
    const double reference = childrenCpuSeconds() - childrenBefore;
    std::printf("service CPU, camera open, no reader: %.1f %% of a core; camera alone: %.1f %%; "
                "difference %.1f %% (target < 5 %%)\n",
        100 * service / kCpuSeconds, 100 * reference / kCpuSeconds, 100 * (service - reference) / kCpuSeconds);
}

// The reference reproduces a likely conversion on the same frame: YUY2 to ARGB, then the alpha
// byte is dropped, packing 3 bytes a pixel into the block after its header. The packing writes
// 1920*1080*3 = 6220800 bytes, so FrameBlock::kSize must be at least kHeaderSize plus that.
void readImages(TCapture &capture)
{
    std::vector<uint8_t> block(FrameBlock::kSize);
    std::vector<double> times, reference;
    I420 pic;
    VirtualCameraPattern::draw(pic.y, kWidth, pic.u, kWidth / 2, pic.v, kWidth / 2, kWidth, kHeight, 1);
    std::vector<uint8_t> yuy2(size_t(kWidth) * kHeight * 2), argb(size_t(kWidth) * kHeight * 4);
    libyuv::I420ToYUY2(pic.y, kWidth, pic.u, kWidth / 2, pic.v, kWidth / 2, yuy2.data(), kWidth * 2, kWidth, kHeight);
    int failures = 0;
    for (int i = 0; i < kPacedReads; ++i) {
        // The deadline is set before any work, so sleep_until keeps a steady 10 Hz whatever the
        // read and reference cost.
        const auto next = Clock::now() + std::chrono::milliseconds(100);
        auto t0 = Clock::now();
        // Any nonzero result counts as one failure.
        failures += capture.readImage(block.data(), 88) != 0;
        times.push_back(ms(Clock::now() - t0));
        t0 = Clock::now();
        libyuv::YUY2ToARGB(yuy2.data(), kWidth * 2, argb.data(), kWidth * 4, kWidth, kHeight);
        uint8_t *dst = block.data() + FrameBlock::kHeaderSize;
        for (size_t p = 0; p < size_t(kWidth) * kHeight; ++p, dst += 3)
            std::memcpy(dst, argb.data() + 4 * p, 3);
        reference.push_back(ms(Clock::now() - t0));
        std::this_thread::sleep_until(next);
    }
    const double p95 = percentile(times, 0.95), refP95 = percentile(reference, 0.95);
    std::printf("readImage(88) 1920x1080 at 10 Hz: p50 %.1f ms, p95 %.1f ms (target < 25); in-process libyuv "
                "p95 %.1f ms; ratio %.2f (target <= 2); failures %d\n",
        percentile(times, 0.5), p95, refP95, p95 / refP95, failures);

    // VmRSS difference in KiB divided by 1024 gives MB. failures still holds the paced loop's
    // count, so the second figure is the running total.
    const long before = residentKb();
    for (int i = 0; i < kGrowthReads; ++i)
        failures += capture.readImage(block.data(), 88) != 0;
    std::printf("resident growth over %d readImage calls: %.1f MB (target < 5); failures %d\n", kGrowthReads,
        double(residentKb() - before) / 1024.0, failures);
}

void mjpgDecode(const QString &folder)
{
    JpegEncoder encoder(85);
    I420 pic;
    std::vector<std::vector<uint8_t>> frames(kMjpgFrames);
    QFile file(folder + QStringLiteral("/frames.mjpeg"));
    // The frames are concatenated in one file so ffmpeg's mjpeg input reads the same bytes the
    // decoder gets.
    file.open(QIODevice::WriteOnly);
    for (int i = 0; i < kMjpgFrames; ++i) {
        VirtualCameraPattern::draw(pic.y, kWidth, pic.u, kWidth / 2, pic.v, kWidth / 2, kWidth, kHeight, uint32_t(i));
        encoder.encode(pic.y, kWidth, pic.u, kWidth / 2, pic.v, kWidth / 2, kWidth, kHeight, &frames[size_t(i)]);
        file.write(reinterpret_cast<const char *>(frames[size_t(i)].data()), qint64(frames[size_t(i)].size()));
    }
    file.close();

    FrameDecoder decoder;
    VideoFormat format;
    format.width = kWidth;
    format.height = kHeight;
    format.fourcc = kFourccMjpg;
    TTextureRef target;
    std::vector<double> times;
    // Only decode time is kept; the decoded output in target is not inspected.
    for (const auto &frame : frames) {
        const auto t0 = Clock::now();
        decoder.decode(frame.data(), frame.size(), format, target);
        times.push_back(ms(Clock::now() - t0));
    }
    QElapsedTimer timer;
    timer.start();
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
        { QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-threads"), QStringLiteral("1"),
            QStringLiteral("-f"), QStringLiteral("mjpeg"), QStringLiteral("-c:v"), QStringLiteral("mjpeg"),
            QStringLiteral("-i"), file.fileName(), QStringLiteral("-pix_fmt"), QStringLiteral("yuyv422"),
            QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-") });
    const bool ran = ffmpeg.waitForFinished(120000) && ffmpeg.exitCode() == 0;
    // Measured even when ffmpeg failed, and including process start, divided over the 120 frames.
    const double ffmpegMs = double(timer.elapsed()) / kMjpgFrames;
    const double mean = std::accumulate(times.begin(), times.end(), 0.0) / double(times.size());
    std::printf("MJPG 1920x1080 to YUY2: mean %.2f ms, p95 %.2f ms (target < 12); ffmpeg (one thread, process "
                "start included) %.2f ms a frame%s; ratio %.2f (target <= 1.5)\n",
        mean, percentile(times, 0.95), ffmpegMs, ran ? "" : " (ffmpeg failed)", mean / ffmpegMs);
}

} // namespace

int main(int argc, char *argv[])
{
    // Checked before QCoreApplication exists, so the reference child only streams.
    if (argc == 3 && std::strcmp(argv[1], "--stream-alone") == 0)
        return streamAlone(std::atoi(argv[2]));
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString runtime = dir.filePath(QStringLiteral("run"));
    QDir().mkpath(runtime);
    // The runtime folder is made owner-only, the permission mode a runtime folder is expected to
    // have.
    QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QFile cameras(dir.filePath(QStringLiteral("cameras.json")));
    cameras.open(QIODevice::WriteOnly);
    // Defines one camera with id "cam" in the mode used throughout; the open call below names it.
    cameras.write(R"({"cameras":[{"id":"cam","name":"C","modes":[{"width":1920,"height":1080,"format":"YUY2"}]}]})");
    cameras.close();
    // The service, started through the launcher beside the back end, inherits these.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    qputenv("TAVO_VIRTUAL_CAMERA_SET", QFile::encodeName(cameras.fileName()));
    qputenv("TAVO_USBSHARED_TICK_MS", "100");
    qputenv("log_root_dir", QFile::encodeName(dir.filePath(QStringLiteral("log"))));
    qputenv("TAVO_PROGRAMDATA", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
    // Settings go under the temporary folder, so the user's real settings are never read or
    // written.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(QStringLiteral("config")));
    // A service already answering would make the cold-start figure meaningless.
    if (SharingServiceStart::serviceAnswers()) {
        std::fprintf(stderr, "a service already answers in the private runtime folder\n");
        return 1;
    }

    std::shared_ptr<TCapture> capture = TCaptureFactory().newTCapture(TCaptureType_USBShared);
    // The timed span includes launching the service, because none is running yet.
    const auto t0 = Clock::now();
    const int opened = capture ? capture->openCameraGetHandle("virtual:set:cam", kWidth, kHeight) : -1;
    std::printf("cold start to the first 0: %.0f ms (target < 1500), result %d\n", ms(Clock::now() - t0), opened);
    if (opened != 0)
        return 1;

    // Order matters: the CPU window needs the open camera with no reads, which readImages then
    // starts.
    serviceCpu(QCoreApplication::applicationFilePath());
    readImages(*capture);
    // Closing and releasing the capture first lets the service end while the decode test runs.
    capture->closeCamera();
    capture.reset();
    mjpgDecode(dir.path());

    // Waits up to 200 × 100 ms = 20 s for the service to stop answering, before dir removes the
    // temporary folder on return.
    for (int i = 0; i < 200 && SharingServiceStart::serviceAnswers(); ++i)
        QThread::msleep(100);
    return 0;
}
