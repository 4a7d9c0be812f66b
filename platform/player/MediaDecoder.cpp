/*
 * Opens a media file with FFmpeg and turns its best video and audio streams into DecodedFrame
 * values: either converted (RGB32 images, 16-bit interleaved samples) or as reference-counted
 * native frames. readFrame pulls from the two codec contexts in turn; when both want input, it
 * demuxes one more packet into the stream that packet belongs to. A read failure or the end of
 * input sends the flush packet to both decoders, so frames still inside them come out. seek moves
 * the container and sets a drop threshold so that frames ending at or before the target are
 * skipped, and seekKeyFrame clears that threshold. All per-file state lives in Impl, which close
 * replaces whole while carrying the caller's DecoderSettings over.
 */
#include "MediaDecoder.h"

#include "FfmpegHandles.h"

#include <QDebug>
#include <QFile>

#include <sys/stat.h>

#include <algorithm>
#include <limits>

namespace {

// One opened stream: its index in the container, its codec context and its time base.
struct StreamDecoder
{
    int index = -1;
    CodecContextPtr ctx;
    AVRational timeBase { 0, 1 };
    // Set once the decoder has given everything it will give; receive then returns 0 at once, and
    // seek clears it.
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
    // 1920×1080 into a 500×500 limit scales to 500×281, and clearing the low bit gives 500×280.
    // The 2-pixel floor keeps a very thin picture from shrinking to nothing.
    return QSize(std::max(2, scaled.width() & ~1), std::max(2, scaled.height() & ~1));
}

// Returns 0 with out filled, or a negative FFmpeg error with out untouched. open ignores the value
// and checks out.ctx instead, so a missing stream of one kind does not stop the other.
int openStream(AVFormatContext *fmt, AVMediaType type, StreamDecoder &out, int threads)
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
    // The decoder needs the packets' time base to give frames a correct best_effort_timestamp.
    ctx->pkt_timebase = stream->time_base;
    // Frame and slice threads (0: as many as cores): a 1080p stream decodes in real time with
    // room to spare.
    ctx->thread_count = threads;
    ret = avcodec_open2(ctx.get(), codec, nullptr);
    if (ret < 0)
        return ret;
    out.index = index;
    out.timeBase = stream->time_base;
    out.ctx = std::move(ctx);
    out.drained = false;
    return 0;
}

bool isRegularFile(const QByteArray &name)
{
    struct stat info {};
    return ::stat(name.constData(), &info) == 0 && S_ISREG(info.st_mode);
}

// Prefers the stream's own duration, rescaled to microseconds, and falls back to the container's;
// 0 when neither is known.
int64_t streamDurationUs(const AVFormatContext *fmt, int index)
{
    if (index >= 0) {
        const AVStream *stream = fmt->streams[index];
        if (stream->duration != AV_NOPTS_VALUE && stream->duration > 0)
            return av_rescale_q(stream->duration, stream->time_base, AV_TIME_BASE_Q);
    }
    return fmt->duration != AV_NOPTS_VALUE ? fmt->duration : 0;
}

void freeFrame(AVFrame *frame)
{
    av_frame_free(&frame);
}

// The deleter frees the frame and its buffer references when the last owner lets go; a null frame
// stays a null pointer.
std::shared_ptr<AVFrame> shareFrame(AVFrame *frame)
{
    return frame ? std::shared_ptr<AVFrame>(frame, freeFrame) : nullptr;
}

} // namespace

// What the caller chose; kept across close and open.
struct DecoderSettings
{
    QSize maxVideoSize;
    bool nativeVideo = false;
    int videoPixelFormat = -1;
    int videoWidth = -1;
    int videoHeight = -1;
    bool nativeAudio = false;
    // Audio format used until setNativeAudioOutput changes it.
    int audioChannels = 2;
    int audioRate = 48000;
    int audioFormat = AV_SAMPLE_FMT_S16;
};

// Everything tied to one open file. close throws it away and only settings survive.
struct MediaDecoder::Impl
{
    DecoderSettings settings;
    std::function<bool()> interrupt;
    SwsContextPtr nativeSws;
    FormatContextPtr format;
    StreamDecoder video;
    StreamDecoder audio;
    PacketPtr packet;
    FramePtr frame;
    // sws and swr are made on the first frame and reused while its format stays the same.
    SwsContextPtr sws;
    SwrContextPtr swr;
    MediaInfo info;
    int64_t startUs = 0;
    // The minimum value means no frame is dropped; seek sets a real threshold.
    int64_t dropBeforeUs = std::numeric_limits<int64_t>::min();
    // Where the next frame of each kind should start; used as its time when a frame has no
    // timestamp.
    int64_t nextVideoUs = 0;
    int64_t nextAudioUs = 0;
    bool demuxEnded = false;

    int64_t toMediaUs(int64_t pts, AVRational timeBase) const
    {
        // With a time base of 1/90000, pts 180000 and startUs 0, this gives 2,000,000 µs; a
        // container that starts late is shifted to 0.
        return av_rescale_q(pts, timeBase, AV_TIME_BASE_Q) - startUs;
    }
    int64_t videoFrameDurationUs(const AVFrame &f) const;
    int receive(StreamDecoder &stream, DecodedFrame &out);
    bool takeVideo(DecodedFrame &out);
    bool takeAudio(DecodedFrame &out);
    bool convertVideo(const AVFrame &f, DecodedFrame &out);
    bool convertAudio(const AVFrame &f, DecodedFrame &out);
    bool convertAudioNative(const AVFrame &f, DecodedFrame &out);
    bool makeSwr(const AVFrame &f, const AVChannelLayout &outLayout, AVSampleFormat outFormat, int outRate);
    QSize nativeVideoSize(int width, int height) const;
    int feedOnePacket();

    // FFmpeg polls this during blocking I/O; a nonzero return aborts the operation in progress.
    static int onInterrupt(void *opaque)
    {
        const Impl *self = static_cast<const Impl *>(opaque);
        return self->interrupt && self->interrupt() ? 1 : 0;
    }
};

MediaDecoder::MediaDecoder()
    : d(std::make_unique<Impl>())
{ }

MediaDecoder::~MediaDecoder() = default;

int MediaDecoder::open(const QString &path, int streams)
{
    return open(path, streams, OpenOptions());
}

int MediaDecoder::open(const QString &path, int streams, const OpenOptions &options)
{
    // A decoder reused for a second file starts from a clean Impl.
    close();
    const QByteArray name = QFile::encodeName(path);
    if (options.regularFileOnly && !isRegularFile(name)) {
        qWarning() << "MediaDecoder::open" << path << "is not a regular file";
        return ErrorOpen;
    }
    AVFormatContext *raw = avformat_alloc_context();
    if (!raw)
        return ErrorOpen;
    d->interrupt = options.interrupt;
    raw->interrupt_callback.callback = &Impl::onInterrupt;
    raw->interrupt_callback.opaque = d.get();
    AVDictionary *dict = nullptr;
    // Besides the stat check, the whitelist keeps the demuxer from opening other protocols, for
    // example from inside a playlist.
    if (options.regularFileOnly)
        av_dict_set(&dict, "protocol_whitelist", "file", 0);
    if (options.probeSizeBytes > 0)
        av_dict_set_int(&dict, "probesize", options.probeSizeBytes, 0);
    if (options.analyzeDurationUs > 0)
        av_dict_set_int(&dict, "analyzeduration", options.analyzeDurationUs, 0);
    // On failure FFmpeg frees the context and sets raw to null.
    int ret = avformat_open_input(&raw, name.constData(), nullptr, &dict);
    av_dict_free(&dict);
    if (ret < 0) {
        qWarning() << "MediaDecoder::open" << path << ffmpegError(ret);
        return ErrorOpen;
    }
    // From here on Impl owns the context, so every later failure path can rely on close() to free
    // it.
    d->format.reset(raw);
    ret = avformat_find_stream_info(raw, nullptr);
    if (ret < 0) {
        qWarning() << "MediaDecoder::open" << path << "no stream info" << ffmpegError(ret);
        close();
        return ErrorOpen;
    }
    if (streams & VideoStream)
        openStream(raw, AVMEDIA_TYPE_VIDEO, d->video, options.decoderThreads);
    if (streams & AudioStream)
        openStream(raw, AVMEDIA_TYPE_AUDIO, d->audio, options.decoderThreads);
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
        // When FFmpeg can guess no rate, 25 fps is used; it also sets the fallback frame duration.
        info.frameRate = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 25.0;
        info.videoDurationUs = streamDurationUs(raw, d->video.index);
    }
    if (d->audio.ctx) {
        info.hasAudio = true;
        info.sampleRate = d->audio.ctx->sample_rate;
        // The converted output has at most two channels: a 6-channel source reports channels 2 and
        // sourceChannels 6.
        info.channels = std::min(2, std::max(1, d->audio.ctx->ch_layout.nb_channels));
        info.sourceChannels = d->audio.ctx->ch_layout.nb_channels;
        info.bitsPerSample = av_get_bytes_per_sample(d->audio.ctx->sample_fmt) * 8;
        info.audioDurationUs = streamDurationUs(raw, d->audio.index);
    }
    return Ok;
}

void MediaDecoder::close()
{
    // Settings are copied out before Impl is replaced so that the caller's choices outlive the
    // file.
    const DecoderSettings settings = d->settings;
    d = std::make_unique<Impl>();
    d->settings = settings;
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
    d->settings.maxVideoSize = size;
}

void MediaDecoder::setNativeVideoOutput(int pixelFormat, int width, int height)
{
    d->settings.nativeVideo = true;
    d->settings.videoPixelFormat = pixelFormat;
    d->settings.videoWidth = width;
    d->settings.videoHeight = height;
}

void MediaDecoder::setNativeAudioOutput(int channels, int sampleRate, int sampleFormat)
{
    d->settings.nativeAudio = true;
    // Channels and rate are kept at 1 or more, so later divisions by the rate cannot divide by
    // zero.
    d->settings.audioChannels = std::max(1, channels);
    d->settings.audioRate = std::max(1, sampleRate);
    // A planar format becomes its packed form, for example FLTP becomes FLT; a format with no
    // packed form falls back to S16.
    const AVSampleFormat format = av_get_packed_sample_fmt(AVSampleFormat(sampleFormat));
    d->settings.audioFormat = format == AV_SAMPLE_FMT_NONE ? AV_SAMPLE_FMT_S16 : format;
    // A new output format needs a new converter.
    d->swr.reset();
}

// A size set on one side only keeps the source's aspect ratio, rounded up to an even number:
// 1920×1080 with height 720 gives 1920×720/1080 + 1 = 1281, then 1280.
QSize MediaDecoder::Impl::nativeVideoSize(int width, int height) const
{
    const int w = settings.videoWidth, h = settings.videoHeight;
    if (w > 0 && h > 0)
        return QSize(w, h);
    if (h > 0 && height > 0)
        return QSize(std::max(2, int(int64_t(width) * h / height + 1) & ~1), h);
    if (w > 0 && width > 0)
        return QSize(w, std::max(2, int(int64_t(height) * w / width + 1) & ~1));
    return QSize(width, height);
}

int MediaDecoder::toVideoOutput(DecodedFrame &frame)
{
    // Only native video frames can be converted here; anything else is refused.
    if (!frame.native || frame.kind != DecodedFrame::Video)
        return ErrorNotOpen;
    const AVFrame &f = *frame.native;
    const QSize size = d->nativeVideoSize(f.width, f.height);
    const int pixelFormat = d->settings.videoPixelFormat >= 0 ? d->settings.videoPixelFormat : f.format;
    // When format and size already match, the decoded frame is left as it is and nothing is
    // copied.
    if (pixelFormat == f.format && size == QSize(f.width, f.height))
        return Ok;
    // sws_getCachedContext returns the same context while the parameters stay the same, so
    // conversion of a steady stream is set up only once.
    d->nativeSws.reset(sws_getCachedContext(d->nativeSws.release(), f.width, f.height, AVPixelFormat(f.format),
        size.width(), size.height(), AVPixelFormat(pixelFormat), SWS_BILINEAR, nullptr, nullptr, nullptr));
    std::shared_ptr<AVFrame> converted = shareFrame(av_frame_alloc());
    if (!d->nativeSws || !converted)
        return ErrorDecode;
    converted->format = pixelFormat;
    converted->width = size.width();
    converted->height = size.height();
    if (av_frame_get_buffer(converted.get(), 0) < 0)
        return ErrorDecode;
    // The converted frame keeps the source's timestamps and other properties.
    av_frame_copy_props(converted.get(), &f);
    sws_scale(d->nativeSws.get(), f.data, f.linesize, 0, f.height, converted->data, converted->linesize);
    frame.native = std::move(converted);
    return Ok;
}

int MediaDecoder::seekKeyFrame(int64_t targetUs)
{
    const int ret = seek(targetUs);
    // Clearing the threshold after the seek lets the frames between the key frame and the target
    // come out as well.
    d->dropBeforeUs = std::numeric_limits<int64_t>::min();
    return ret;
}

int MediaDecoder::seek(int64_t targetUs)
{
    if (!isOpen())
        return ErrorNotOpen;
    targetUs = std::max<int64_t>(0, targetUs);
    // Stream -1 takes AV_TIME_BASE units, so the container's start time is added back; BACKWARD
    // lands on a key frame at or before the target.
    const int ret = av_seek_frame(d->format.get(), -1, targetUs + d->startUs, AVSEEK_FLAG_BACKWARD);
    if (ret < 0) {
        qWarning() << "MediaDecoder::seek" << targetUs << ffmpegError(ret);
        return ErrorSeek;
    }
    // The decoders still hold frames from the old position, so they are flushed and may be drained
    // again.
    for (StreamDecoder *s : { &d->video, &d->audio }) {
        if (s->ctx)
            avcodec_flush_buffers(s->ctx.get());
        s->drained = false;
    }
    d->demuxEnded = false;
    // Resampled sound starts afresh: no tail of the old position leaks into the new one.
    if (d->settings.nativeAudio)
        d->swr.reset();
    d->dropBeforeUs = targetUs;
    // These stand as the times of frames that arrive without a timestamp right after the seek.
    d->nextVideoUs = d->nextAudioUs = targetUs;
    return Ok;
}

int MediaDecoder::readFrame(DecodedFrame &out)
{
    if (!isOpen())
        return ErrorNotOpen;
    for (;;) {
        // Video is tried before audio, so when both decoders have a frame ready, the picture comes
        // first.
        for (StreamDecoder *s : { &d->video, &d->audio }) {
            const int got = d->receive(*s, out);
            if (got != 0)
                return got > 0 ? Ok : ErrorDecode;
        }
        const bool videoDone = !d->video.ctx || d->video.drained;
        const bool audioDone = !d->audio.ctx || d->audio.drained;
        if (videoDone && audioDone)
            return EndOfMedia;
        // Only one packet is fed before asking the decoders again, so output leaves as soon as it
        // exists.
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
        // Before the end of input, EAGAIN just means the decoder needs another packet.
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
        // A frame that is dropped or fails to convert is released, and the loop asks the decoder
        // for the next one.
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
        // The end of the file is normal and is not logged; any other read error is logged but
        // still treated as the end.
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
    // Packets of streams that were not opened are only released.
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
    // The packet is released every time so the same AVPacket can be reused for the next read.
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
    // With no duration on the frame, one frame interval is used: 25 fps gives 40,000 µs, and 29.97
    // gives 33,366 µs after truncation.
    return int64_t(1e6 / (info.frameRate > 0 ? info.frameRate : 25.0));
}

bool MediaDecoder::Impl::takeVideo(DecodedFrame &out)
{
    const AVFrame &f = *frame;
    const int64_t pts = f.best_effort_timestamp;
    const int64_t ptsUs = pts != AV_NOPTS_VALUE ? toMediaUs(pts, video.timeBase) : nextVideoUs;
    const int64_t durationUs = videoFrameDurationUs(f);
    // This is advanced even for dropped frames, so a later frame without a timestamp still gets a
    // sensible time.
    nextVideoUs = ptsUs + durationUs;
    // A frame that ends exactly at the threshold is dropped: pts 960,000 plus 40,000 against a
    // target of 1,000,000.
    if (ptsUs + durationUs <= dropBeforeUs)
        return false;
    out.kind = DecodedFrame::Video;
    out.ptsUs = ptsUs;
    out.durationUs = durationUs;
    // out may be a reused audio frame, so its audio fields are cleared.
    out.samples.clear();
    out.channels = out.sampleRate = 0;
    out.keyFrame = f.key_frame != 0;
    if (settings.nativeVideo) {
        out.image = QImage();
        // av_frame_clone adds a reference to the decoded buffers instead of copying pixels, which
        // lets Impl's own frame be unreffed right after.
        out.native = shareFrame(av_frame_clone(&f));
        return bool(out.native);
    }
    out.native.reset();
    return convertVideo(f, out);
}

bool MediaDecoder::Impl::convertVideo(const AVFrame &f, DecodedFrame &out)
{
    const QSize target = fitInto(QSize(f.width, f.height), settings.maxVideoSize);
    sws.reset(sws_getCachedContext(sws.release(), f.width, f.height, AVPixelFormat(f.format), target.width(),
        target.height(), AV_PIX_FMT_RGB32, SWS_BILINEAR, nullptr, nullptr, nullptr));
    if (!sws) {
        qWarning() << "MediaDecoder::readFrame"
                   << "no conversion from pixel format" << f.format;
        return false;
    }
    // The caller's image buffer is reused when it matches and is not shared; writing into a shared
    // QImage would change another copy of it.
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
    // 1024 samples at 48,000 Hz last 1024 × 1,000,000 / 48,000 = 21,333 µs, truncated.
    const int64_t durationUs = int64_t(f.nb_samples) * 1000000 / f.sample_rate;
    nextAudioUs = ptsUs + durationUs;
    if (ptsUs + durationUs <= dropBeforeUs)
        return false;
    out.kind = DecodedFrame::Audio;
    out.ptsUs = ptsUs;
    out.durationUs = durationUs;
    out.image = QImage();
    // Every audio frame can be decoded on its own, so each one counts as a key frame.
    out.keyFrame = true;
    if (settings.nativeAudio)
        return convertAudioNative(f, out);
    out.native.reset();
    return convertAudio(f, out);
}

bool MediaDecoder::Impl::makeSwr(
    const AVFrame &f, const AVChannelLayout &outLayout, AVSampleFormat outFormat, int outRate)
{
    AVChannelLayout inLayout {};
    // This FFmpeg takes the layouts by non-const pointer: hand it copies.
    AVChannelLayout outCopy {};
    av_channel_layout_copy(&inLayout, &f.ch_layout);
    av_channel_layout_copy(&outCopy, &outLayout);
    SwrContext *raw = nullptr;
    int ret = swr_alloc_set_opts2(
        &raw, &outCopy, outFormat, outRate, &inLayout, AVSampleFormat(f.format), f.sample_rate, 0, nullptr);
    av_channel_layout_uninit(&inLayout);
    av_channel_layout_uninit(&outCopy);
    // The context is handed to swr first, so a failing swr_init still frees it through reset.
    swr.reset(raw);
    if (ret >= 0)
        ret = swr_init(raw);
    if (ret < 0) {
        qWarning() << "MediaDecoder::readFrame"
                   << "no audio conversion:" << ffmpegError(ret);
        swr.reset();
        return false;
    }
    return true;
}

bool MediaDecoder::Impl::convertAudioNative(const AVFrame &f, DecodedFrame &out)
{
    AVChannelLayout outLayout {};
    av_channel_layout_default(&outLayout, settings.audioChannels);
    if (!swr && !makeSwr(f, outLayout, AVSampleFormat(settings.audioFormat), settings.audioRate)) {
        av_channel_layout_uninit(&outLayout);
        return false;
    }
    // Samples still inside the converter belong before this frame's first one.
    const int64_t delayUs = swr_get_delay(swr.get(), 1000000);
    std::shared_ptr<AVFrame> converted = shareFrame(av_frame_alloc());
    if (!converted) {
        av_channel_layout_uninit(&outLayout);
        return false;
    }
    converted->format = settings.audioFormat;
    converted->sample_rate = settings.audioRate;
    av_channel_layout_copy(&converted->ch_layout, &outLayout);
    av_channel_layout_uninit(&outLayout);
    // swr_get_out_samples gives an upper bound. When it is 0, no buffer is made and an empty frame
    // is still returned as kept.
    converted->nb_samples = swr_get_out_samples(swr.get(), f.nb_samples);
    if (converted->nb_samples <= 0) {
        converted->nb_samples = 0;
    } else if (av_frame_get_buffer(converted.get(), 0) < 0) {
        return false;
    }
    const int got = converted->nb_samples > 0
        ? swr_convert(swr.get(), converted->data, converted->nb_samples,
            const_cast<const uint8_t **>(f.extended_data), f.nb_samples)
        : 0;
    if (got < 0) {
        qWarning() << "MediaDecoder::readFrame"
                   << "audio conversion:" << ffmpegError(got);
        return false;
    }
    converted->nb_samples = got;
    out.ptsUs -= delayUs;
    // The duration follows the samples actually produced at the output rate; 1024 samples at
    // 48,000 Hz give 21,333 µs.
    out.durationUs = int64_t(got) * 1000000 / settings.audioRate;
    out.samples.clear();
    out.channels = settings.audioChannels;
    out.sampleRate = settings.audioRate;
    out.native = std::move(converted);
    return true;
}

bool MediaDecoder::Impl::convertAudio(const AVFrame &f, DecodedFrame &out)
{
    // This path resamples neither the rate nor the sample format beyond S16: the channels become
    // info.channels (1 or 2) and the rate stays the source's.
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
    // The buffer is sized for the upper bound, for example 1024 stereo frames as 2048 int16
    // values, and then cut down to what was converted.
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
    // The rate is copied from the frame, since this converter keeps the input rate.
    out.sampleRate = f.sample_rate;
    return true;
}
