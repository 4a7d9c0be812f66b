/*
 * Allocates one buffer of the wanted length in the target format and copies pieces into it at
 * sample offsets; frame() wraps that same buffer, so pieces put later still show in frames already
 * handed out.
 */
#include "KsAudioAssembler.h"

#include "IKsAudioFrame.h"
#include "KsFfmsAFrame.h"

#include <LdAVSource.h>

#include <QDebug>

#include <algorithm>
#include <cstring>

KsAudioAssembler::KsAudioAssembler(const AudioFormat &format, int64_t samples)
    : m_format(format)
    , m_frame(LdMEdia::LdAVSource::AudioFrame::allocate(
          int(std::max<int64_t>(0, samples)), format.ch, format.freq, format.samplefmt))
{ }

bool KsAudioAssembler::put(int64_t offset, int64_t count, IKsAudioFrame *piece)
{
    if (!m_frame || !piece || !piece->data || offset < 0 || offset >= m_frame->samples)
        return false;
    AudioFrameFormat format;
    const int bytesPerFrame = m_frame->channels * m_frame->bytesPerSample;
    if (!piece->getFormat(&format) || format.channels != m_frame->channels || format.sampleRate != m_frame->sampleRate
        || format.bits != m_frame->bytesPerSample * 8) {
        qWarning() << "KsAudioAssembler::put"
                   << "piece format" << format.channels << format.sampleRate << format.bits;
        return false;
    }
    // Copies no more than asked, than fits before the end, or than the piece holds: 960 samples,
    // offset 900, count 100 and a 400-byte piece of 4-byte frames copy 60.
    const int64_t fits = std::min<int64_t>({ count, m_frame->samples - offset, piece->size / bytesPerFrame });
    if (fits > 0)
        std::memcpy(m_frame->data + offset * bytesPerFrame, piece->data, size_t(fits * bytesPerFrame));
    return true;
}

std::shared_ptr<IKsAudioFrame> KsAudioAssembler::frame() const
{
    return std::make_shared<KsFfmsAFrame>(m_frame);
}
