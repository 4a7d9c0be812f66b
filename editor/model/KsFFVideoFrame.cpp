/*
 * Wraps an owned AVFrame as an IKsVideoFrame. It copies the four plane pointers and line sizes and
 * derives chroma and size from the frame. setFormat lets a caller overwrite the reported format,
 * as KsFitGraph does to carry the pts.
 */
#include "KsFFVideoFrame.h"

extern "C" {
#include <libavutil/frame.h>
}

std::shared_ptr<KsFFVideoFrame> KsFFVideoFrame::create()
{
    return std::shared_ptr<KsFFVideoFrame>(new KsFFVideoFrame());
}

KsFFVideoFrame::~KsFFVideoFrame()
{
    av_frame_free(&m_frame);
}

void KsFFVideoFrame::init(AVFrame *frame)
{
    // Re-initialising with the same frame keeps it; any other frame frees the old one first.
    if (m_frame != frame)
        av_frame_free(&m_frame);
    m_frame = frame;
    m_format = VideoFrameFormat();
    // A null frame clears all four planes and line sizes and keeps the default format.
    for (int i = 0; i < 4; ++i) {
        data[i] = frame ? frame->data[i] : nullptr;
        linesize[i] = frame ? frame->linesize[i] : 0;
    }
    if (!frame)
        return;
    m_format.chroma = pixelFormatToChroma(frame->format);
    m_format.width = frame->width;
    m_format.height = frame->height;
    // The frame rate is a fixed value; it is not read from the AVFrame.
    m_format.frameRate = 25.0f;
}

void *KsFFVideoFrame::getNativeFrame()
{
    return m_frame;
}

bool KsFFVideoFrame::getFormat(VideoFrameFormat *out)
{
    if (!out)
        return false;
    *out = m_format;
    return true;
}

void KsFFVideoFrame::setFormat(const VideoFrameFormat *format)
{
    if (format)
        m_format = *format;
}
