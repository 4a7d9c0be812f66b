// Camera path benchmark: the virtual camera streams motion JPEG at 30 frames per second and
// every sample goes through KsBooth::convertFrameRaw on the streaming thread, as the video
// module does it. Prints wall and CPU time per frame (decode + convert) and their spread, then
// decodes the same samples once more through the booth and through FFmpeg's motion-JPEG decoder
// (into the same I420 layout) as the reference, and prints the ratio.
//
//   camera_bench [frames=300]

#include "FfmpegHandles.h"
#include "IKsYUVDataCallBack.h"
#include "KsBooth.h"
#include "VirtualCamera.h"

#include <QJsonObject>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
}

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <vector>

namespace {

// The streaming thread calls TimingSink::onYUVData for every sample; it times convertFrameRaw in
// wall time and in this thread's CPU time, records results under one mutex until the requested
// count is reached, keeps the first samples, and then wakes run, which waits in TimingSink::wait.
// run then stops capture, prints percentiles, and hands the kept samples to compareWithFfmpeg.
// compareWithFfmpeg times three rounds through each decoder with timeEach and ranks the results
// with percentile. main runs 1280x720 and then 1920x1080 with half the frames, combining both exit
// statuses.
double threadCpuMs()
{
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

class TimingSink : public IKsYUVDataCallBack
{
public:
    // m_out has room for w*h*2 bytes, more than the I420 size in m_expected; for 1280x720 a
    // correct conversion returns 1,382,400, and any other result counts as a failure.
    TimingSink(IKsBooth *booth, int w, int h, size_t frames)
        : m_booth(booth)
        , m_out(size_t(w) * h * 2)
        , m_expected(w * h * 3 / 2)
        , m_frames(frames)
    { }

    void onYUVData(const uchar *data, int length) override
    {
        // Both clocks are read before taking the lock, so time spent waiting for the mutex is not
        // charged to the conversion. Samples that arrive after the count is full are still
        // converted, but they are dropped.
        const double cpu0 = threadCpuMs();
        const auto t0 = std::chrono::steady_clock::now();
        const int r = m_booth->convertFrameRaw(data, &length, m_out.data());
        const auto t1 = std::chrono::steady_clock::now();
        const double cpu1 = threadCpuMs();
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_wall.size() >= m_frames)
            return;
        if (r != m_expected)
            ++m_failures;
        // m_first and m_last are the start times of the first and last recorded frame; print turns
        // them into a rate of (n-1)/span, so 300 frames over 9.97 s give 30.1 fps.
        if (m_wall.empty())
            m_first = t0;
        m_last = t0;
        m_wall.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        m_cpu.push_back(cpu1 - cpu0);
        // Counts and copies the length as it stands after convertFrameRaw, which receives it by
        // pointer.
        m_bytes += size_t(length);
        if (m_kept.size() < kKeptSamples)
            m_kept.emplace_back(data, data + length);
        if (m_wall.size() == m_frames)
            m_done.notify_all();
    }

    bool wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // Returns false if 120 s pass without enough frames; run then exits with 1 but still
        // prints what arrived.
        return m_done.wait_for(lock, std::chrono::seconds(120), [&] { return m_wall.size() >= m_frames; });
    }

    std::vector<std::vector<uint8_t>> kept()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_kept;
    }

    void print(const char *label)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        std::vector<double> w = m_wall, c = m_cpu;
        std::sort(w.begin(), w.end());
        std::sort(c.begin(), c.end());
        // Nearest rank: index round(p*(n-1)), so p95 of 300 values is element 284.
        auto pct = [](const std::vector<double> &v, double p) {
            return v.empty() ? 0.0 : v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
        };
        double cpuSum = 0;
        for (double x : c)
            cpuSum += x;
        const double span = std::chrono::duration<double>(m_last - m_first).count();
        std::printf("%s: %zu frames, %.2f fps delivered, mean sample %.0f kB, %d failed\n", label, w.size(),
            span > 0 ? double(w.size() - 1) / span : 0.0,
            double(m_bytes) / double(std::max<size_t>(1, w.size())) / 1024.0, m_failures);
        std::printf("  decode+convert wall ms: p50 %.2f  p95 %.2f  p99 %.2f  max %.2f\n", pct(w, 0.5), pct(w, 0.95),
            pct(w, 0.99), w.empty() ? 0.0 : w.back());
        std::printf("  decode+convert cpu ms:  p50 %.2f  p95 %.2f  mean %.2f  (%.1f%% of one core at 30 fps)\n",
            pct(c, 0.5), pct(c, 0.95), cpuSum / double(std::max<size_t>(1, c.size())),
            cpuSum / double(std::max<size_t>(1, c.size())) * 30.0 / 10.0);
    }

private:
    IKsBooth *m_booth;
    std::vector<uint8_t> m_out;
    int m_expected;
    size_t m_frames;
    std::mutex m_mutex;
    std::condition_variable m_done;
    std::vector<double> m_wall, m_cpu;
    size_t m_bytes = 0;
    int m_failures = 0;
    std::chrono::steady_clock::time_point m_first, m_last;
    // With three rounds in compareWithFfmpeg, 90 kept samples give 270 timings per decoder.
    static constexpr size_t kKeptSamples = 90;
    std::vector<std::vector<uint8_t>> m_kept;
};

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size() - 1) + 0.5))];
}

// Any failed conversion makes the whole result empty, which compareWithFfmpeg reports as a
// decoding failure.
template <typename F>
std::vector<double> timeEach(const std::vector<std::vector<uint8_t>> &samples, int rounds, F convert)
{
    std::vector<double> ms;
    for (int r = 0; r < rounds; ++r)
        for (const auto &s : samples) {
            const auto t0 = std::chrono::steady_clock::now();
            if (!convert(s))
                return {};
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
    return ms;
}

// The same samples, back to back: the booth against FFmpeg's decoder writing the same I420 layout.
void compareWithFfmpeg(IKsBooth *booth, const std::vector<std::vector<uint8_t>> &samples, int w, int h)
{
    std::vector<uint8_t> out(size_t(w) * h * 2);
    const auto boothMs = timeEach(samples, 3, [&](const std::vector<uint8_t> &s) {
        const int length = int(s.size());
        return booth->convertFrameRaw(s.data(), &length, out.data()) == w * h * 3 / 2;
    });

    const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_MJPEG);
    CodecContextPtr ctx(codec ? avcodec_alloc_context3(codec) : nullptr);
    FramePtr frame(av_frame_alloc());
    PacketPtr packet(av_packet_alloc());
    if (!ctx || !frame || !packet || avcodec_open2(ctx.get(), codec, nullptr) < 0) {
        std::printf("  reference: no FFmpeg motion-JPEG decoder\n");
        return;
    }
    // FFmpeg reads past the packet end, so each copy gets zeroed padding bytes; packet->size below
    // excludes them.
    std::vector<std::vector<uint8_t>> padded = samples;
    for (auto &s : padded)
        s.resize(s.size() + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    // Planes follow I420 in one buffer: Y at 0 with stride w, U at w*h and V at w*h*5/4 with
    // stride w/2; for 1280x720, U starts at 921,600 and V at 1,152,000.
    uint8_t *dst[4] = { out.data(), out.data() + size_t(w) * h, out.data() + size_t(w) * h * 5 / 4, nullptr };
    int dstLines[4] = { w, w / 2, w / 2, 0 };
    const auto ffmpegMs = timeEach(padded, 3, [&](const std::vector<uint8_t> &s) {
        packet->data = const_cast<uint8_t *>(s.data());
        packet->size = int(s.size() - AV_INPUT_BUFFER_PADDING_SIZE);
        // Each packet is sent and its frame received in the same call, so every timing covers one
        // whole decode.
        if (avcodec_send_packet(ctx.get(), packet.get()) < 0 || avcodec_receive_frame(ctx.get(), frame.get()) < 0)
            return false;
        av_image_copy(dst, dstLines, const_cast<const uint8_t **>(frame->data), frame->linesize,
            AVPixelFormat(frame->format), w, h);
        return true;
    });
    if (boothMs.empty() || ffmpegMs.empty()) {
        std::printf("  reference: decoding failed\n");
        return;
    }
    // A ratio above 1 means the booth's slowest 5% are slower than FFmpeg's.
    const double b95 = percentile(boothMs, 0.95), f95 = percentile(ffmpegMs, 0.95);
    std::printf("  back to back, %zu samples x3: booth p50 %.2f p95 %.2f ms; FFmpeg mjpeg p50 %.2f p95 %.2f ms; "
                "booth/FFmpeg p95 ratio %.2f\n",
        samples.size(), percentile(boothMs, 0.5), b95, percentile(ffmpegMs, 0.5), f95, f95 > 0 ? b95 / f95 : 0.0);
}

void quiet(QtMsgType type, const QMessageLogContext &, const QString &msg)
{
    // Only debug messages are dropped; everything else still reaches stderr.
    if (type != QtDebugMsg)
        std::fprintf(stderr, "%s\n", qPrintable(msg));
}

int run(int width, int height, size_t frames)
{
    KsBooth booth;
    QVector<KsCameraEntry> entries;
    booth.getCameraList(&entries);
    // The camera is picked by device path; main sets TAVO_VIRTUAL_CAMERA before any booth exists.
    const auto it = std::find_if(entries.begin(), entries.end(),
        [](const KsCameraEntry &e) { return e.devicePath == VirtualCamera::devicePath(); });
    if (it == entries.end()) {
        std::fprintf(stderr, "virtual camera not listed\n");
        return 1;
    }
    TimingSink sink(&booth, width, height, frames);
    // The callback and format are set before openCamera and startCapture.
    booth.setYUVDataCallBack(&sink);
    booth.setRequestedFormat(width, height);
    if (booth.openCamera(&*it) != 0 || booth.startCapture() != 0) {
        std::fprintf(stderr, "camera did not start\n");
        return 1;
    }
    const bool done = sink.wait();
    // Capture stops before the comparison calls convertFrameRaw on this thread, so stream and
    // comparison never convert at once; closeCamera comes only after the comparison.
    booth.stopCapture();
    char label[64];
    std::snprintf(label, sizeof label, "virtual MJPG %dx%d at 30 fps", width, height);
    sink.print(label);
    compareWithFfmpeg(&booth, sink.kept(), width, height);
    booth.closeCamera();
    return done ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    qInstallMessageHandler(quiet);
    qputenv("TAVO_VIRTUAL_CAMERA", "1");
    // At least 2 frames, since the rate divides n-1 by the span; 300 by default, and the 1080p run
    // gets half, 150.
    const size_t frames = argc > 1 ? size_t(std::max(2, std::atoi(argv[1]))) : 300;
    int status = run(1280, 720, frames);
    // Either run failing makes the exit status 1.
    status |= run(1920, 1080, frames / 2);
    return status;
}
