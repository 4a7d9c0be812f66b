/*
 * Encodes interleaved PCM chunks into audio packets. open sets up the codec, a resampler from the
 * input format to the codec's, and one reusable frame of the codec's frame size. encode resamples
 * each chunk and hands it to appendConverted. That fills the frame, encodes it each time it is
 * full and keeps the remainder waiting. flush pads the waiting samples with silence, encodes them,
 * then drains the codec.
 */
#include "KsAudioEncoder.h"

#include "IKsAudioFrame.h"
#include "KsMediaPacket.h"

#include <QDebug>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

#include <cstring>

namespace {

bool lists(const AVCodec *codec, AVSampleFormat format)
{
    // Walks the list up to its AV_SAMPLE_FMT_NONE end; a codec without a list gives false.
    for (const AVSampleFormat *f = codec->sample_fmts; f && *f != AV_SAMPLE_FMT_NONE; ++f)
        if (*f == format)
            return true;
    return false;
}

// Per-chunk conversion planes, one per channel of the codec's format.
struct ConvertBuffers
{
    uint8_t **planes = nullptr;
    ~ConvertBuffers()
    {
        // All planes share one block at planes[0], and the pointer array is separate, so both are
        // freed.
        if (planes)
            av_freep(&planes[0]);
        av_freep(&planes);
    }
};

} // namespace

KsAudioEncoder::KsAudioEncoder() = default;

KsAudioEncoder::~KsAudioEncoder()
{
    cleanUp();
}

void KsAudioEncoder::cleanUp()
{
    // These free calls accept null and null the pointer, so cleanUp can run on an encoder that was
    // never opened or only partly opened.
    avcodec_free_context(&m_ctx);
    swr_free(&m_swr);
    av_frame_free(&m_frame);
    av_packet_free(&m_packet);
    m_waiting = 0;
    m_frameCounter = 0;
}

int KsAudioEncoder::frameSize() const
{
    return m_ctx ? m_ctx->frame_size : 0;
}

int KsAudioEncoder::open(const Format &input, const Format &output)
{
    // Reopening first releases the previous codec, resampler, frame and packet.
    cleanUp();
    const AVCodec *codec = avcodec_find_encoder(AVCodecID(output.codecId));
    if (!codec)
        return -1;
    m_ctx = avcodec_alloc_context3(codec);
    m_packet = av_packet_alloc();
    if (!m_ctx || !m_packet)
        return -1;
    const AVSampleFormat wanted = AVSampleFormat(output.sampleFormat);
    // Keeps the wanted format if the codec lists it or lists none, otherwise takes its first:
    // FFmpeg's AAC encoder lists only FLTP, so S16 becomes FLTP.
    m_ctx->sample_fmt = lists(codec, wanted) || !codec->sample_fmts ? wanted : codec->sample_fmts[0];
    m_ctx->bit_rate = output.bitRate;
    m_ctx->sample_rate = output.sampleRate;
    m_ctx->time_base = AVRational { 1, output.sampleRate };
    av_channel_layout_default(&m_ctx->ch_layout, output.channels);
    // Codec headers go once into extradata, as MP4 expects, rather than into packets.
    m_ctx->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    int rc = avcodec_open2(m_ctx, codec, nullptr);
    if (rc < 0)
        return rc;

    AVChannelLayout inLayout;
    av_channel_layout_default(&inLayout, input.channels);
    // Resamples from the input's default layout, format and rate to the codec's; encode relies on
    // this setup, not on each chunk's reported format.
    rc = swr_alloc_set_opts2(&m_swr, &m_ctx->ch_layout, m_ctx->sample_fmt, m_ctx->sample_rate, &inLayout,
                             AVSampleFormat(input.sampleFormat), input.sampleRate, 0, nullptr);
    av_channel_layout_uninit(&inLayout);
    if (rc < 0 || !m_swr)
        return -3;
    if ((rc = swr_init(m_swr)) < 0)
        return rc;

    m_frame = av_frame_alloc();
    if (!m_frame)
        return -1;
    // A codec with variable frame size reports 0, and 1024 samples per frame is used instead.
    m_frame->nb_samples = m_ctx->frame_size > 0 ? m_ctx->frame_size : 1024;
    m_frame->format = m_ctx->sample_fmt;
    m_frame->sample_rate = m_ctx->sample_rate;
    av_channel_layout_copy(&m_frame->ch_layout, &m_ctx->ch_layout);
    m_frame->pts = 0;
    if ((rc = av_frame_get_buffer(m_frame, 0)) < 0)
        return rc;
    m_waiting = 0;
    m_inputRate = input.sampleRate;
    m_inputChannels = input.channels;
    m_frameCounter = 0;
    return 0;
}

int KsAudioEncoder::encode(IKsAudioFrame *chunk, KsEncodedPackets &packets)
{
    if (!chunk || !m_ctx || !m_swr)
        return -1;
    AudioFrameFormat format {};
    chunk->getFormat(&format);
    // Two channels of 16 bits make 4 bytes, so a 4096-byte chunk holds 1024 samples.
    const int bytesPerFrame = format.channels * format.bits / 8;
    if (format.channels == 0 || format.bits == 0 || bytesPerFrame <= 0)
        return 0;
    const int samples = chunk->size / bytesPerFrame;
    if (samples <= 0 || !chunk->data)
        return 0;
    // Resampling may give more samples than it takes. For 1024 samples from 44100 to 48000 Hz:
    // ceil(1114.6) + 32 = 1147.
    const int capacity = int(av_rescale_rnd(samples, m_ctx->sample_rate, m_inputRate, AV_ROUND_UP)) + 32;
    ConvertBuffers buffers;
    if (av_samples_alloc_array_and_samples(&buffers.planes, nullptr, m_ctx->ch_layout.nb_channels, capacity,
                                           m_ctx->sample_fmt, 0) < 0)
        return -1;
    // A single plane: the chunk is read as interleaved.
    const uint8_t *in[1] = { chunk->data };
    const int converted = swr_convert(m_swr, buffers.planes, capacity, in, samples);
    if (converted < 0)
        return converted;
    return appendConverted(buffers.planes, converted, packets);
}

int KsAudioEncoder::appendConverted(uint8_t **planes, int count, KsEncodedPackets &packets)
{
    const int size = m_frame->nb_samples;
    int used = 0;
    // With 1024-sample frames, 900 waiting and 1147 converted: 124 fill the frame, which is
    // encoded, and the other 1023 are copied to wait.
    while (m_waiting + (count - used) >= size) {
        const int take = size - m_waiting;
        const int rc = copyIntoFrame(planes, used, take);
        if (rc < 0)
            return rc;
        used += take;
        // The pts counts samples: the fourth frame of 1024 starts at 3072, or 64 ms at 48000 Hz.
        m_frame->pts = m_frameCounter * size;
        ++m_frameCounter;
        m_waiting = 0;
        // A frame the codec refuses only loses its packets.
        encodeFrame(m_frame, packets);
    }
    return copyIntoFrame(planes, used, count - used);
}

int KsAudioEncoder::copyIntoFrame(uint8_t **planes, int offset, int count)
{
    if (count <= 0)
        return 0;
    // The codec may still hold the previous frame's buffers.
    const int rc = av_frame_make_writable(m_frame);
    if (rc < 0)
        return rc;
    const int planar = av_sample_fmt_is_planar(AVSampleFormat(m_frame->format));
    const int channels = m_frame->ch_layout.nb_channels;
    // Offsets count samples per channel: a planar sample takes its size in each plane, an
    // interleaved one its size times channels in the single plane.
    const int bytes = av_get_bytes_per_sample(AVSampleFormat(m_frame->format)) * (planar ? 1 : channels);
    for (int p = 0; p < (planar ? channels : 1); ++p)
        std::memcpy(m_frame->extended_data[p] + size_t(m_waiting) * bytes, planes[p] + size_t(offset) * bytes,
                    size_t(count) * bytes);
    m_waiting += count;
    return 0;
}

int KsAudioEncoder::encodeFrame(AVFrame *frame, KsEncodedPackets &packets)
{
    // One frame goes in, then every ready packet comes out; EAGAIN or EOF ends the loop without
    // error.
    int rc = avcodec_send_frame(m_ctx, frame);
    if (rc < 0)
        return rc;
    for (;;) {
        rc = avcodec_receive_packet(m_ctx, m_packet);
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return 0;
        if (rc < 0)
            return rc;
        auto packet = std::make_shared<KsMediaPacket>();
        packet->setType(IKsMediaPacket::Audio);
        // The bytes are written into a packet of their own, so m_packet can be unreferenced and
        // reused.
        packet->allocate(m_packet->size);
        packet->writeData(m_packet->data, m_packet->size);
        KsAudioPacketInfo info;
        info.channels = m_ctx->ch_layout.nb_channels;
        info.bitRate = int32_t(m_ctx->bit_rate);
        info.sampleRate = m_ctx->sample_rate;
        info.dts = m_packet->dts;
        info.pts = m_packet->pts;
        // Time base 1 / sample rate, matching the codec's, so pts and dts count samples.
        info.timeBaseDen = m_ctx->sample_rate;
        packet->setAudioInfo(info);
        packets.push_back(std::move(packet));
        av_packet_unref(m_packet);
    }
}

int KsAudioEncoder::flush(KsEncodedPackets &packets)
{
    if (!m_ctx)
        return -1;
    if (m_waiting > 0) {
        const int rc = av_frame_make_writable(m_frame);
        if (rc < 0)
            return rc;
        // The unfilled tail becomes silence, so the last frame has the full size.
        av_samples_set_silence(m_frame->extended_data, m_waiting, m_frame->nb_samples - m_waiting,
                               m_frame->ch_layout.nb_channels, AVSampleFormat(m_frame->format));
        m_frame->pts = m_frameCounter * m_frame->nb_samples;
        ++m_frameCounter;
        m_waiting = 0;
        encodeFrame(m_frame, packets);
    }
    // A null frame switches the codec to draining; its remaining packets follow, and the drain
    // ends at EOF with 0.
    return encodeFrame(nullptr, packets);
}
