/*
 * Exposes a shared media-library sound frame as an IKsAudioFrame without copying samples. data
 * points into that frame, which stays alive as long as this wrapper holds it.
 */
#include "KsFfmsAFrame.h"

#include <LdAVSource.h>

KsFfmsAFrame::KsFfmsAFrame(std::shared_ptr<LdMEdia::LdAVSource::AudioFrame> frame)
    : m_frame(std::move(frame))
{
    if (!m_frame)
        return;
    data = m_frame->data;
    // Byte size, for example 2 bytes x 2 channels x 1024 samples = 4096.
    size = m_frame->bytesPerSample * m_frame->channels * m_frame->samples;
    m_format.channels = m_frame->channels;
    m_format.sampleRate = m_frame->sampleRate;
    m_format.bits = m_frame->bytesPerSample * 8;
    m_format.channelLayout = m_frame->channelLayout;
}

void *KsFfmsAFrame::getNativeFrame()
{
    return m_frame.get();
}

bool KsFfmsAFrame::getFormat(AudioFrameFormat *out)
{
    if (!out)
        return false;
    *out = m_format;
    return true;
}
