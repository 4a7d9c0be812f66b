/*
 * Converts sound to one target layout, rate and sample format with libswresample. The context is
 * made on first use and rebuilt only when the source's channels, rate or format change, so its
 * buffered samples carry over between calls from one source. Channel layouts are the defaults for
 * the channel counts, and only one plane is passed, so both sides are handled as interleaved.
 */
#include "KsAudioConverter.h"

#include <LdAVSource.h>

#include <QDebug>

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/mathematics.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

KsAudioConverter::KsAudioConverter(const AudioFormat &target)
    : m_target(target)
{ }

KsAudioConverter::~KsAudioConverter()
{
    swr_free(&m_context);
}

bool KsAudioConverter::ensureContext(const LdMEdia::LdAVSource::AudioFrame &source)
{
    if (m_context && source.channels == m_sourceChannels && source.sampleRate == m_sourceRate
        && source.sampleFormat == m_sourceFormat)
        return true;
    // On a change of source, samples still buffered in the old context are dropped with it.
    swr_free(&m_context);
    AVChannelLayout outLayout {}, inLayout {};
    av_channel_layout_default(&outLayout, m_target.ch);
    av_channel_layout_default(&inLayout, source.channels);
    int ret = swr_alloc_set_opts2(&m_context, &outLayout, AVSampleFormat(m_target.samplefmt), m_target.freq,
        &inLayout, AVSampleFormat(source.sampleFormat), source.sampleRate, 0, nullptr);
    av_channel_layout_uninit(&outLayout);
    av_channel_layout_uninit(&inLayout);
    if (ret >= 0)
        ret = swr_init(m_context);
    if (ret < 0) {
        qWarning() << "KsAudioConverter::convert"
                   << "no converter from" << source.channels << source.sampleRate << source.sampleFormat;
        swr_free(&m_context);
        return false;
    }
    m_sourceChannels = source.channels;
    m_sourceRate = source.sampleRate;
    m_sourceFormat = source.sampleFormat;
    return true;
}

std::shared_ptr<LdMEdia::LdAVSource::AudioFrame> KsAudioConverter::convert(
    const LdMEdia::LdAVSource::AudioFrame &source)
{
    using LdMEdia::LdAVSource::AudioFrame;
    // Zero channels, a zero rate or an unknown target sample format return null before any context
    // is made.
    if (source.channels <= 0 || source.sampleRate <= 0 || m_target.ch <= 0 || m_target.freq <= 0
        || av_get_bytes_per_sample(AVSampleFormat(m_target.samplefmt)) <= 0 || !ensureContext(source))
        return nullptr;
    // Room for the buffered delay plus this piece, rounded up: 1024 samples from 44.1 kHz to 48
    // kHz with no delay need 1115.
    const int capacity = int(av_rescale_rnd(
        swr_get_delay(m_context, source.sampleRate) + source.samples, m_target.freq, source.sampleRate, AV_ROUND_UP));
    std::shared_ptr<AudioFrame> converted = AudioFrame::allocate(capacity, m_target.ch, m_target.freq, m_target.samplefmt);
    if (!converted)
        return nullptr;
    uint8_t *out[1] = { converted->data };
    const uint8_t *in[1] = { source.data };
    const int got = swr_convert(m_context, out, capacity, in, source.samples);
    if (got < 0)
        return nullptr;
    // swr_convert may write fewer samples than were allocated; samples is cut to what it wrote.
    converted->samples = got;
    return converted;
}
