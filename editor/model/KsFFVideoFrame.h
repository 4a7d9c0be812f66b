#pragma once

#include "IKsVideoFrame.h"

#include <memory>

struct AVFrame;

// A picture that owns one AVFrame.
class KsFFVideoFrame : public IKsVideoFrame
{
public:
    static std::shared_ptr<KsFFVideoFrame> create();
    ~KsFFVideoFrame() override;
    KsFFVideoFrame(const KsFFVideoFrame &) = delete;
    KsFFVideoFrame &operator=(const KsFFVideoFrame &) = delete;

    // Takes ownership of frame and fills planes, line sizes and the format from it.
    void init(AVFrame *frame);

    void *getNativeFrame() override;
    bool getFormat(VideoFrameFormat *out) override;
    void setFormat(const VideoFrameFormat *format) override;

private:
    KsFFVideoFrame() = default;
    AVFrame *m_frame = nullptr;
    VideoFrameFormat m_format;
};
