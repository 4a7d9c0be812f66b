// Encoder benchmark: moving 1920x1080 I420 frames through KsCamEncoder (its fixed settings:
// libx264 through libavcodec, no option dictionary, 4 slice threads, GOP 12, 4000 kbit/s)
// into the packet pool and a writer that only counts bytes. Prints encoded frames per second
// and the encoder's CPU seconds, then the same frames encoded by the ffmpeg program with the
// same settings as the reference when it is installed.
//
//   videoencoder_bench [frames=1500]

#include "IKsMediaPacket.h"
#include "IKsModuleLocalFile.h"
#include "IKsModulePoolMgr.h"
#include "KsCamEncoder.h"
#include "KsFrameRecord.h"
#include "KsVideoPipe.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <sys/resource.h>
#include <vector>

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;
constexpr double kRate = 25.0;

double cpuSeconds(clockid_t clock)
{
    timespec ts;
    clock_gettime(clock, &ts);
    return ts.tv_sec + ts.tv_nsec / 1e9;
}

class NullLocalFile : public IKsModuleLocalFile
{
public:
    int init() override { return 0; }
    int setFileManager(IKsModuleFileManager *) override { return 0; }
    void registerCallback(KsToLocalFileCbk *) override { }
    int start(const KsLocalFileParams *) override { return 0; }
    int writePacket(IKsMediaPacket *packet) override
    {
        bytes += packet->getSize();
        ++packets;
        return 0;
    }
    int stop() override { return 0; }
    int uninit() override { return 0; }
    std::atomic<int64_t> bytes { 0 };
    std::atomic<int> packets { 0 };
};

// A textured picture twice the frame's size; each frame is a window of it moved a little,
// so the encoder sees real motion.
class MovingSource
{
public:
    MovingSource()
        : m_luma(size_t(kWidth) * 2 * kHeight * 2)
    {
        uint32_t seed = 12345;
        for (int y = 0; y < kHeight * 2; ++y)
            for (int x = 0; x < kWidth * 2; ++x) {
                seed = seed * 1103515245u + 12345u;
                const int wave = ((x / 16 + y / 16) & 1) ? 160 : 60;
                m_luma[size_t(y) * kWidth * 2 + x] = uint8_t(wave + ((seed >> 16) & 31) + (x * 3 + y) % 40);
            }
    }
    void fill(uint8_t *dst, int n) const
    {
        const int ox = (n * 6) % kWidth;
        const int oy = (n * 3) % kHeight;
        for (int y = 0; y < kHeight; ++y)
            std::copy_n(&m_luma[size_t(y + oy) * kWidth * 2 + ox], kWidth, dst + size_t(y) * kWidth);
        uint8_t *u = dst + kWidth * kHeight;
        for (int i = 0; i < kWidth * kHeight / 2; ++i)
            u[i] = uint8_t(128 + ((i / (kWidth / 2) + n) % 64) - 32);
    }

private:
    std::vector<uint8_t> m_luma;
};

double childrenCpuSeconds()
{
    rusage u {};
    getrusage(RUSAGE_CHILDREN, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The same frames through the ffmpeg program with the same encoder settings, fed as raw
// I420 on its standard input, so both sides encode identical pictures.
int runReference(const MovingSource &source, int frames)
{
    QProcess ffmpeg;
    const QStringList args = { "-hide_banner", "-loglevel", "error", "-f", "rawvideo", "-pix_fmt", "yuv420p",
        "-video_size", QString("%1x%2").arg(kWidth).arg(kHeight), "-framerate", "25", "-i", "-", "-c:v", "libx264",
        "-b:v", "4000k", "-g", "12", "-threads", "4", "-thread_type", "slice", "-f", "null", "-" };
    const double children0 = childrenCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    ffmpeg.setProcessChannelMode(QProcess::ForwardedChannels);
    ffmpeg.start("ffmpeg", args);
    if (!ffmpeg.waitForStarted(5000)) {
        std::printf("reference: ffmpeg not available\n");
        return 1;
    }
    std::vector<uint8_t> frame(size_t(kWidth) * kHeight * 3 / 2);
    for (int n = 0; n < frames; ++n) {
        source.fill(frame.data(), n);
        ffmpeg.write(reinterpret_cast<const char *>(frame.data()), qint64(frame.size()));
        // Keep at most a couple of frames in the pipe; stop feeding when ffmpeg has gone.
        while (ffmpeg.bytesToWrite() > qint64(frame.size()) * 2)
            if (!ffmpeg.waitForBytesWritten(-1))
                break;
        if (ffmpeg.state() != QProcess::Running)
            break;
    }
    ffmpeg.closeWriteChannel();
    ffmpeg.waitForFinished(-1);
    const double seconds = wall.elapsed() / 1000.0;
    const double cpu = childrenCpuSeconds() - children0;
    std::printf("reference (ffmpeg, same frames from a pipe): %d frames in %.2f s = %.1f fps; CPU %.2f s = %.3f CPU "
                "s per recorded second (exit %d)\n",
        frames, seconds, frames / seconds, cpu, cpu / (frames / kRate), ffmpeg.exitCode());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1500;

    KsVideoPipe pipe;
    std::vector<std::unique_ptr<KsFrameRecord>> records;
    for (int i = 0; i < KsVideoPipe::kQueueCapacity; ++i) {
        records.push_back(std::make_unique<KsFrameRecord>());
        pipe.screenQueue.putFree(records.back().get());
    }
    NullLocalFile writer;
    IKsModulePoolMgr *pool = createKsModulePoolMgr();
    pool->init();
    pool->setLocalFileModule(&writer);
    pool->start();
    pipe.pool = pool;
    pipe.maxDurationSec = 0;

    KsCamEncoder encoder(pipe);
    encoder.init();
    encoder.Screen_codec_Par(4000, 12);
    const MovingSource source;

    const double cpu0 = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const double feeder0 = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    QElapsedTimer wall;
    wall.start();
    encoder.start(0);
    for (int n = 0; n < frames; ++n) {
        auto *r = static_cast<KsFrameRecord *>(pipe.screenQueue.takeFree(-1));
        r->payload.reserve(kWidth * kHeight * 2);
        r->format = KsFrameRecord::I420;
        r->width = kWidth;
        r->height = kHeight;
        r->frameRate = kRate;
        r->index = n;
        r->base = 0;
        r->serial = n;
        r->toEncode = true;
        source.fill(r->payload.data, n);
        r->payload.length = kWidth * kHeight * 3 / 2;
        pipe.screenQueue.putFilled(r);
    }
    encoder.drain();
    pool->drain();
    const double seconds = wall.elapsed() / 1000.0;
    const double feederCpu = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - feeder0;
    const double encoderCpu = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - cpu0 - feederCpu;
    pool->stop();
    pool->uninit();

    const double fps = frames / seconds;
    const double recorded = frames / kRate;
    std::printf("KsCamEncoder %dx%d, %d frames: %.2f s wall, %.1f encoded fps (%.2fx real time at 25 fps)\n", kWidth,
        kHeight, frames, seconds, fps, fps / kRate);
    std::printf("encoder CPU: %.2f s total, %.3f CPU s per recorded second (frame source excluded: %.2f s)\n",
        encoderCpu, encoderCpu / recorded, feederCpu);
    std::printf("packets written: %d, %.1f kbit/s\n", writer.packets.load(), writer.bytes * 8.0 / recorded / 1000.0);
    std::printf("keeps up with 25 fps: %s\n", fps >= kRate ? "yes" : "NO");
    return runReference(source, frames);
}
