/*
 * Turns a recording back into the packets its encoders produced, with H.264 in Annex-B form and
 * AAC as read, then times the MP4 writer on them. Each packet set goes through the plain writer
 * and the fragmented writer three times, and the lowest thread CPU is kept for each. Next, one
 * long file of each kind is written by repeating the packets with shifted timestamps. Before the
 * fragmented writer stops, its file is copied to stand in for a crashed recording. That copy is
 * repaired by KsMp4Finisher and timed against an ffmpeg stream-copy remux of the finished
 * fragmented file. ok needs both the repair and the remux to succeed.
 */
#include "WriterFigures.h"

#include "IKsMediaPacket.h"
#include "KsMp4Creater.h"
#include "KsMp4Finisher.h"
#include "KsWriterConfig.h"
#include "SyntheticMedia.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

extern "C" {
#include <libavcodec/bsf.h>
#include <libavformat/avformat.h>
}

#include <ctime>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Lets unique_ptr hand packets back through release() instead of delete.
struct Releaser
{
    void operator()(IKsMediaPacket *p) const { p->release(); }
};

// Counts only the calling thread's CPU time, in seconds.
double threadCpu()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The recording's packets as the encoders hand them to the writer: Annex-B pictures, raw AAC.
std::vector<SyntheticMedia::Unit> readUnits(const QString &path, double &seconds)
{
    std::vector<SyntheticMedia::Unit> units;
    AVFormatContext *raw = nullptr;
    if (avformat_open_input(&raw, path.toUtf8().constData(), nullptr, nullptr) < 0)
        return units;
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext *)> ctx(
        raw, [](AVFormatContext *c) { avformat_close_input(&c); });
    if (avformat_find_stream_info(ctx.get(), nullptr) < 0)
        return units;
    const int video = av_find_best_stream(ctx.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    AVBSFContext *rawBsf = nullptr;
    // Without a video stream nothing is returned, so measure stops with ok false.
    if (video < 0 || av_bsf_alloc(av_bsf_get_by_name("h264_mp4toannexb"), &rawBsf) < 0)
        return units;
    std::unique_ptr<AVBSFContext, void (*)(AVBSFContext *)> bsf(rawBsf, [](AVBSFContext *b) { av_bsf_free(&b); });
    // The filter takes its input parameters from the stream, extradata included, so it can put the
    // parameter sets in front of key frames in Annex-B form.
    avcodec_parameters_copy(bsf->par_in, ctx->streams[video]->codecpar);
    bsf->time_base_in = ctx->streams[video]->time_base;
    if (av_bsf_init(bsf.get()) < 0)
        return units;
    std::unique_ptr<AVPacket, void (*)(AVPacket *)> pkt(av_packet_alloc(), [](AVPacket *p) { av_packet_free(&p); });
    const AVCodecParameters *v = ctx->streams[video]->codecpar;
    auto add = [&](const AVPacket &p, bool isVideo) {
        const AVStream *st = ctx->streams[p.stream_index];
        SyntheticMedia::Unit u;
        u.video = isVideo;
        u.key = isVideo && (p.flags & AV_PKT_FLAG_KEY);
        u.pts = p.pts;
        u.dts = p.dts;
        u.timeBaseDen = st->time_base.den;
        // Rate is fixed at 25/1 for every unit, whatever the file declares.
        u.rateNum = 25;
        u.rateDen = 1;
        u.width = v->width;
        u.height = v->height;
        u.data.assign(p.data, p.data + p.size);
        // seconds only grows, to the end of the latest packet; example: pts 5960 with duration 40
        // in a 1/1000 base gives 6.0 s.
        seconds = std::max(seconds, double(p.pts + p.duration) * av_q2d(st->time_base));
        units.push_back(std::move(u));
    };
    while (av_read_frame(ctx.get(), pkt.get()) == 0) {
        if (pkt->stream_index == video) {
            if (av_bsf_send_packet(bsf.get(), pkt.get()) == 0) {
                while (av_bsf_receive_packet(bsf.get(), pkt.get()) == 0) {
                    add(*pkt, true);
                    av_packet_unref(pkt.get());
                }
            }
        } else if (ctx->streams[pkt->stream_index]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
            add(*pkt, false);
        }
        // Each packet from av_read_frame is unreferenced, whether it was filtered, added or
        // skipped.
        av_packet_unref(pkt.get());
    }
    return units;
}

// Writes the units `repeats` times one after the other; returns the writer's CPU seconds
// on this thread, and the stop's wall time. beforeStop runs with the file as a crash leaves it.
double writeAll(const std::vector<SyntheticMedia::Unit> &units, double span, int repeats, bool fragmented,
    const std::string &path, double &stopSeconds, const std::function<void()> &beforeStop = {})
{
    KsFileModule::KsWriterConfig config;
    config.path = path;
    config.fragmented = fragmented;
    // An empty unit list configures a 0x0 picture.
    config.params.width = units.empty() ? 0 : units.front().width;
    config.params.height = units.empty() ? 0 : units.front().height;
    config.params.frameRateNum = 25;
    config.params.gopSize = 12;
    config.params.pixelFormat = 0;
    config.params.videoBitRate = 4000000;
    KsFileModule::KsMp4Creater writer;
    writer.init(config);
    writer.start();
    std::unique_ptr<IKsMediaPacket, Releaser> packet(IKsMediaPacket::create());
    const double cpu0 = threadCpu();
    for (int r = 0; r < repeats; ++r) {
        // Each unit is copied, so the timestamp shift does not touch the caller's vector.
        for (SyntheticMedia::Unit u : units) {
            // Shifts by r * span seconds counted in 1/timeBaseDen ticks; example: span 7, den
            // 12800, r 2 gives 179200.
            const int64_t shift = int64_t(r * span * u.timeBaseDen);
            u.pts += shift;
            u.dts += shift;
            SyntheticMedia::fillPacket(packet.get(), u);
            writer.writePacket(packet.get());
        }
    }
    // Runs after the last packet but before stop, so it sees the file as it stands before the
    // writer finishes it.
    if (beforeStop)
        beforeStop();
    QElapsedTimer stop;
    stop.start();
    writer.stop();
    stopSeconds = stop.nsecsElapsed() / 1e9;
    // The CPU figure includes the stop, while stopSeconds is the stop's wall time alone.
    return threadCpu() - cpu0;
}

} // namespace

WriterFigures WriterFigures::measure(const QString &recording, int longMinutes)
{
    WriterFigures f;
    const std::vector<SyntheticMedia::Unit> units = readUnits(recording, f.seconds);
    // Recordings shorter than one second are not measured, and ok stays false.
    if (units.empty() || f.seconds < 1)
        return f;
    QTemporaryDir dir;
    double ignored = 0;
    // The same packets three times through each writer, alternating; the least CPU of each.
    f.plainCpu = f.fragmentedCpu = 1e9;
    for (int round = 0; round < 3; ++round) {
        f.plainCpu
            = std::min(f.plainCpu, writeAll(units, 0, 1, false, dir.filePath("plain.mp4").toStdString(), ignored));
        f.fragmentedCpu
            = std::min(f.fragmentedCpu, writeAll(units, 0, 1, true, dir.filePath("frag.mp4").toStdString(), ignored));
    }

    // The long recording: the packets again and again, each round later by the recording's span.
    const double span = double(int(f.seconds) + 1);
    // span is the recording's length rounded down, plus one second, so repeats never overlap;
    // example: 6.0 s gives span 7, and 10 minutes gives 600/7 + 0.5, so 86 repeats and longSeconds
    // 602.
    const int repeats = std::max(1, int(longMinutes * 60 / span + 0.5));
    f.longSeconds = span * repeats;
    const QString plain = dir.filePath("long-plain.mp4");
    const QString frag = dir.filePath("long-frag.mp4");
    const QString crashed = dir.filePath("long-crashed.mp4");
    writeAll(units, span, repeats, false, plain.toStdString(), f.plainStopSeconds);
    // The fragmented pass copies its unfinished file just before stop, and that copy is what gets
    // repaired.
    writeAll(
        units, span, repeats, true, frag.toStdString(), f.fragmentedStopSeconds, [&] { QFile::copy(frag, crashed); });
    // The size is taken from the finished fragmented file.
    f.longMiB = QFileInfo(frag).size() / (1024.0 * 1024.0);

    QElapsedTimer repair;
    repair.start();
    KsFileModule::KsMp4Finisher finisher;
    // Only a Finished result counts as a repair; the time is recorded either way.
    const bool repaired = finisher.finish(crashed.toStdString()) == KsFileModule::KsMp4Finisher::Finished;
    f.repairSeconds = repair.nsecsElapsed() / 1e9;

    // The other way to a plain file: rewriting the fragmented one by stream copy.
    const QString copied = dir.filePath("long-copied.mp4");
    QProcess ffmpeg;
    QElapsedTimer remux;
    remux.start();
    ffmpeg.start("ffmpeg", { "-v", "error", "-y", "-i", frag, "-c", "copy", copied });
    // Waits with no time limit.
    ffmpeg.waitForFinished(-1);
    f.remuxSeconds = remux.nsecsElapsed() / 1e9;
    f.ok = repaired && ffmpeg.exitCode() == 0;
    return f;
}
