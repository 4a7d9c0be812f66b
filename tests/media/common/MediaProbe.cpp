#include "SyntheticMedia.h"

#include <MediaInfo/MediaInfo.h>
#include <QString>

extern "C" {
#include <libavformat/avformat.h>
}

#include <memory>

namespace MediaProbe {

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
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext *)> ctx(
        raw, [](AVFormatContext *c) { avformat_close_input(&c); });
    if (avformat_find_stream_info(ctx.get(), nullptr) < 0)
        return file;
    file.opened = true;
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
        if (pkt->stream_index >= 0 && size_t(pkt->stream_index) < file.streams.size())
            ++file.streams[size_t(pkt->stream_index)].packets;
        av_packet_unref(pkt);
    }
    av_packet_free(&pkt);
    return file;
}

int64_t mediaInfoDurationMs(const std::string &path)
{
    MediaInfoLib::MediaInfo info;
    if (info.Open(QString::fromStdString(path).toStdWString()) == 0)
        return -1;
    const std::wstring text = info.Get(MediaInfoLib::Stream_General, 0, L"Duration");
    info.Close();
    bool ok = false;
    const double ms = QString::fromStdWString(text).toDouble(&ok);
    return ok ? int64_t(ms) : -1;
}

} // namespace MediaProbe
