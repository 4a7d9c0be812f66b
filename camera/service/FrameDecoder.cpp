/*
 * Turns a captured sample into a texture. YUY2 and NV12 samples are copied in row by row. MJPG
 * goes through libyuv to I420 and then YUY2, and H.264 goes through an FFmpeg decoder made on
 * first use and kept, then to YUY2. The target is reused between calls and made anew only when its
 * size or format changes; m_i420 and the codec objects are also reused.
 */
#include "FrameDecoder.h"

#include "FrameResults.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/frame.h>
}

#include <libyuv/convert.h>
#include <libyuv/convert_from.h>

#include <cstring>

namespace {

bool ensureTarget(TTextureRef &target, int width, int height, int format)
{
    // When width, height or format differ, attach releases the old reference and takes the new
    // one; the result is false when create refuses the description.
    if (target && target->width() == width && target->height() == height && target->desc().format == format)
        return true;
    TTextureDesc desc;
    desc.width = width;
    desc.height = height;
    desc.format = format;
    target.attach(TTexture2D::create(desc));
    return bool(target);
}

// Packed rows of the sample into the texture; the sample's row pitch follows from its length.
bool copyPlanes(const uint8_t *data, size_t length, TTexture2D &target)
{
    const size_t pitch = size_t(target.rowPitch());
    // Since byteSize is pitch times every row, the row count includes the NV12 chroma rows.
    const size_t rows = target.byteSize() / pitch;
    // The sample's pitch is inferred by dividing its length evenly; e.g. 1920x1080 YUY2 has pitch
    // 3840, a 4147200-byte sample gives 3840 and one memcpy, and a 4423680-byte sample gives 4096
    // and a copy per row.
    const size_t srcPitch = length / rows;
    // A sample too short for the texture's rows fails without writing anything.
    if (srcPitch < pitch)
        return false;
    if (srcPitch == pitch) {
        std::memcpy(target.data(), data, target.byteSize());
        return true;
    }
    for (size_t r = 0; r < rows; ++r)
        std::memcpy(target.data() + r * pitch, data + r * srcPitch, pitch);
    return true;
}

} // namespace

void FrameDecoder::CodecDeleter::operator()(AVCodecContext *c) const
{
    avcodec_free_context(&c);
}

void FrameDecoder::CodecDeleter::operator()(AVFrame *f) const
{
    av_frame_free(&f);
}

void FrameDecoder::CodecDeleter::operator()(AVPacket *p) const
{
    av_packet_free(&p);
}

FrameDecoder::FrameDecoder() = default;
FrameDecoder::~FrameDecoder() = default;

int32_t FrameDecoder::decode(const uint8_t *data, size_t length, const VideoFormat &format, TTextureRef &target)
{
    if (!data || length == 0)
        return FrameResult::kPointer;
    switch (format.fourcc) {
    case kFourccYuy2:
    case kFourccNv12: {
        const int textureFormat = format.fourcc == kFourccYuy2 ? TextureFormat::kYuy2 : TextureFormat::kNv12;
        if (!ensureTarget(target, format.width, format.height, textureFormat))
            return FrameResult::kOutOfMemory;
        return copyPlanes(data, length, *target.get()) ? FrameResult::kOk : FrameResult::kFail;
    }
    case kFourccMjpg:
        // An MJPG target is always YUY2 at the format's size.
        if (!ensureTarget(target, format.width, format.height, TextureFormat::kYuy2))
            return FrameResult::kOutOfMemory;
        return decodeMjpg(data, length, *target.get()) ? FrameResult::kOk : FrameResult::kFail;
    case kFourccH264:
        // The H.264 target is sized from the decoded picture, not from format.
        return decodeH264(data, length, target) ? FrameResult::kOk : FrameResult::kFail;
    default:
        return FrameResult::kUnsupportedType;
    }
}

bool FrameDecoder::decodeMjpg(const uint8_t *data, size_t length, TTexture2D &target)
{
    // The chroma planes are half size, rounded up; e.g. 641x481 gives 321x241.
    const int w = target.width(), h = target.height(), cw = (w + 1) / 2, ch = (h + 1) / 2;
    m_i420.resize(size_t(w) * size_t(h) + 2 * size_t(cw) * size_t(ch));
    uint8_t *y = m_i420.data(), *u = y + size_t(w) * size_t(h), *v = u + size_t(cw) * size_t(ch);
    if (libyuv::MJPGToI420(data, length, y, w, u, cw, v, cw, w, h, w, h) != 0)
        return false;
    return libyuv::I420ToYUY2(y, w, u, cw, v, cw, target.data(), target.rowPitch(), w, h) == 0;
}

bool FrameDecoder::decodeH264(const uint8_t *data, size_t length, TTextureRef &target)
{
    // The decoder is made on the first H.264 sample; after any failure m_h264 is reset, so the
    // next call tries again.
    if (!m_h264) {
        const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_H264);
        if (!codec)
            return false;
        m_h264.reset(avcodec_alloc_context3(codec));
        m_picture.reset(av_frame_alloc());
        m_packet.reset(av_packet_alloc());
        if (!m_h264 || !m_picture || !m_packet || avcodec_open2(m_h264.get(), codec, nullptr) < 0) {
            m_h264.reset();
            return false;
        }
    }
    // The packet points at the caller's bytes only for the send and is cleared right after, so it
    // never keeps that pointer; AVPacket data is non-const, hence the cast.
    m_packet->data = const_cast<uint8_t *>(data);
    m_packet->size = int(length);
    const int sent = avcodec_send_packet(m_h264.get(), m_packet.get());
    m_packet->data = nullptr;
    m_packet->size = 0;
    // One packet is sent and one picture received; when the decoder gives no picture yet, the call
    // returns false and the target is left unchanged.
    if (sent < 0 || avcodec_receive_frame(m_h264.get(), m_picture.get()) < 0)
        return false;
    const AVFrame &f = *m_picture;
    bool ok = false;
    // Only planar 4:2:0 pictures, the full-range J variant included, are converted; any other
    // format returns false.
    if ((f.format == AV_PIX_FMT_YUV420P || f.format == AV_PIX_FMT_YUVJ420P)
        && ensureTarget(target, f.width, f.height, TextureFormat::kYuy2))
        ok = libyuv::I420ToYUY2(f.data[0], f.linesize[0], f.data[1], f.linesize[1], f.data[2], f.linesize[2],
                 target->data(), target->rowPitch(), f.width, f.height)
            == 0;
    // The picture is unreferenced so the decoder's buffers are given back before the next sample.
    av_frame_unref(m_picture.get());
    return ok;
}
