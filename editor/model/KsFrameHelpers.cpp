/*
 * Keeps a process-wide lookup of FFmpeg's H.264 encoder behind one mutex, and blends two pictures
 * of 4-byte units with one alpha. The blend spreads each unit into 16-bit lanes of a 64-bit word.
 * All four bytes are then weighted, rounded and divided by 255 together, using multiplies, adds
 * and shifts.
 */
#include "KsFrameHelpers.h"

#include <QDebug>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
}

#include <cstring>
#include <mutex>

namespace {

std::mutex g_encoderMutex;
const AVCodec *g_h264Encoder = nullptr;
// Device registration runs at most once, even when a failed encoder lookup is tried again.
bool g_devicesRegistered = false;

// Four bytes at once in 16-bit lanes of a 64-bit word: each lane is
// (s * a + d * (255 - a) + 127) / 255, so alpha 0 keeps dst and 255 gives src exactly. A lane
// peaks at 65152, so nothing carries into its neighbour.
constexpr uint64_t kLaneMask = 0x00ff00ff00ff00ffULL;
constexpr uint64_t kLaneOne = 0x0001000100010001ULL;

inline uint64_t spreadLanes(uint32_t v)
{
    uint64_t x = v;
    x = (x | (x << 16)) & 0x0000ffff0000ffffULL;
    // Byte i of v lands in bits 16i to 16i+7: 0xAABBCCDD becomes 0x00AA00BB00CC00DD.
    return (x | (x << 8)) & kLaneMask;
}

inline uint32_t packLanes(uint64_t x)
{
    // Undoes spreadLanes, folding each lane's low byte back into one 32-bit value.
    x = (x | (x >> 8)) & 0x0000ffff0000ffffULL;
    return uint32_t(x | (x >> 16));
}

inline uint32_t blendUnit(uint32_t d, uint32_t s, uint64_t a, uint64_t inv)
{
    const uint64_t x = spreadLanes(d) * inv + spreadLanes(s) * a + 127 * kLaneOne;
    // Exact x / 255 for x below 65535: (x + 1 + (x >> 8)) >> 8.
    return packLanes(((x + kLaneOne + ((x >> 8) & kLaneMask)) >> 8) & kLaneMask);
}

} // namespace

int ensureH264Encoder()
{
    std::lock_guard<std::mutex> lock(g_encoderMutex);
    if (g_h264Encoder)
        return 1;
    if (!g_devicesRegistered) {
        avdevice_register_all();
        g_devicesRegistered = true;
    }
    g_h264Encoder = avcodec_find_encoder(AV_CODEC_ID_H264);
    if (!g_h264Encoder) {
        qWarning() << "h264 encoder not found.";
        return -1;
    }
    return 0;
}

const AVCodec *h264Encoder()
{
    std::lock_guard<std::mutex> lock(g_encoderMutex);
    return g_h264Encoder;
}

bool blendAlpha(uint8_t *dst, int dstStride, const uint8_t *src, int srcStride, int units, int rows, int alpha)
{
    if (!dst || !src || units <= 0 || rows <= 0)
        return true;
    // Alpha is clamped, so -5 blends as 0 and 300 as 255.
    const uint64_t a = uint64_t(alpha < 0 ? 0 : alpha > 255 ? 255 : alpha);
    const uint64_t inv = 255 - a;
    for (int row = rows - 1; row >= 0; --row) {
        uint8_t *d = dst + ptrdiff_t(row) * dstStride;
        const uint8_t *s = src + ptrdiff_t(row) * srcStride;
        for (int unit = 0; unit < units; ++unit) {
            uint32_t dv, sv;
            // memcpy moves a unit without needing 4-byte alignment of the rows.
            std::memcpy(&dv, d + 4 * unit, 4);
            std::memcpy(&sv, s + 4 * unit, 4);
            const uint32_t out = blendUnit(dv, sv, a, inv);
            std::memcpy(d + 4 * unit, &out, 4);
        }
    }
    return true;
}
