#include "LdAudioReader.h"

#include <MediaDecoder.h>

#include <QDebug>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
}

#include <algorithm>
#include <cstring>

namespace {
// A seek lands this far before the wanted sample, so the decoder's overlap from the previous
// frame is in place when the wanted samples come out.
constexpr int64_t kPrerollUs = 200000;
// Ahead of what is decoded by more than this, a seek is cheaper than decoding forward.
constexpr int64_t kForwardLimitUs = 2000000;
// A frame whose first sample is off by at most this from where the previous one ended is
// taken as joining it (time stamps are rounded to their time base).
constexpr int64_t kJoinToleranceSamples = 32;

int64_t samplesFromUs(int64_t us, int rate)
{
    return av_rescale(us, rate, 1000000);
}
} // namespace

LdAudioReader::LdAudioReader()
    : m_decoder(std::make_unique<MediaDecoder>())
{ }

LdAudioReader::~LdAudioReader() = default;

void LdAudioReader::setOutput(int channels, int sampleRate, int sampleFormat)
{
    m_channels = std::max(1, channels);
    m_rate = std::max(1, sampleRate);
    AVSampleFormat format = av_get_packed_sample_fmt(AVSampleFormat(sampleFormat));
    if (format == AV_SAMPLE_FMT_NONE)
        format = AV_SAMPLE_FMT_S16;
    m_format = format;
    m_bytesPerFrame = av_get_bytes_per_sample(format) * m_channels;
    m_decoder->setNativeAudioOutput(m_channels, m_rate, m_format);
    m_buffer.clear();
    m_positioned = false;
    m_ended = false;
}

bool LdAudioReader::open(const QString &path, const std::function<bool()> &interrupt)
{
    m_path = path;
    m_interrupt = interrupt;
    return reopen();
}

bool LdAudioReader::reopen()
{
    MediaDecoder::OpenOptions options;
    options.regularFileOnly = true;
    // FFmpeg's own defaults, made explicit: a hostile file cannot make the open read more.
    options.probeSizeBytes = 5 * 1000 * 1000;
    options.analyzeDurationUs = 5 * 1000000;
    options.interrupt = m_interrupt;
    m_decoder->setNativeAudioOutput(m_channels, m_rate, m_format);
    m_buffer.clear();
    m_positioned = m_ended = m_failed = false;
    m_fresh = true;
    return m_decoder->open(m_path, MediaDecoder::AudioStream, options) == MediaDecoder::Ok
        && m_decoder->info().hasAudio;
}

int64_t LdAudioReader::durationUs() const
{
    return m_decoder->info().audioDurationUs;
}

int LdAudioReader::sourceChannels() const
{
    return m_decoder->info().sourceChannels;
}

int LdAudioReader::sourceRate() const
{
    return m_decoder->info().sampleRate;
}

int LdAudioReader::sourceBits() const
{
    return m_decoder->info().bitsPerSample;
}

bool LdAudioReader::needsRestart(int64_t first) const
{
    if (!m_positioned)
        return !m_ended || first < m_restartSample;
    if (first < m_bufferStart)
        return true;
    // Past the end of the sound nothing more comes: silence needs no seek.
    const int64_t bufferEnd = m_bufferStart + int64_t(m_buffer.size()) / m_bytesPerFrame;
    return !m_ended && first > bufferEnd + samplesFromUs(kForwardLimitUs, m_rate);
}

void LdAudioReader::restartAt(int64_t sample)
{
    m_restartSample = sample;
    m_buffer.clear();
    m_positioned = false;
    m_ended = false;
    m_failed = false;
    const int64_t targetUs = std::max<int64_t>(0, av_rescale(sample, 1000000, m_rate) - kPrerollUs);
    if (targetUs > 0) {
        if (m_decoder->seekKeyFrame(targetUs) == MediaDecoder::Ok)
            return;
    }
    // The start of a file decodes as it does the first time only from a fresh decoder: a seek
    // to 0 skips the encoder's priming packet, whose overlap the first samples need.
    if (!m_fresh && !reopen())
        m_ended = true;
}

void LdAudioReader::append(const uint8_t *data, int64_t firstSample, int64_t samples)
{
    const int64_t bufferEnd = m_bufferStart + int64_t(m_buffer.size()) / m_bytesPerFrame;
    if (!m_positioned || m_buffer.empty()) {
        m_bufferStart = firstSample;
        m_positioned = true;
    } else if (firstSample > bufferEnd + kJoinToleranceSamples) {
        // A gap in the file's sound: silence fills it.
        m_buffer.resize(m_buffer.size() + size_t(firstSample - bufferEnd) * size_t(m_bytesPerFrame));
        uint8_t *gap = m_buffer.data() + (bufferEnd - m_bufferStart) * m_bytesPerFrame;
        av_samples_set_silence(&gap, 0, int(firstSample - bufferEnd), m_channels, AVSampleFormat(m_format));
    } else if (firstSample < bufferEnd - kJoinToleranceSamples) {
        // Overlapping sound: keep what came first.
        const int64_t skip = std::min(samples, bufferEnd - firstSample);
        data += skip * m_bytesPerFrame;
        samples -= skip;
    }
    m_buffer.insert(m_buffer.end(), data, data + samples * m_bytesPerFrame);
}

void LdAudioReader::decodeUntil(int64_t endSample)
{
    DecodedFrame frame;
    while (!m_ended) {
        const int64_t bufferEnd = m_bufferStart + int64_t(m_buffer.size()) / m_bytesPerFrame;
        if (m_positioned && bufferEnd >= endSample)
            return;
        const int ret = m_decoder->readFrame(frame);
        m_fresh = false;
        if (ret != MediaDecoder::Ok) {
            if (ret != MediaDecoder::EndOfMedia) {
                qWarning() << "LdAudioReader::read"
                           << "read failed" << ret;
                m_failed = !m_positioned;
            }
            m_ended = true;
            return;
        }
        if (!frame.native || frame.native->nb_samples <= 0)
            continue;
        append(frame.native->data[0], samplesFromUs(frame.ptsUs, m_rate), frame.native->nb_samples);
    }
}

bool LdAudioReader::read(int64_t first, int64_t count, uint8_t *dst)
{
    av_samples_set_silence(&dst, 0, int(count), m_channels, AVSampleFormat(m_format));
    if (!m_decoder->isOpen() || count <= 0)
        return m_decoder->isOpen();
    if (needsRestart(first))
        restartAt(first);
    decodeUntil(first + count);
    if (m_failed)
        return false;

    const int64_t start = std::max(first, m_bufferStart);
    const int64_t end = std::min(first + count, m_bufferStart + int64_t(m_buffer.size()) / m_bytesPerFrame);
    if (end > start)
        std::memcpy(dst + (start - first) * m_bytesPerFrame, m_buffer.data() + (start - m_bufferStart) * m_bytesPerFrame,
            size_t(end - start) * size_t(m_bytesPerFrame));
    // What lies before this request is not asked again on the sequential path.
    const int64_t drop = std::min<int64_t>(int64_t(m_buffer.size()) / m_bytesPerFrame, std::max<int64_t>(0, first - m_bufferStart));
    if (drop > 0) {
        m_buffer.erase(m_buffer.begin(), m_buffer.begin() + drop * m_bytesPerFrame);
        m_bufferStart += drop;
    }
    return true;
}
