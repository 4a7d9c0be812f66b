/*
 * Converts camera samples of the booth's current format into I420 with libyuv, either packed into
 * one buffer or into a caller's planes. When the destination size differs, it also rotates and
 * letterboxes. setFormat must come first, since it sizes the two scratch buffers that the
 * rotate-and-fit path reuses on every frame.
 */
#include "KsSampleConverter.h"

#include "KsYUVImage.h"
#include "VideoFormat.h"

#include <libyuv/convert.h>
#include <libyuv/planar_functions.h>
#include <libyuv/rotate.h>
#include <libyuv/scale.h>

#include <algorithm>

namespace {

constexpr int kConvertFailed = -11;

} // namespace

void KsSampleConverter::setFormat(int width, int height, uint32_t fourcc, bool bottomUp)
{
    m_width = width;
    m_height = height;
    m_fourcc = fourcc;
    m_bottomUp = bottomUp;
    // Two bytes per pixel covers an I420 frame, which needs 1.5, in either orientation; negative
    // sizes count as zero.
    const size_t bytes = size_t(std::max(width, 0)) * size_t(std::max(height, 0)) * 2;
    m_work.assign(bytes, 0);
    m_rotated.assign(bytes, 0);
}

int KsSampleConverter::toPlanes(
    const uint8_t *data, int length, uint8_t *y, int pitchY, uint8_t *u, int pitchU, uint8_t *v, int pitchV) const
{
    const int w = m_width, h = m_height;
    if (!data || length <= 0 || w <= 0 || h <= 0)
        return kConvertFailed;
    const int64_t pixels = int64_t(w) * h;
    int r = -1;
    if (m_fourcc == kFourccMjpg) {
        r = libyuv::MJPGToI420(data, size_t(length), y, pitchY, u, pitchU, v, pitchV, w, h, w, h);
    } else if (m_fourcc == kFourccYuy2) {
        // A short sample would be read past its end.
        if (int64_t(length) < pixels * 2)
            return kConvertFailed;
        // The row stride is the length divided by the height: a 640 by 480 sample of 614400 bytes
        // gives 1280.
        r = libyuv::YUY2ToI420(data, length / h, y, pitchY, u, pitchU, v, pitchV, w, h);
    } else if (int64_t(length) == pixels * 3) {
        // A bitmap is stored bottom-up; a negative height turns it upright.
        const int srcHeight = m_bottomUp ? -h : h;
        // Only samples of exactly three bytes per pixel are read as RGB. The kFourccRgb24 tag goes
        // through libyuv's RAW reader and any other tag through its RGB24 reader; the two differ
        // in byte order. Any other format or size leaves r at -1 and fails.
        if (m_fourcc == kFourccRgb24)
            r = libyuv::RAWToI420(data, length / h, y, pitchY, u, pitchU, v, pitchV, w, srcHeight);
        else
            r = libyuv::RGB24ToI420(data, length / h, y, pitchY, u, pitchU, v, pitchV, w, srcHeight);
    }
    return r == 0 ? 0 : kConvertFailed;
}

int KsSampleConverter::convertRaw(const uint8_t *data, int length, uint8_t *out)
{
    if (!out)
        return kConvertFailed;
    // Planes lie back to back with chroma sizes rounded up; 640 by 480 gives 307200 + 2 * 76800 =
    // 460800, the value returned.
    const int w = m_width, h = m_height, cw = (w + 1) / 2, ch = (h + 1) / 2;
    uint8_t *y = out, *u = out + size_t(w) * size_t(h), *v = u + size_t(cw) * size_t(ch);
    if (toPlanes(data, length, y, w, u, cw, v, cw) != 0)
        return kConvertFailed;
    return w * h + 2 * cw * ch;
}

int KsSampleConverter::convertInto(const uint8_t *data, int length, const KsYUVImage &dst, int rotationDegrees)
{
    if (!dst.y || !dst.u || !dst.v || dst.width <= 0 || dst.height <= 0)
        return kConvertFailed;
    const int w = m_width, h = m_height;
    // A destination of the source size is written directly, with no rotation or fitting.
    if (dst.width == w && dst.height == h)
        return toPlanes(data, length, dst.y, dst.pitchY, dst.u, dst.pitchU, dst.v, dst.pitchV);

    const int cw = (w + 1) / 2, ch = (h + 1) / 2;
    uint8_t *y = m_work.data(), *u = y + size_t(w) * size_t(h), *v = u + size_t(cw) * size_t(ch);
    if (toPlanes(data, length, y, w, u, cw, v, cw) != 0)
        return kConvertFailed;

    // Quarter turns swap width and height for the rotated buffer.
    const bool swap = rotationDegrees == 90 || rotationDegrees == 270;
    const int rw = swap ? h : w, rh = swap ? w : h, rcw = (rw + 1) / 2, rch = (rh + 1) / 2;
    uint8_t *ry = m_rotated.data(), *ru = ry + size_t(rw) * size_t(rh), *rv = ru + size_t(rcw) * size_t(rch);
    const auto mode = rotationDegrees == 90 ? libyuv::kRotate90
        : rotationDegrees == 180            ? libyuv::kRotate180
        : rotationDegrees == 270            ? libyuv::kRotate270
                                            : libyuv::kRotate0;
    if (libyuv::I420Rotate(y, w, u, cw, v, cw, ry, rw, ru, rcw, rv, rcw, w, h, mode) != 0)
        return kConvertFailed;

    // Fit the picture inside the destination keeping its shape, centred, on black.
    int fitW = dst.width, fitH = int(int64_t(dst.width) * rh / rw);
    // For 1280 by 720 turned 90 degrees into 1280 by 720, the rotated 720 by 1280 picture first
    // gets height 2275, too tall. It therefore becomes 720 high and 405 wide, then 404 after
    // evening, placed at x0 438.
    if (fitH > dst.height) {
        fitH = dst.height;
        fitW = int(int64_t(dst.height) * rw / rh);
    }
    // Even sizes and offsets keep the half-size chroma planes aligned with the luma.
    fitW = std::max(2, fitW & ~1);
    fitH = std::max(2, fitH & ~1);
    const int x0 = ((dst.width - fitW) / 2) & ~1, y0 = ((dst.height - fitH) / 2) & ~1;
    const int dcw = (dst.width + 1) / 2, dch = (dst.height + 1) / 2;
    // Y at 16 with U and V at 128 is black in limited-range YUV.
    libyuv::SetPlane(dst.y, dst.pitchY, dst.width, dst.height, 16);
    libyuv::SetPlane(dst.u, dst.pitchU, dcw, dch, 128);
    libyuv::SetPlane(dst.v, dst.pitchV, dcw, dch, 128);
    const int r = libyuv::I420Scale(ry, rw, ru, rcw, rv, rcw, rw, rh, dst.y + size_t(y0) * size_t(dst.pitchY) + x0,
        dst.pitchY, dst.u + size_t(y0 / 2) * size_t(dst.pitchU) + x0 / 2, dst.pitchU,
        dst.v + size_t(y0 / 2) * size_t(dst.pitchV) + x0 / 2, dst.pitchV, std::min(fitW, dst.width),
        std::min(fitH, dst.height), libyuv::kFilterLinear);
    return r == 0 ? 0 : kConvertFailed;
}
