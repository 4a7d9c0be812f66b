#include "MediaDecoder.h"

#include "FfmpegHandles.h"

#include <QDebug>
#include <QFile>

#include <algorithm>
#include <limits>

namespace {

struct StreamDecoder
{
    int index = -1;
    CodecContextPtr ctx;
    AVRational timeBase { 0, 1 };
    bool drained = false;
};

QString ffmpegError(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    return QString::fromUtf8(text);
}

// Even sizes keep the chroma planes of a later YUV conversion whole.
QSize fitInto(const QSize &source, const QSize &limit)
{
    if (limit.isEmpty() || (source.width() <= limit.width() && source.height() <= limit.height()))
        return source;
    QSize scaled = source.scaled(limit, Qt::KeepAspectRatio);
    return QSize(std::max(2, scaled.width() & ~1), std::max(2, scaled.height() & ~1));
}

int openStream(AVFormatContext *fmt, AVMediaType type, StreamDecoder &out)
{
    const AVCodec *codec = nullptr;
    const int index = av_find_best_stream(fmt, type, -1, -1, &codec, 0);
    if (index < 0 || !codec)
        return index < 0 ? index : AVERROR_DECODER_NOT_FOUND;
    CodecContextPtr ctx(avcodec_alloc_context3(codec));
    if (!ctx)
        return AVERROR(ENOMEM);
    AVStream *stream = fmt->streams[index];
    int ret = avcodec_parameters_to_context(ctx.get(), stream->codecpar);
    if (ret < 0)
        return ret;
    ctx->pkt_timebase = stream->time_base;
    // Frame and slice threads: a 1080p stream decodes in real time with room to spare.
    ctx->thread_count = 0;
    ret = avcodec_open2(ctx.get(), codec, nullptr);
    if (ret < 0)
        return ret;
    out.index = index;
    out.timeBase = stream->time_base;
    out.ctx = std::move(ctx);
    out.drained = false;
    return 0;
}

} // namespace

struct MediaDecoder::Impl
{
    FormatContextPtr format;
    StreamDecoder video;
    StreamDecoder audio;
    PacketPtr packet;
    FramePtr frame;
    SwsContextPtr sws;
    SwrContextPtr swr;
    MediaInfo info;
    QSize maxVideoSize;
    int64_t startUs = 0;
    int64_t dropBeforeUs = std::numeric_limits<int64_t>::min();
    int64_t nextVideoUs = 0;
    int64_t nextAudioUs = 0;
    bool demuxEnded = false;

    int64_t toMediaUs(int64_t pts, AVRational timeBase) const
    {
        return av_rescale_q(pts, timeBase, AV_TIME_BASE_Q) - startUs;
    }
    int64_t videoFrameDurationUs(const AVFrame &f) const;
    int receive(StreamDecoder &stream, DecodedFrame &out);
    bool takeVideo(DecodedFrame &out);
    bool takeAudio(DecodedFrame &out);
    bool convertVideo(const AVFrame &f, DecodedFrame &out);
    bool convertAudio(const AVFrame &f, DecodedFrame &out);
    int feedOnePacket();
};

MediaDecoder::MediaDecoder()
    : d(std::make_unique<Impl>())
{ }

MediaDecoder::~MediaDecoder() = default;

int MediaDecoder::open(const QString &path, int streams)
{
    close();
    AVFormatContext *raw = nullptr;
    const QByteArray name = QFile::encodeName(path);
    int ret = avformat_open_input(&raw, name.constData(), nullptr, nullptr);
    if (ret < 0) {
        qWarning() << "MediaDecoder::open" << path << ffmpegError(ret);
        return ErrorOpen;
    }
    d->format.reset(raw);
    ret = avformat_find_stream_info(raw, nullptr);
    if (ret < 0) {
        qWarning() << "MediaDecoder::open" << path << "no stream info" << ffmpegError(ret);
        close();
        return ErrorOpen;
    }
    if (streams & VideoStream)
        openStream(raw, AVMEDIA_TYPE_VIDEO, d->video);
    if (streams & AudioStream)
        openStream(raw, AVMEDIA_TYPE_AUDIO, d->audio);
    if (!d->video.ctx && !d->audio.ctx) {
        qWarning() << "MediaDecoder::open" << path << "no decodable stream";
        close();
        return ErrorOpen;
    }
    d->packet.reset(av_packet_alloc());
    d->frame.reset(av_frame_alloc());
    if (!d->packet || !d->frame) {
        close();
        return ErrorOpen;
    }

    d->startUs = raw->start_time != AV_NOPTS_VALUE ? raw->start_time : 0;
    MediaInfo &info = d->info;
    info.durationUs = raw->duration != AV_NOPTS_VALUE ? raw->duration : 0;
    if (d->video.ctx) {
        info.hasVideo = true;
        info.width = d->video.ctx->width;
        info.height = d->video.ctx->height;
        const AVRational rate = av_guess_frame_rate(raw, raw->streams[d->video.index], nullptr);
        info.frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 25.0;
    }
    if (d->audio.ctx) {
        info.hasAudio = true;
        info.sampleRate = d->audio.ctx->sample_rate;
        info.channels = std::min(2, std::max(1, d->audio.ctx->ch_layout.nb_channels));
    }
    return Ok;
}

void MediaDecoder::close()
{
    const QSize maxVideoSize = d->maxVideoSize;
    d = std::make_unique<Impl>();
    d->maxVideoSize = maxVideoSize;
}

bool MediaDecoder::isOpen() const
{
    return bool(d->format);
}

const MediaInfo &MediaDecoder::info() const
{
    return d->info;
}

void MediaDecoder::setMaxVideoSize(const QSize &size)
{
    d->maxVideoSize = size;
}

int MediaDecoder::seek(int64_t targetUs)
{
    if (!isOpen())
        return ErrorNotOpen;
    targetUs = std::max<int64_t>(0, targetUs);
    const int ret = av_seek_frame(d->format.get(), -1, targetUs + d->startUs, AVSEEK_FLAG_BACKWARD);
    if (ret < 0) {
        qWarning() << "MediaDecoder::seek" << targetUs << ffmpegError(ret);
        return ErrorSeek;
    }
    for (StreamDecoder *s : { &d->video, &d->audio }) {
        if (s->ctx)
            avcodec_flush_buffers(s->ctx.get());
        s->drained = false;
    }
    d->demuxEnded = false;
    d->dropBeforeUs = targetUs;
    d->nextVideoUs = d->nextAudioUs = targetUs;
    return Ok;
}

int MediaDecoder::readFrame(DecodedFrame &out)
{
    if (!isOpen())
        return ErrorNotOpen;
    for (;;) {
        for (StreamDecoder *s : { &d->video, &d->audio }) {
            const int got = d->receive(*s, out);
            if (got != 0)
                return got > 0 ? Ok : ErrorDecode;
        }
        const bool videoDone = !d->video.ctx || d->video.drained;
        const bool audioDone = !d->audio.ctx || d->audio.drained;
        if (videoDone && audioDone)
            return EndOfMedia;
        const int fed = d->feedOnePacket();
        if (fed < 0)
            return ErrorDecode;
    }
}

// 1 with a kept frame in out, 0 when the decoder wants input (or is drained), -1 on error.
int MediaDecoder::Impl::receive(StreamDecoder &stream, DecodedFrame &out)
{
    if (!stream.ctx || stream.drained)
        return 0;
    for (;;) {
        const int ret = avcodec_receive_frame(stream.ctx.get(), frame.get());
        if (ret == AVERROR(EAGAIN)) {
            // After the flush packet a decoder owes no more input: it is done.
            if (demuxEnded)
                stream.drained = true;
            return 0;
        }
        if (ret == AVERROR_EOF) {
            stream.drained = true;
            return 0;
        }
        if (ret < 0) {
            qWarning() << "MediaDecoder::readFrame" << ffmpegError(ret);
            return -1;
        }
        const bool kept = &stream == &video ? takeVideo(out) : takeAudio(out);
        av_frame_unref(frame.get());
        if (kept)
            return 1;
    }
}

int MediaDecoder::Impl::feedOnePacket()
{
    if (demuxEnded)
        return 0;
    const int ret = av_read_frame(format.get(), packet.get());
    if (ret < 0) {
        if (ret != AVERROR_EOF && !(format->pb && avio_feof(format->pb)))
            qWarning() << "MediaDecoder::readFrame"
                       << "demux:" << ffmpegError(ret);
        // A read error ends the media like its end does: what was decoded still plays.
        demuxEnded = true;
        for (StreamDecoder *s : { &video, &audio }) {
            if (s->ctx)
                avcodec_send_packet(s->ctx.get(), nullptr);
        }
        return 0;
    }
    StreamDecoder *target = nullptr;
    if (video.ctx && packet->stream_index == video.index)
        target = &video;
    else if (audio.ctx && packet->stream_index == audio.index)
        target = &audio;
    if (target) {
        const int sent = avcodec_send_packet(target->ctx.get(), packet.get());
        // A damaged packet costs its frame, not the file.
        if (sent < 0 && sent != AVERROR(EAGAIN))
            qDebug() << "MediaDecoder::readFrame"
                     << "packet skipped:" << ffmpegError(sent);
    }
    av_packet_unref(packet.get());
    return 0;
}

int64_t MediaDecoder::Impl::videoFrameDurationUs(const AVFrame &f) const
{
#if LIBAVUTIL_VERSION_INT >= AV_VERSION_INT(57, 30, 100)
    const int64_t ticks = f.duration;
#else
    const int64_t ticks = f.pkt_duration;
#endif
    if (ticks > 0)
        return av_rescale_q(ticks, video.timeBase, AV_TIME_BASE_Q);
    return int64_t(1e6 / (info.frameRate > 0 ? info.frameRate : 25.0));
}

bool MediaDecoder::Impl::takeVideo(DecodedFrame &out)
{
    const AVFrame &f = *frame;
    const int64_t pts = f.best_effort_timestamp;
    const int64_t ptsUs = pts != AV_NOPTS_VALUE ? toMediaUs(pts, video.timeBase) : nextVideoUs;
    const int64_t durationUs = videoFrameDurationUs(f);
    nextVideoUs = ptsUs + durationUs;
    if (ptsUs + durationUs <= dropBeforeUs)
        return false;
    out.kind = DecodedFrame::Video;
    out.ptsUs = ptsUs;
    out.durationUs = durationUs;
    out.samples.clear();
    out.channels = out.sampleRate = 0;
    return convertVideo(f, out);
}

bool MediaDecoder::Impl::convertVideo(const AVFrame &f, DecodedFrame &out)
{
    const QSize target = fitInto(QSize(f.width, f.height), maxVideoSize);
    sws.reset(sws_getCachedContext(sws.release(), f.width, f.height, AVPixelFormat(f.format), target.width(),
        target.height(), AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!sws) {
        qWarning() << "MediaDecoder::readFrame"
                   << "no conversion from pixel format" << f.format;
        return false;
    }
    if (out.image.size() != target || out.image.format() != QImage::Format_RGB32 || !out.image.isDetached())
        out.image = QImage(target, QImage::Format_RGB32);
    uint8_t *planes[4] = { out.image.bits(), nullptr, nullptr, nullptr };
    int strides[4] = { int(out.image.bytesPerLine()), 0, 0, 0 };
    sws_scale(sws.get(), f.data, f.linesize, 0, f.height, planes, strides);
    return true;
}

bool MediaDecoder::Impl::takeAudio(DecodedFrame &out)
{
    const AVFrame &f = *frame;
    if (f.sample_rate <= 0 || f.nb_samples <= 0)
        return false;
    const int64_t pts = f.best_effort_timestamp;
    const int64_t ptsUs = pts != AV_NOPTS_VALUE ? toMediaUs(pts, audio.timeBase) : nextAudioUs;
    const int64_t durationUs = int64_t(f.nb_samples) * 1000000 / f.sample_rate;
    nextAudioUs = ptsUs + durationUs;
    if (ptsUs + durationUs <= dropBeforeUs)
        return false;
    out.kind = DecodedFrame::Audio;
    out.ptsUs = ptsUs;
    out.durationUs = durationUs;
    out.image = QImage();
    return convertAudio(f, out);
}

bool MediaDecoder::Impl::convertAudio(const AVFrame &f, DecodedFrame &out)
{
    const int outChannels = info.channels;
    if (!swr) {
        AVChannelLayout outLayout {};
        AVChannelLayout inLayout {};
        av_channel_layout_default(&outLayout, outChannels);
        // This FFmpeg takes the layouts by non-const pointer: hand it a copy of the frame's.
        av_channel_layout_copy(&inLayout, &f.ch_layout);
        SwrContext *raw = nullptr;
        int ret = swr_alloc_set_opts2(&raw, &outLayout, AV_SAMPLE_FMT_S16, f.sample_rate, &inLayout,
            AVSampleFormat(f.format), f.sample_rate, 0, nullptr);
        av_channel_layout_uninit(&inLayout);
        av_channel_layout_uninit(&outLayout);
        swr.reset(raw);
        if (ret >= 0)
            ret = swr_init(raw);
        if (ret < 0) {
            qWarning() << "MediaDecoder::readFrame"
                       << "no audio conversion:" << ffmpegError(ret);
            swr.reset();
            return false;
        }
    }
    const int capacity = swr_get_out_samples(swr.get(), f.nb_samples);
    out.samples.resize(size_t(std::max(0, capacity)) * size_t(outChannels));
    uint8_t *dst[1] = { reinterpret_cast<uint8_t *>(out.samples.data()) };
    const int converted
        = swr_convert(swr.get(), dst, capacity, const_cast<const uint8_t **>(f.extended_data), f.nb_samples);
    if (converted < 0) {
        qWarning() << "MediaDecoder::readFrame"
                   << "audio conversion:" << ffmpegError(converted);
        return false;
    }
    out.samples.resize(size_t(converted) * size_t(outChannels));
    out.channels = outChannels;
    out.sampleRate = f.sample_rate;
    return true;
}
