/*
 * Helpers for audio checks. AacTestDecoder sets up an FFmpeg AAC decoder from the sample rate and
 * channel count alone, takes raw packets one at a time, and appends every decoded sample, averaged
 * over its channels, to a growing mono buffer. dominantFrequency scans a frequency range with the
 * Goertzel recurrence and returns the strongest bin. makeSine builds interleaved float tones that
 * continue a previous call when given its end as firstFrame.
 */
#include "AudioTestTools.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
}

#include <cmath>

// Keeps the FFmpeg objects behind the class's impl pointer so the header needs no FFmpeg includes;
// the destructor frees all three.
struct AacTestDecoder::Impl
{
    AVCodecContext *context = nullptr;
    AVPacket *packet = nullptr;
    AVFrame *frame = nullptr;
};

AacTestDecoder::AacTestDecoder(int sampleRate, int channels)
    : m_impl(std::make_unique<Impl>())
{
    const AVCodec *codec = avcodec_find_decoder(AV_CODEC_ID_AAC);
    m_impl->context = avcodec_alloc_context3(codec);
    m_impl->context->sample_rate = sampleRate;
    av_channel_layout_default(&m_impl->context->ch_layout, channels);
    // AAC-LC AudioSpecificConfig: object type 2, the rate's index, the channel count.
    static const int rates[] = { 96000, 88200, 64000, 48000, 44100, 32000, 24000, 22050, 16000, 12000, 11025, 8000 };
    // Index 4 is 44100 in the table and is kept when the rate is not listed.
    int index = 4;
    for (int i = 0; i < 12; ++i)
        if (rates[i] == sampleRate)
            index = i;
    // The extradata needs FFmpeg's zeroed padding bytes past its end. The context owns it, so
    // avcodec_free_context releases it.
    m_impl->context->extradata = static_cast<uint8_t *>(av_mallocz(2 + AV_INPUT_BUFFER_PADDING_SIZE));
    // Two-byte config: 5 bits of object type, 4 bits of rate index, 4 bits of channels. At 44100
    // Hz stereo, index 4 gives 0x12 and then 0x10.
    m_impl->context->extradata[0] = static_cast<uint8_t>((2 << 3) | (index >> 1));
    m_impl->context->extradata[1] = static_cast<uint8_t>(((index & 1) << 7) | (channels << 3));
    m_impl->context->extradata_size = 2;
    avcodec_open2(m_impl->context, codec, nullptr);
    m_impl->packet = av_packet_alloc();
    m_impl->frame = av_frame_alloc();
}

AacTestDecoder::~AacTestDecoder()
{
    av_frame_free(&m_impl->frame);
    av_packet_free(&m_impl->packet);
    avcodec_free_context(&m_impl->context);
}

int AacTestDecoder::decode(const unsigned char *data, int bytes)
{
    // Copies the bytes into a freshly allocated packet, which has padding, so the decoder never
    // reads past caller memory.
    if (av_new_packet(m_impl->packet, bytes) < 0)
        return -1;
    std::copy(data, data + bytes, m_impl->packet->data);
    const int sent = avcodec_send_packet(m_impl->context, m_impl->packet);
    av_packet_unref(m_impl->packet);
    if (sent < 0)
        return -1;
    int total = 0;
    // Drains every frame this one packet produced; the return counts samples per channel across
    // all of them.
    while (avcodec_receive_frame(m_impl->context, m_impl->frame) == 0) {
        // Reads each channel as a float plane, which matches the planar float output of FFmpeg's
        // AAC decoder.
        const int channels = m_impl->frame->ch_layout.nb_channels;
        for (int i = 0; i < m_impl->frame->nb_samples; ++i) {
            float sum = 0;
            for (int c = 0; c < channels; ++c)
                sum += reinterpret_cast<const float *>(m_impl->frame->extended_data[c])[i];
            m_samples.push_back(sum / channels);
        }
        total += m_impl->frame->nb_samples;
        av_frame_unref(m_impl->frame);
    }
    return total;
}

double dominantFrequency(const std::vector<float> &samples, int sampleRate, double fromHz, double toHz, double stepHz)
{
    double best = 0;
    double bestPower = -1;
    // Each bin costs a full pass over the samples, so 100-4000 Hz at 10 Hz steps is about 390
    // passes.
    for (double hz = fromHz; hz <= toHz; hz += stepHz) {
        // Goertzel: the energy of one frequency.
        const double w = 2 * M_PI * hz / sampleRate;
        const double coeff = 2 * std::cos(w);
        double s1 = 0, s2 = 0;
        for (float x : samples) {
            const double s = x + coeff * s1 - s2;
            s2 = s1;
            s1 = s;
        }
        // Squared magnitude of the bin after the last sample. The strict > keeps the lowest
        // frequency on a tie, and the initial -1 makes the first bin win even at zero power.
        const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
        if (power > bestPower) {
            bestPower = power;
            best = hz;
        }
    }
    return best;
}

std::vector<float> makeSine(int frames, int channels, int sampleRate, double hz, float amplitude, int64_t firstFrame)
{
    // Frame i's channels sit at i x channels onward, and all of them hold the same value.
    std::vector<float> out(static_cast<size_t>(frames) * channels);
    for (int i = 0; i < frames; ++i) {
        // Phase comes from firstFrame + i, so a call that starts where the previous one ended
        // joins it without a phase jump.
        const float v = amplitude * static_cast<float>(std::sin(2 * M_PI * hz * double(firstFrame + i) / sampleRate));
        for (int c = 0; c < channels; ++c)
            out[static_cast<size_t>(i) * channels + c] = v;
    }
    return out;
}
