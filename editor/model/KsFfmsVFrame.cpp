/*
 * Exposes a shared media-library picture as an IKsVideoFrame without copying. Planes and line
 * sizes point into the shared frame, and the format comes from its pixel type, size and
 * millisecond time.
 */
#include "KsFfmsVFrame.h"

#include <LdAVSource.h>

KsFfmsVFrame::KsFfmsVFrame(std::shared_ptr<LdMEdia::LdAVSource::VideoFrame> frame)
    : m_frame(std::move(frame))
{
    // A null frame keeps the default format: the empty no-picture frame.
    if (!m_frame)
        return;
    for (int i = 0; i < 4; ++i) {
        data[i] = m_frame->data[i];
        linesize[i] = m_frame->linesize[i];
    }
    m_format.chroma = chromaOfPixelType(m_frame->pixelType);
    m_format.width = m_frame->width;
    m_format.height = m_frame->height;
    // The frame rate is not taken from the library frame and stays 0.
    m_format.frameRate = 0.0f;
    // The library time in milliseconds becomes the pts.
    m_format.pts = m_frame->timeMs;
}

int32_t KsFfmsVFrame::chromaOfPixelType(int pixelType)
{
    // Any pixel type not listed here falls back to I420.
    if (pixelType == 2 || pixelType == 3)
        return KsChromaRGB24;
    if (pixelType == 9)
        return KsChromaNV12;
    if (pixelType >= 10 && pixelType <= 14)
        return KsChromaRGB32;
    return KsChromaI420;
}

void *KsFfmsVFrame::getNativeFrame()
{
    // Null both for an empty wrapper and when the library frame has no native frame.
    return m_frame ? m_frame->native.get() : nullptr;
}

bool KsFfmsVFrame::getFormat(VideoFrameFormat *out)
{
    if (!out)
        return false;
    *out = m_format;
    return true;
}

void KsFfmsVFrame::setFormat(const VideoFrameFormat *format)
{
    if (format)
        m_format = *format;
}
