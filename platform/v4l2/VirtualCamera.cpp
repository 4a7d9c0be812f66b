/*
 * Implements a camera without hardware. Its formats come from a built-in table or from a spec, and
 * the chosen one is kept until streaming starts. start claims the camera's path in a process-wide
 * owner map. It then launches a thread that draws the test pattern, converts it to the chosen
 * layout and calls the sample handler once per frame interval. stop sets a flag under m_mutex and
 * wakes that thread. Ownership of the path stays claimed until the instance is destroyed.
 */
#include "VirtualCamera.h"

#include "JpegEncoder.h"
#include "VirtualCameraPattern.h"

#include <libyuv/convert_argb.h>
#include <libyuv/convert_from.h>

#include <QDebug>

#include <chrono>
#include <map>
#include <mutex>
#include <pthread.h>

namespace {

// The one instance per camera path that holds that camera's buffers.
std::mutex g_ownersMutex;
// Maps each path to its owning instance, guarded by g_ownersMutex. prepare adds an entry, and only
// the owner's releaseOwnership removes it.
std::map<QString, const VirtualCamera *> g_owners;

constexpr int kSizes[][2] = { { 1280, 720 }, { 1920, 1080 }, { 640, 480 } };
constexpr uint32_t kFourccs[] = { kFourccMjpg, kFourccYuy2, kFourccBgr24 };
// Indexed by VideoControl order (brightness, contrast, saturation), with fields minimum, maximum,
// step, default and flags.
constexpr VideoControlRange kRanges[3] = {
    { -64, 64, 1, 0, 0 }, // brightness
    { 0, 64, 1, 32, 0 }, // contrast
    { 0, 128, 1, 64, 0 }, // saturation
};

} // namespace

bool VirtualCamera::enabled()
{
    return qgetenv("TAVO_VIRTUAL_CAMERA") == "1";
}

QString VirtualCamera::deviceName()
{
    return QStringLiteral("Tavo Virtual Camera");
}

QString VirtualCamera::devicePath()
{
    return QStringLiteral("virtual:tavo-camera-0");
}

// Builds 3 codes × 3 sizes = 9 formats, ordered by code then size. The first one, and so the
// default, is MJPG 1280x720 at 1/30 s per frame.
VirtualCamera::VirtualCamera()
    : m_path(devicePath())
{
    for (uint32_t fourcc : kFourccs) {
        for (const auto &size : kSizes) {
            VideoFormat f;
            f.width = size[0];
            f.height = size[1];
            f.fourcc = fourcc;
            f.deviceFourcc = fourcc;
            f.intervalNum = 1;
            f.intervalDen = 30;
            f.topDown = fourcc != kFourccBgr24; // RGB comes as a bottom-up bitmap
            m_formats.push_back(f);
        }
    }
    m_format = m_formats.front();
    for (int i = 0; i < 3; ++i)
        m_controls[i] = kRanges[i].defaultValue;
}

VirtualCamera::VirtualCamera(VirtualCameraSpec spec)
    : m_path(std::move(spec.path))
    , m_stalled(spec.stalled)
    , m_formats(std::move(spec.formats))
{
    // A spec may list no formats; m_format then stays zeroed, and start answers Unsupported.
    if (!m_formats.empty())
        m_format = m_formats.front();
    for (int i = 0; i < 3; ++i)
        m_controls[i] = kRanges[i].defaultValue;
}

VirtualCamera::~VirtualCamera()
{
    stop();
    // Stopping first ensures the thread is gone before the path is freed for another instance.
    releaseOwnership();
}

// Returns false when the path is unclaimed or claimed by this instance.
bool VirtualCamera::ownedByOther() const
{
    std::lock_guard<std::mutex> lock(g_ownersMutex);
    const auto it = g_owners.find(m_path);
    return it != g_owners.end() && it->second != this;
}

void VirtualCamera::releaseOwnership()
{
    std::lock_guard<std::mutex> lock(g_ownersMutex);
    const auto it = g_owners.find(m_path);
    if (it != g_owners.end() && it->second == this)
        g_owners.erase(it);
}

VideoResult VirtualCamera::formats(std::vector<VideoFormat> *out)
{
    *out = m_formats;
    return VideoResult::Ok;
}

VideoResult VirtualCamera::setFormat(const VideoFormat &format)
{
    // As a driver does: no format change while someone streams.
    if (ownedByOther() || m_thread.joinable())
        return VideoResult::Busy;
    // Matches on driver code and size only, so the requested interval is ignored. The first match
    // becomes current, with its own interval.
    for (const VideoFormat &f : m_formats) {
        if (f.deviceFourcc == format.deviceFourcc && f.width == format.width && f.height == format.height) {
            m_format = f;
            return VideoResult::Ok;
        }
    }
    return VideoResult::Unsupported;
}

VideoResult VirtualCamera::prepare()
{
    std::lock_guard<std::mutex> lock(g_ownersMutex);
    // emplace leaves an existing entry in place, so a repeated call by the owner gets Ok again and
    // any other instance gets Busy. Two default cameras share devicePath, so the second to prepare
    // stays Busy until the first is destroyed.
    const auto inserted = g_owners.emplace(m_path, this);
    return inserted.first->second == this ? VideoResult::Ok : VideoResult::Busy;
}

VideoResult VirtualCamera::currentFormat(VideoFormat *out)
{
    *out = m_format;
    return VideoResult::Ok;
}

VideoResult VirtualCamera::start(SampleHandler onSample, EventHandler)
{
    // While already streaming, the new handler is dropped and the running thread keeps its old
    // one.
    if (m_thread.joinable())
        return VideoResult::Ok;
    if (m_formats.empty())
        return VideoResult::Unsupported; // a set camera whose modes were all left out
    const VideoResult prepared = prepare();
    if (prepared != VideoResult::Ok)
        return prepared;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A previous stop left the flag true; without this reset, the new thread would return at
        // its first wait.
        m_stopRequested = false;
    }
    // onEvent is not passed on; this camera raises no events.
    m_thread = std::thread(&VirtualCamera::run, this, std::move(onSample));
    return VideoResult::Ok;
}

VideoResult VirtualCamera::stop()
{
    if (!m_thread.joinable())
        return VideoResult::Ok;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopRequested = true;
    }
    m_wake.notify_all();
    // join waits for the current frame to finish. The path stays owned after this.
    m_thread.join();
    return VideoResult::Ok;
}

void VirtualCamera::run(SampleHandler onSample)
{
    pthread_setname_np(pthread_self(), "VirtualCamera");
    if (m_stalled) {
        // Streams as far as its owner can tell, but no frame ever comes.
        std::unique_lock<std::mutex> lock(m_mutex);
        // Holds the thread until stop, sending nothing.
        m_wake.wait(lock, [this] { return m_stopRequested; });
        return;
    }
    const VideoFormat f = m_format;
    // Chroma planes are half size, rounded up: 1280x720 gives 640x360, and a width of 641 gives
    // 321.
    const int w = f.width, h = f.height, cw = (w + 1) / 2, ch = (h + 1) / 2;
    // One I420 frame: at 1280x720 that is 921600 luma bytes plus 2 × 230400 chroma bytes.
    std::vector<uint8_t> i420(size_t(w) * size_t(h) + 2 * size_t(cw) * size_t(ch));
    uint8_t *y = i420.data(), *u = y + size_t(w) * size_t(h), *v = u + size_t(cw) * size_t(ch);
    std::vector<uint8_t> sample;
    JpegEncoder jpeg;

    using Clock = std::chrono::steady_clock;
    // One frame's duration: 30 fps gives about 33.3 ms.
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / f.fps()));
    auto deadline = Clock::now();
    for (uint32_t frame = 0;; ++frame) {
        VirtualCameraPattern::draw(y, w, u, cw, v, cw, w, h, frame);
        bool ok = true;
        // sample is reused across frames, so only a size change reallocates it.
        if (f.fourcc == kFourccMjpg) {
            ok = jpeg.encode(y, w, u, cw, v, cw, w, h, &sample);
        } else if (f.fourcc == kFourccYuy2) {
            sample.resize(size_t(w) * size_t(h) * 2);
            libyuv::I420ToYUY2(y, w, u, cw, v, cw, sample.data(), w * 2, w, h);
        } else if (f.fourcc == kFourccNv12) {
            // NV12 keeps the full luma plane followed by one interleaved U/V plane whose rows are
            // cw × 2 bytes.
            sample.resize(size_t(w) * size_t(h) + 2 * size_t(cw) * size_t(ch));
            libyuv::I420ToNV12(
                y, w, u, cw, v, cw, sample.data(), w, sample.data() + size_t(w) * size_t(h), cw * 2, w, h);
        } else if (f.fourcc == kFourccXrgb32) {
            sample.resize(size_t(w) * size_t(h) * 4);
            libyuv::I420ToARGB(y, w, u, cw, v, cw, sample.data(), w * 4, w, h);
        } else {
            // This branch also takes any spec code not named above.
            sample.resize(size_t(w) * size_t(h) * 3);
            // A negative height writes the rows bottom-up.
            libyuv::I420ToRGB24(y, w, u, cw, v, cw, sample.data(), w * 3, w, -h);
        }
        // A failed encode drops only this frame; the cadence continues.
        if (ok)
            onSample(sample.data(), int(sample.size()));
        else
            qWarning() << "VirtualCamera::run"
                       << "frame encoding failed" << frame;

        deadline += period;
        const auto now = Clock::now();
        // The deadline advances one period per frame, so drawing time does not drift the rate.
        // With 33 ms frames and a 100 ms stall, the deadline is more than a period behind, so it
        // restarts from now.
        if (deadline < now - period)
            deadline = now; // far behind: keep the cadence from here instead of bursting
        std::unique_lock<std::mutex> lock(m_mutex);
        // wait_until returns the predicate, so true means stop was requested.
        if (m_wake.wait_until(lock, deadline, [this] { return m_stopRequested; }))
            return;
    }
}

VideoResult VirtualCamera::queryControl(VideoControl control, VideoControlRange *range)
{
    *range = kRanges[int(control)];
    return VideoResult::Ok;
}

VideoResult VirtualCamera::getControl(VideoControl control, int *value)
{
    *value = m_controls[int(control)];
    return VideoResult::Ok;
}

VideoResult VirtualCamera::setControl(VideoControl control, int value)
{
    const VideoControlRange &r = kRanges[int(control)];
    // Only the bounds are checked: contrast 64 is stored, while 65 gives Unsupported.
    if (value < r.minimum || value > r.maximum)
        return VideoResult::Unsupported;
    m_controls[int(control)] = value;
    return VideoResult::Ok;
}
