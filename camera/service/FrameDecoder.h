#pragma once

#include "TTexture2D.h"
#include "VideoFormat.h"

#include <cstdint>
#include <memory>
#include <vector>

struct AVCodecContext;
struct AVFrame;
struct AVPacket;

// Turns a camera sample into a frame texture: YUY2 and NV12 as they come, MJPG and H.264
// decoded to YUY2. Used by one thread at a time.
class FrameDecoder
{
public:
    static constexpr uint32_t kFourccH264 = videoFourcc('H', '2', '6', '4');

    FrameDecoder();
    ~FrameDecoder();
    FrameDecoder(const FrameDecoder &) = delete;
    FrameDecoder &operator=(const FrameDecoder &) = delete;

    // The sample's frame into target (made anew when it is empty or of another size or
    // format). A status code; an H.264 sample that completes no picture yet gives kFail.
    int32_t decode(const uint8_t *data, size_t length, const VideoFormat &format, TTextureRef &target);

private:
    bool decodeMjpg(const uint8_t *data, size_t length, TTexture2D &target);
    bool decodeH264(const uint8_t *data, size_t length, TTextureRef &target);

    std::vector<uint8_t> m_i420;
    struct CodecDeleter
    {
        void operator()(AVCodecContext *c) const;
        void operator()(AVFrame *f) const;
        void operator()(AVPacket *p) const;
    };
    std::unique_ptr<AVCodecContext, CodecDeleter> m_h264;
    std::unique_ptr<AVFrame, CodecDeleter> m_picture;
    std::unique_ptr<AVPacket, CodecDeleter> m_packet;
};
