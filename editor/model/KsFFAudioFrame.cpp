/*
 * Wraps an owned FFmpeg AVFrame holding 16-bit interleaved sound as an IKsAudioFrame. It exposes
 * the first plane and its byte size, and reports channels, rate and 16 bits as the format.
 */
#include "KsFFAudioFrame.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
}

std::shared_ptr<KsFFAudioFrame> KsFFAudioFrame::create()
{
    return std::shared_ptr<KsFFAudioFrame>(new KsFFAudioFrame());
}

KsFFAudioFrame::~KsFFAudioFrame()
{
    av_frame_free(&m_frame);
}

void KsFFAudioFrame::init(AVFrame *frame)
{
    // Re-initialising with the same frame keeps it; any other frame frees the old one first.
    if (m_frame != frame)
        av_frame_free(&m_frame);
    m_frame = frame;
    m_format = AudioFrameFormat();
    data = nullptr;
    size = 0;
    if (!frame)
        return;
    const int channels = frame->ch_layout.nb_channels;
    data = frame->data[0];
    // Bytes of interleaved 16-bit samples, for example 1024 samples x 2 channels x 2 bytes = 4096.
    size = frame->nb_samples * channels * 2;
    m_format.channels = channels;
    m_format.sampleRate = frame->sample_rate;
    m_format.bits = 16;
    // Stereo whatever the channel count: readers take channels, rate and bits only.
    m_format.channelLayout = AV_CH_LAYOUT_STEREO;
}

void *KsFFAudioFrame::getNativeFrame()
{
    return m_frame;
}

bool KsFFAudioFrame::getFormat(AudioFrameFormat *out)
{
    if (!out)
        return false;
    *out = m_format;
    return true;
}
