/*
 * Encodes mixed audio with an FFmpeg encoder chosen by the output record. open builds the codec
 * context, one reusable frame and one packet. encodeSamples copies incoming samples into that
 * frame and encodes it each time it fills, and flush pads the last partial frame and drains the
 * encoder. The frame, the count of waiting samples and the count of frames encoded are shared by
 * these calls, so open must succeed before encoding, and flush ends the stream.
 */
#include "LdMixEncoder.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
}

#include <cstring>

using LdAudio::PrepostAPI::AudioFormatRecord;

namespace {

enum : int {
    NoEncoder = 0x2000001,
    FormatRefused = 0x2000002,
    OpenFailed = 0x2000003,
    FrameFailed = 0x2000006,
    BufferFailed = 0x2000007,
};

// A codec that publishes no sample format list is treated as refusing every format.
bool acceptsFormat(const AVCodec *codec, AVSampleFormat format)
{
    if (!codec->sample_fmts)
        return false;
    for (const AVSampleFormat *f = codec->sample_fmts; *f != AV_SAMPLE_FMT_NONE; ++f) {
        if (*f == format)
            return true;
    }
    return false;
}

} // namespace

int LdMixEncoder::open(const AudioFormatRecord &output)
{
    // Reopening first drops any earlier context, frame and packet.
    close();
    const AVCodec *codec = avcodec_find_encoder(static_cast<AVCodecID>(output.codecId));
    if (!codec)
        return NoEncoder;
    const auto format = static_cast<AVSampleFormat>(output.sampleFormat);
    if (!acceptsFormat(codec, format))
        return FormatRefused;
    m_context.reset(avcodec_alloc_context3(codec));
    if (!m_context || output.channels <= 0 || output.sampleRate <= 0)
        return OpenFailed;
    m_context->bit_rate = output.bitRate;
    m_context->sample_rate = output.sampleRate;
    // A time base of one sample makes pts a plain sample count.
    m_context->time_base = AVRational { 1, output.sampleRate };
    m_context->sample_fmt = format;
    av_channel_layout_default(&m_context->ch_layout, output.channels);
    // The MP4 writer needs the decoder set-up out of band, not in every packet.
    m_context->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(m_context.get(), codec, nullptr) < 0) {
        m_context.reset();
        return OpenFailed;
    }
    // A codec that reports no fixed frame size gets frames of 1024 samples.
    m_frameSize = m_context->frame_size > 0 ? m_context->frame_size : 1024;

    m_frame.reset(av_frame_alloc());
    m_packet.reset(av_packet_alloc());
    if (!m_frame || !m_packet) {
        close();
        return FrameFailed;
    }
    m_frame->nb_samples = m_frameSize;
    m_frame->format = format;
    m_frame->sample_rate = output.sampleRate;
    av_channel_layout_copy(&m_frame->ch_layout, &m_context->ch_layout);
    m_frame->pts = 0;
    if (av_frame_get_buffer(m_frame.get(), 0) < 0) {
        close();
        return BufferFailed;
    }
    const bool planar = av_sample_fmt_is_planar(format);
    // Planar formats keep one plane per channel. Packed formats keep all channels interleaved in
    // one plane, so one sample position there spans every channel: 2 channels of 4-byte samples
    // make 8 bytes.
    m_planes = planar ? output.channels : 1;
    m_bytesPerSample = av_get_bytes_per_sample(format) * (planar ? 1 : output.channels);
    m_waiting = 0;
    m_framesEncoded = 0;
    return 0;
}

void LdMixEncoder::close()
{
    m_frame.reset();
    m_packet.reset();
    m_context.reset();
    m_waiting = 0;
}

int LdMixEncoder::copySamples(const AVFrame &from, int fromOffset, int count)
{
    // The encoder may still hold a reference to the frame's buffers: then write to new ones.
    const int writable = av_frame_make_writable(m_frame.get());
    if (writable < 0)
        return writable;
    // The source frame must have the encoder's sample format and channel count, since its offsets
    // use the encoder's bytes per sample.
    for (int p = 0; p < m_planes; ++p) {
        std::memcpy(m_frame->extended_data[p] + static_cast<size_t>(m_waiting) * m_bytesPerSample,
            from.extended_data[p] + static_cast<size_t>(fromOffset) * m_bytesPerSample,
            static_cast<size_t>(count) * m_bytesPerSample);
    }
    m_waiting += count;
    return 0;
}

int LdMixEncoder::encodeSamples(const AVFrame &mixed, const PacketSink &sink)
{
    if (!m_context)
        return AVERROR(EINVAL);
    int used = 0;
    // With a frame size of 1024, 900 waiting and 300 incoming, the loop takes 124 samples and
    // encodes the frame. The remaining 176 then fall short of a frame, so they are copied after
    // the loop and wait.
    while (m_waiting + (mixed.nb_samples - used) >= m_frameSize) {
        const int take = m_frameSize - m_waiting;
        int rc = copySamples(mixed, used, take);
        if (rc < 0)
            return rc;
        used += take;
        rc = encodeFrame(m_frame.get(), sink);
        if (rc < 0)
            return rc;
    }
    return copySamples(mixed, used, mixed.nb_samples - used);
}

int LdMixEncoder::encodeFrame(const AVFrame *frame, const PacketSink &sink)
{
    if (frame) {
        // Each pts counts samples, so the third frame of 1024 samples gets pts 2048. The waiting
        // count is cleared because the frame goes out whole.
        m_frame->pts = m_framesEncoded * m_frameSize;
        ++m_framesEncoded;
        m_waiting = 0;
    }
    int rc = avcodec_send_frame(m_context.get(), frame);
    if (rc < 0)
        return rc;
    for (;;) {
        rc = avcodec_receive_packet(m_context.get(), m_packet.get());
        // EAGAIN means the encoder wants more input, and EOF means a drain is complete; both end
        // the loop without error.
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return 0;
        if (rc < 0)
            return rc;
        // The packet is unreferenced as soon as the sink returns, so a sink that keeps the data
        // must take its own reference.
        sink(*m_packet);
        av_packet_unref(m_packet.get());
    }
}

int LdMixEncoder::flush(const PacketSink &sink)
{
    if (!m_context)
        return AVERROR(EINVAL);
    if (m_waiting > 0) {
        const int writable = av_frame_make_writable(m_frame.get());
        if (writable < 0)
            return writable;
        // Zeroes the unfilled tail of each plane so that a full frame is encoded.
        for (int p = 0; p < m_planes; ++p)
            std::memset(m_frame->extended_data[p] + static_cast<size_t>(m_waiting) * m_bytesPerSample, 0,
                static_cast<size_t>(m_frameSize - m_waiting) * m_bytesPerSample);
        const int rc = encodeFrame(m_frame.get(), sink);
        if (rc < 0)
            return rc;
    }
    // A null frame starts the drain, releasing every packet the encoder still holds.
    return encodeFrame(nullptr, sink);
}
