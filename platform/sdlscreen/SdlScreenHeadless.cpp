/*
 * Stands in for drawing: each picture a device hands over is copied, stamped with a steady-clock
 * time and kept as the newest, so tests can count pictures and inspect the last one. One
 * process-wide Record behind one mutex holds the times and that newest picture, either as packed
 * I420 planes or as an RGB32 copy. I420 is turned into RGB only when lastPicture asks for it.
 */
#include "SdlScreenHeadless.h"

extern "C" {
#include <libswscale/swscale.h>
}

#include <QByteArray>

#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>

namespace {

struct Record
{
    std::mutex mutex;
    std::vector<int64_t> timesUs;
    // The last picture: packed I420 planes, or an RGB32 image.
    QByteArray planes[3];
    // Set only by recordRGB32 and cleared by recordI420, so a non-null rgb means the last picture
    // came as RGB32 and the planes are stale.
    QImage rgb;
    int width = 0;
    int height = 0;
};

std::atomic<bool> s_enabled { false };

Record &record()
{
    static Record r;
    return r;
}

int64_t steadyUs()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

// Copies `rows` rows of rowBytes bytes from a plane whose rows start lineSize bytes apart into one
// gap-free buffer. For example, a 641-pixel luma row with lineSize 704 keeps 641 bytes and drops
// 63 bytes of padding.
QByteArray packPlane(const uint8_t *plane, int lineSize, int rowBytes, int rows)
{
    QByteArray packed(rowBytes * rows, Qt::Uninitialized);
    for (int y = 0; y < rows; ++y)
        std::memcpy(packed.data() + ptrdiff_t(y) * rowBytes, plane + ptrdiff_t(y) * lineSize, size_t(rowBytes));
    return packed;
}

QImage i420ToImage(const QByteArray planes[3], int width, int height)
{
    // BGRA byte order is how Format_RGB32 lies in memory on little-endian machines, so swscale
    // writes straight into the image's bits.
    QImage image(width, height, QImage::Format_RGB32);
    SwsContext *sws = sws_getContext(
        width, height, AV_PIX_FMT_YUV420P, width, height, AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (!sws)
        return QImage();
    const int chromaWidth = (width + 1) / 2;
    const uint8_t *src[4] = { reinterpret_cast<const uint8_t *>(planes[0].constData()),
        reinterpret_cast<const uint8_t *>(planes[1].constData()),
        reinterpret_cast<const uint8_t *>(planes[2].constData()), nullptr };
    // The planes were packed by packPlane, so their strides equal the row widths: width for Y and
    // (width + 1) / 2 for U and V.
    const int srcLines[4] = { width, chromaWidth, chromaWidth, 0 };
    uint8_t *dst[4] = { image.bits(), nullptr, nullptr, nullptr };
    const int dstLines[4] = { int(image.bytesPerLine()), 0, 0, 0 };
    sws_scale(sws, src, srcLines, 0, height, dst, dstLines);
    sws_freeContext(sws);
    return image;
}

} // namespace

namespace SdlScreenHeadless {

void setEnabled(bool on)
{
    s_enabled = on;
}

bool enabled()
{
    return s_enabled;
}

void reset()
{
    Record &r = record();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.timesUs.clear();
    for (QByteArray &plane : r.planes)
        plane.clear();
    r.rgb = QImage();
    r.width = r.height = 0;
}

int pictureCount()
{
    Record &r = record();
    std::lock_guard<std::mutex> lock(r.mutex);
    return int(r.timesUs.size());
}

std::vector<int64_t> pictureTimesUs()
{
    Record &r = record();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.timesUs;
}

QImage lastPicture()
{
    Record &r = record();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (!r.rgb.isNull())
        return r.rgb;
    if (r.width <= 0 || r.height <= 0)
        return QImage();
    return i420ToImage(r.planes, r.width, r.height);
}

void recordI420(const uint8_t *const planes[3], const int lineSizes[3], int width, int height)
{
    const int chromaWidth = (width + 1) / 2;
    const int chromaHeight = (height + 1) / 2;
    // Packing happens before the lock is taken, so the lock is held only while the buffers are
    // moved in.
    QByteArray packed[3] = { packPlane(planes[0], lineSizes[0], width, height),
        packPlane(planes[1], lineSizes[1], chromaWidth, chromaHeight),
        packPlane(planes[2], lineSizes[2], chromaWidth, chromaHeight) };
    Record &r = record();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.timesUs.push_back(steadyUs());
    for (int i = 0; i < 3; ++i)
        r.planes[i] = std::move(packed[i]);
    r.rgb = QImage();
    r.width = width;
    r.height = height;
}

void recordRGB32(const uint8_t *data, int lineSize, int width, int height)
{
    const QImage image = QImage(data, width, height, lineSize, QImage::Format_RGB32).copy();
    Record &r = record();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.timesUs.push_back(steadyUs());
    r.rgb = image;
    r.width = width;
    r.height = height;
}

} // namespace SdlScreenHeadless
