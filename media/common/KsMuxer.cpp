#include "KsMuxer.h"

#include "KsMuxPacket.h"
#include "KsPacketDeleter.h"

#include <QDebug>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/mem.h>
}

#include <cerrno>
#include <cstring>
#include <memory>

namespace KsFileModule {

namespace {

struct CodecContextDeleter
{
    void operator()(AVCodecContext *c) const { avcodec_free_context(&c); }
};
struct DictionaryDeleter
{
    void operator()(AVDictionary *d) const { av_dict_free(&d); }
};

} // namespace

KsMuxer::KsMuxer(const KsWriterParams &params)
    : m_params(params)
{ }

KsMuxer::~KsMuxer()
{
    close();
}

int KsMuxer::open(const std::string &url, const char *formatName, const std::map<std::string, std::string> &options)
{
    close();
    m_url = url;
    m_ioError = 0;
    if (avformat_alloc_output_context2(&m_ctx, nullptr, formatName, url.c_str()) < 0 || !m_ctx) {
        m_ctx = nullptr;
        qWarning() << "KsMuxer::open"
                   << "no output context for" << formatName;
        return NoContext;
    }
    // Stream set-up errors leave the stream with what it has; the header is still written.
    addStream(AudioStream);
    addStream(VideoStream);

    if (!(m_ctx->oformat->flags & AVFMT_NOFILE)) {
        const int opened = avio_open(&m_ctx->pb, url.c_str(), AVIO_FLAG_WRITE);
        if (opened < 0) {
            noteIoError(opened);
            qWarning() << "KsMuxer::open"
                       << "cannot open" << QString::fromStdString(url);
            freeContext();
            return OpenFailed;
        }
    }
    AVDictionary *dict = nullptr;
    for (const auto &option : options)
        av_dict_set(&dict, option.first.c_str(), option.second.c_str(), 0);
    const int rc = avformat_write_header(m_ctx, &dict);
    av_dict_free(&dict);
    if (rc < 0) {
        noteIoError(m_ctx->pb && m_ctx->pb->error < 0 ? m_ctx->pb->error : rc);
        qWarning() << "KsMuxer::open"
                   << "header failed:" << rc;
        freeContext();
        return HeaderFailed;
    }
    return 0;
}

int KsMuxer::addStream(int kind)
{
    AVStream *stream = avformat_new_stream(m_ctx, nullptr);
    if (!stream)
        return NoContext;
    stream->id = int(m_ctx->nb_streams) - 1;
    stream->time_base = AVRational { 1, 1000000 };
    if (kind == VideoStream)
        m_video = stream;
    else
        m_audio = stream;

    const AVCodecID id = AVCodecID(kind == VideoStream ? m_params.videoCodecId : m_params.audioCodecId);
    fillBasicParameters(kind, id, stream);
    const AVCodec *codec = avcodec_find_encoder(id);
    if (!codec)
        return NoEncoder;
    std::unique_ptr<AVCodecContext, CodecContextDeleter> c(avcodec_alloc_context3(codec));
    if (!c)
        return NoCodecContext;

    if (kind == VideoStream) {
        c->codec_id = id;
        c->bit_rate = m_params.videoBitRate;
        c->time_base = AVRational { m_params.frameRateDen, m_params.frameRateNum };
        c->width = m_params.width;
        c->height = m_params.height;
        c->gop_size = m_params.gopSize;
        c->pix_fmt = AVPixelFormat(m_params.pixelFormat);
    } else {
        c->codec_id = id;
        c->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_FLTP;
        c->bit_rate = m_params.audioBitRate;
        c->sample_rate = m_params.sampleRate;
        av_channel_layout_default(&c->ch_layout, m_params.channels);
    }
    if (m_ctx->oformat->flags & AVFMT_GLOBALHEADER)
        c->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // Opened only to learn the stream parameters; it never encodes.
    if (avcodec_open2(c.get(), codec, nullptr) < 0)
        return CodecOpenFailed;
    avcodec_parameters_from_context(stream->codecpar, c.get());
    if (kind == VideoStream) {
        // This encoder's SPS/PPS are not the stream's (other rate and GOP): the MP4 muxer
        // builds the sample description from the first key frame's own parameter sets.
        av_freep(&stream->codecpar->extradata);
        stream->codecpar->extradata_size = 0;
    }
    return 0;
}

// What the stream is known to carry without an encoder, so a header can still be written
// when the encoder cannot be opened (for instance an unknown pixel format).
void KsMuxer::fillBasicParameters(int kind, int codecId, AVStream *stream)
{
    AVCodecParameters *par = stream->codecpar;
    par->codec_id = AVCodecID(codecId);
    if (kind == VideoStream) {
        par->codec_type = AVMEDIA_TYPE_VIDEO;
        par->bit_rate = m_params.videoBitRate;
        par->width = m_params.width;
        par->height = m_params.height;
        par->format = m_params.pixelFormat >= 0 ? m_params.pixelFormat : AV_PIX_FMT_YUV420P;
    } else {
        par->codec_type = AVMEDIA_TYPE_AUDIO;
        par->bit_rate = m_params.audioBitRate;
        par->sample_rate = m_params.sampleRate;
        par->format = AV_SAMPLE_FMT_FLTP;
        av_channel_layout_uninit(&par->ch_layout);
        av_channel_layout_default(&par->ch_layout, m_params.channels);
        // AAC frames carry 1024 samples.
        par->frame_size = 1024;
    }
}

int KsMuxer::writeFrame(const KsMuxPacket &frame)
{
    if (!frame.data || frame.size < 1)
        return 1;
    AVStream *stream = frame.streamKind == VideoStream ? m_video : frame.streamKind == AudioStream ? m_audio : nullptr;
    if (!m_ctx || !stream || frame.timeBaseDen <= 0 || frame.timeBaseNum <= 0)
        return 0;
    std::unique_ptr<AVPacket, PacketDeleter> pkt(av_packet_alloc());
    if (!pkt || av_new_packet(pkt.get(), frame.size) < 0)
        return WriteFailed;
    std::memcpy(pkt->data, frame.data, size_t(frame.size));
    pkt->pts = frame.pts;
    pkt->dts = frame.dts;
    pkt->duration = frame.duration;
    pkt->flags = frame.flags;
    pkt->pos = -1;
    av_packet_rescale_ts(pkt.get(), AVRational { frame.timeBaseNum, frame.timeBaseDen }, stream->time_base);
    pkt->stream_index = stream->index;
    const int written = m_interleaved ? av_interleaved_write_frame(m_ctx, pkt.get()) : av_write_frame(m_ctx, pkt.get());
    if (written >= 0)
        return 0;
    // The file's own error stays set once a write failed; a packet the muxer merely refused
    // leaves it clear.
    if (m_ctx->pb && m_ctx->pb->error < 0)
        noteIoError(m_ctx->pb->error);
    return WriteFailed;
}

int KsMuxer::close()
{
    if (!m_ctx)
        return 0;
    int rc = av_write_trailer(m_ctx);
    if (m_ctx->pb && m_ctx->pb->error < 0)
        rc = m_ctx->pb->error;
    if (!(m_ctx->oformat->flags & AVFMT_NOFILE)) {
        // The last buffered bytes reach the file here: their failure counts as much as any.
        const int closed = avio_closep(&m_ctx->pb);
        if (rc >= 0 && closed < 0)
            rc = closed;
    }
    freeContext();
    if (rc < 0) {
        noteIoError(rc);
        qWarning() << "KsMuxer::close"
                   << "the file could not be finished:" << QString::fromStdString(m_url) << rc;
        return CloseFailed;
    }
    return 0;
}

void KsMuxer::flush()
{
    if (m_ctx && m_ctx->pb)
        avio_flush(m_ctx->pb);
}

int KsMuxer::flushFragment()
{
    if (!m_ctx)
        return 0;
    // The interleaving queue first: it holds packets by decoding stamp, and a fragment forced
    // out before the packets it holds reach the muxer would carry an initial index without
    // the picture's parameter sets.
    if (av_interleaved_write_frame(m_ctx, nullptr) >= 0 && av_write_frame(m_ctx, nullptr) >= 0)
        return 0;
    if (m_ctx->pb && m_ctx->pb->error < 0)
        noteIoError(m_ctx->pb->error);
    return WriteFailed;
}

void KsMuxer::noteIoError(int averror)
{
    if (m_ioError == 0)
        m_ioError = averror < 0 ? AVUNERROR(averror) : EIO;
}

void KsMuxer::freeContext()
{
    if (!m_ctx)
        return;
    if (!(m_ctx->oformat->flags & AVFMT_NOFILE))
        avio_closep(&m_ctx->pb);
    avformat_free_context(m_ctx);
    m_ctx = nullptr;
    m_audio = nullptr;
    m_video = nullptr;
}

} // namespace KsFileModule
