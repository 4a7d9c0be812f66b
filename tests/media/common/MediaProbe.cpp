/*
 * Reads a finished media file back so tests can compare recordings, with no state shared between
 * calls. probe demuxes every packet to count packets per stream and note each stream's codec name,
 * duration, extradata and first stamp. decode feeds each stream with a usable decoder its packets
 * and then a final flush, counting frames, the latest frame end per kind, and errors.
 * mediaInfoDurationMs asks MediaInfo for the container's general duration. A file that cannot be
 * opened or analysed gives a default result with opened left false, or -1.
 */
#include "SyntheticMedia.h"

#include "FfmpegHandles.h"

#include <MediaInfo/MediaInfo.h>
#include <QString>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <memory>
#include <vector>

namespace MediaProbe {

// Matches on the FFmpeg codec name, such as "aac" or "h264", and returns the first such stream, or
// null if none matches.
const Stream *File::find(const char *codec) const
{
    for (const Stream &s : streams)
        if (s.codec == codec)
            return &s;
    return nullptr;
}

File probe(const std::string &path)
{
    File file;
    AVFormatContext *raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0)
        return file;
    // The deleter closes the input on every return path below, including the early one after a
    // failed stream analysis.
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext *)> ctx(
        raw, [](AVFormatContext *c) { avformat_close_input(&c); });
    if (avformat_find_stream_info(ctx.get(), nullptr) < 0)
        return file;
    file.opened = true;
    // The container duration is in AV_TIME_BASE units; zero or an unknown value is reported as 0
    // seconds.
    file.seconds = ctx->duration > 0 ? double(ctx->duration) / AV_TIME_BASE : 0;
    for (unsigned i = 0; i < ctx->nb_streams; ++i) {
        const AVStream *st = ctx->streams[i];
        Stream s;
        s.codec = avcodec_get_name(st->codecpar->codec_id);
        s.seconds = st->duration > 0 ? double(st->duration) * av_q2d(st->time_base) : 0;
        if (st->codecpar->extradata_size > 0)
            s.extradata.assign(st->codecpar->extradata, st->codecpar->extradata + st->codecpar->extradata_size);
        file.streams.push_back(s);
    }
    AVPacket *pkt = av_packet_alloc();
    while (av_read_frame(ctx.get(), pkt) == 0) {
        // Packets whose stream index lies outside the streams listed above are read and dropped.
        if (pkt->stream_index >= 0 && size_t(pkt->stream_index) < file.streams.size()) {
            Stream &s = file.streams[size_t(pkt->stream_index)];
            // The stamp comes from the first packet in read order, not the lowest stamp; a first
            // packet without a pts leaves firstStamp unset for good. An AAC packet at -1024 in a
            // 1/44100 base gives about -0.0232 s.
            if (s.packets++ == 0 && pkt->pts != AV_NOPTS_VALUE)
                s.firstStamp = double(pkt->pts) * av_q2d(ctx->streams[pkt->stream_index]->time_base);
        }
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    return file;
}

Decoded decode(const std::string &path)
{
    Decoded d;
    AVFormatContext *raw = nullptr;
    if (avformat_open_input(&raw, path.c_str(), nullptr, nullptr) < 0)
        return d;
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext *)> ctx(
        raw, [](AVFormatContext *c) { avformat_close_input(&c); });
    if (avformat_find_stream_info(ctx.get(), nullptr) < 0)
        return d;
    d.opened = true;
    std::vector<CodecContextPtr> codecs(ctx->nb_streams);
    for (unsigned i = 0; i < ctx->nb_streams; ++i) {
        const AVCodecParameters *par = ctx->streams[i]->codecpar;
        const AVCodec *codec = avcodec_find_decoder(par->codec_id);
        if (!codec)
            continue;
        codecs[i].reset(avcodec_alloc_context3(codec));
        // A decoder that cannot be configured or opened is dropped, so its stream's packets are
        // skipped below.
        if (avcodec_parameters_to_context(codecs[i].get(), par) < 0
            || avcodec_open2(codecs[i].get(), codec, nullptr) < 0)
            codecs[i].reset();
    }
    AVPacket *pkt = av_packet_alloc();
    AVFrame *frame = av_frame_alloc();
    auto drain = [&](unsigned index) {
        AVCodecContext *c = codecs[index].get();
        const AVStream *st = ctx->streams[index];
        // Ends are measured from the stream's start time, so a stream that starts late still ends
        // at its own length.
        const double start = st->start_time == AV_NOPTS_VALUE ? 0 : double(st->start_time);
        int rc;
        while ((rc = avcodec_receive_frame(c, frame)) == 0) {
            // A frame stamped 199 with duration 1, start 0 and a 1/25 s time base ends at 200/25 =
            // 8 s.
            const double end
                = (double(frame->best_effort_timestamp) - start + double(frame->pkt_duration)) * av_q2d(st->time_base);
            if (c->codec_type == AVMEDIA_TYPE_VIDEO) {
                ++d.videoFrames;
                d.videoEnd = std::max(d.videoEnd, end);
            } else if (c->codec_type == AVMEDIA_TYPE_AUDIO) {
                ++d.audioFrames;
                d.audioEnd = std::max(d.audioEnd, end);
            }
            if (frame->decode_error_flags != 0)
                ++d.errors;
            av_frame_unref(frame);
        }
        // EAGAIN means the decoder wants more input and EOF follows the flush; any other code
        // counts as an error.
        if (rc != AVERROR(EAGAIN) && rc != AVERROR_EOF)
            ++d.errors;
    };
    int rc;
    while ((rc = av_read_frame(ctx.get(), pkt)) == 0) {
        const unsigned index = unsigned(pkt->stream_index);
        if (index < codecs.size() && codecs[index]) {
            if (avcodec_send_packet(codecs[index].get(), pkt) < 0)
                ++d.errors;
            drain(index);
        }
        av_packet_unref(pkt);
    }
    // Reading normally stops at EOF; any other stop counts as an error.
    if (rc != AVERROR_EOF)
        ++d.errors;
    for (unsigned i = 0; i < codecs.size(); ++i) {
        if (codecs[i]) {
            // A null packet starts draining, so frames the decoder still holds, such as reordered
            // pictures, come out and are counted.
            avcodec_send_packet(codecs[i].get(), nullptr);
            drain(i);
        }
    }
    av_frame_free(&frame);
    av_packet_free(&pkt);
    return d;
}

int64_t mediaInfoDurationMs(const std::string &path)
{
    MediaInfoLib::MediaInfo info;
    // MediaInfo reports a failed open as 0.
    if (info.Open(QString::fromStdString(path).toStdWString()) == 0)
        return -1;
    const std::wstring text = info.Get(MediaInfoLib::Stream_General, 0, L"Duration");
    info.Close();
    bool ok = false;
    const double ms = QString::fromStdWString(text).toDouble(&ok);
    // The duration text is parsed as milliseconds and truncated; text that is not a number gives
    // -1.
    return ok ? int64_t(ms) : -1;
}

} // namespace MediaProbe
