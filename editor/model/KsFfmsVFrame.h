#pragma once

#include "IKsVideoFrame.h"

#include <memory>

namespace LdMEdia {
namespace LdAVSource {
struct VideoFrame;
}
} // namespace LdMEdia

// A picture of the media-source library, shared, not copied. An empty frame (no planes,
// 0 x 0) stands for "no picture".
class KsFfmsVFrame : public IKsVideoFrame
{
public:
    explicit KsFfmsVFrame(std::shared_ptr<LdMEdia::LdAVSource::VideoFrame> frame);

    // The AVFrame the planes belong to, or null for an empty frame.
    void *getNativeFrame() override;
    bool getFormat(VideoFrameFormat *out) override;
    void setFormat(const VideoFrameFormat *format) override;

    // Chroma code of a library pixel type.
    static int32_t chromaOfPixelType(int pixelType);

private:
    std::shared_ptr<LdMEdia::LdAVSource::VideoFrame> m_frame;
    VideoFrameFormat m_format;
};
