/*
 * Reads a recording back with libavformat into one RecordingStream per container stream: codec
 * name, picture size, start time, packet count, end time, last packet's stamp and the largest step
 * between sorted presentation stamps. Only the last audio stream found is decoded; its planar
 * float frames are squared per sample frame for the level of the track's second half and mixed to
 * mono for toneDb. toneDb then measures one tone's level with Goertzel's recurrence over a window
 * of that mono signal, and find returns the first stream whose codec name matches.
 */
#include "RecordingProbe.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using CodecPtr = std::unique_ptr<AVCodecContext, void (*)(AVCodecContext *)>;
using FramePtr = std::unique_ptr<AVFrame, void (*)(AVFrame *)>;

// Returns an empty pointer when no decoder exists for the codec id or when allocation, copying the
// parameters or opening fails; the deleter is fixed at construction, so reset keeps it.
CodecPtr openDecoder(const AVCodecParameters *par)
{
    CodecPtr ctx(nullptr, [](AVCodecContext *c) { avcodec_free_context(&c); });
    const AVCodec *codec = avcodec_find_decoder(par->codec_id);
    if (!codec)
        return ctx;
    ctx.reset(avcodec_alloc_context3(codec));
    if (!ctx || avcodec_parameters_to_context(ctx.get(), par) < 0 || avcodec_open2(ctx.get(), codec, nullptr) < 0)
        ctx.reset();
    return ctx;
}

// Squares of the planar float samples of one decoded frame, one value per sample frame, and
// the frame mixed to mono.
void collect(const AVFrame *frame, std::vector<double> &energy, std::vector<float> &mono)
{
    // Only planar float frames are counted; any other sample format adds nothing, so energy may
    // stay empty and the level, rate and sample count then stay 0.
    if (frame->format != AV_SAMPLE_FMT_FLTP)
        return;
    const int channels = frame->ch_layout.nb_channels;
    for (int i = 0; i < frame->nb_samples; ++i) {
        double e = 0;
        double sum = 0;
        for (int c = 0; c < channels; ++c) {
            const float x = reinterpret_cast<const float *>(frame->extended_data[c])[i];
            // Dividing by the channel count makes e the mean square across channels: stereo
            // samples 0.5 and -0.5 give e = 0.25 while their mono mix is 0.
            e += double(x) * x / channels;
            sum += x;
        }
        energy.push_back(e);
        mono.push_back(float(sum / channels));
    }
}

} // namespace

double RecordingStream::toneDb(double hz, double fromSeconds, double toSeconds) const
{
    if (sampleRate <= 0)
        return -INFINITY;
    // The window becomes sample indices counted from startSeconds, clamped to the decoded signal:
    // with startSeconds 0.1 and 48000 Hz, fromSeconds 1.1 gives first = 48000.
    const long long first = std::max(0LL, std::llround((fromSeconds - startSeconds) * sampleRate));
    const long long last
        = std::min(static_cast<long long>(mono.size()), std::llround((toSeconds - startSeconds) * sampleRate));
    if (last <= first)
        return -INFINITY;
    // Goertzel's recurrence: the signal's correlation with the tone, whatever its phase.
    const double coefficient = 2 * std::cos(2 * M_PI * hz / sampleRate);
    double previous = 0;
    double beforePrevious = 0;
    for (long long i = first; i < last; ++i) {
        const double current = mono[static_cast<size_t>(i)] + coefficient * previous - beforePrevious;
        beforePrevious = previous;
        previous = current;
    }
    // power is the squared magnitude of the tone's bin; a tone of amplitude A over n samples gives
    // about (A n / 2)^2, so sqrt(2 power) / n is about A / sqrt 2.
    const double power
        = previous * previous + beforePrevious * beforePrevious - coefficient * previous * beforePrevious;
    const double n = double(last - first);
    const double rms = std::sqrt(2 * power) / n;
    return rms > 0 ? 20 * std::log10(rms) : -INFINITY;
}

const RecordingStream *RecordingProbe::find(const QString &codec) const
{
    for (const RecordingStream &s : streams)
        if (s.codec == codec)
            return &s;
    return nullptr;
}

RecordingProbe RecordingProbe::read(const QString &path)
{
    RecordingProbe probe;
    AVFormatContext *raw = nullptr;
    // A file that cannot be opened, or whose streams cannot be probed, returns a probe with opened
    // false.
    if (avformat_open_input(&raw, path.toUtf8().constData(), nullptr, nullptr) < 0)
        return probe;
    std::unique_ptr<AVFormatContext, void (*)(AVFormatContext *)> ctx(
        raw, [](AVFormatContext *c) { avformat_close_input(&c); });
    if (avformat_find_stream_info(ctx.get(), nullptr) < 0)
        return probe;
    probe.opened = true;
    for (unsigned i = 0; i < ctx->nb_streams; ++i) {
        const AVCodecParameters *par = ctx->streams[i]->codecpar;
        RecordingStream s;
        s.codec = QString::fromLatin1(avcodec_get_name(par->codec_id));
        s.width = par->width;
        s.height = par->height;
        const AVStream *st = ctx->streams[i];
        s.startSeconds = st->start_time == AV_NOPTS_VALUE ? 0 : st->start_time * av_q2d(st->time_base);
        probe.streams.append(s);
    }
    int audioIndex = -1;
    // The loop keeps overwriting, so the highest-numbered audio stream is the one decoded.
    for (unsigned i = 0; i < ctx->nb_streams; ++i)
        if (ctx->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            audioIndex = int(i);
    // Without audio the decoder is a null pointer of the same deleter type, which turns the
    // decoding branch below off.
    CodecPtr decoder = audioIndex >= 0 ? openDecoder(ctx->streams[audioIndex]->codecpar)
                                       : CodecPtr(nullptr, [](AVCodecContext *c) { avcodec_free_context(&c); });
    FramePtr frame(av_frame_alloc(), [](AVFrame *f) { av_frame_free(&f); });
    std::vector<double> energy;
    std::vector<std::vector<int64_t>> stamps(ctx->nb_streams);

    std::unique_ptr<AVPacket, void (*)(AVPacket *)> pkt(av_packet_alloc(), [](AVPacket *p) { av_packet_free(&p); });
    while (av_read_frame(ctx.get(), pkt.get()) == 0) {
        // Frames are drained after each accepted packet; the decoder is not flushed at the end of
        // the file, so frames it still holds then are not collected.
        if (decoder && pkt->stream_index == audioIndex && avcodec_send_packet(decoder.get(), pkt.get()) == 0) {
            while (avcodec_receive_frame(decoder.get(), frame.get()) == 0)
                collect(frame.get(), energy, probe.streams[audioIndex].mono);
        }
        const int index = pkt->stream_index;
        if (index >= 0 && index < probe.streams.size()) {
            RecordingStream &s = probe.streams[index];
            ++s.packets;
            const AVStream *st = ctx->streams[index];
            // end is stamp plus duration minus the stream's start: with time base 1/90000, start
            // 0, pts 90000 and duration 3000, end is about 1.033 s.
            const double start = st->start_time == AV_NOPTS_VALUE ? 0 : double(st->start_time);
            const double end = (double(pkt->pts) + double(pkt->duration) - start) * av_q2d(st->time_base);
            // Using >= makes a packet with an equal end replace the earlier one, so the last stamp
            // is that of the greatest end, not the last packet read.
            if (end >= s.endSeconds) {
                s.lastStampSeconds = (double(pkt->pts) - start) * av_q2d(st->time_base);
                s.lastDurationSeconds = double(pkt->duration) * av_q2d(st->time_base);
            }
            s.endSeconds = std::max(s.endSeconds, end);
            stamps[size_t(index)].push_back(pkt->pts);
        }
        av_packet_unref(pkt.get());
    }
    for (unsigned i = 0; i < ctx->nb_streams; ++i) {
        // Pictures leave the encoder in decoding order: sort to presentation order.
        std::vector<int64_t> &pts = stamps[i];
        std::sort(pts.begin(), pts.end());
        RecordingStream &stream = probe.streams[int(i)];
        const double timeBase = av_q2d(ctx->streams[i]->time_base);
        for (size_t k = 1; k < pts.size(); ++k) {
            const double gap = double(pts[k] - pts[k - 1]) * timeBase;
            if (gap > stream.maxGapSeconds) {
                stream.maxGapSeconds = gap;
                // The gap's place is the earlier stamp on the file's time line, not offset by the
                // stream's start; at 25 fps with time base 1/12800, successive stamps 512 apart
                // give 0.04 s.
                stream.maxGapAtSeconds = double(pts[k - 1]) * timeBase;
            }
        }
    }
    if (audioIndex >= 0 && !energy.empty()) {
        RecordingStream &audio = probe.streams[audioIndex];
        audio.sampleRate = ctx->streams[audioIndex]->codecpar->sample_rate;
        audio.samples = static_cast<long long>(energy.size());
        double sum = 0;
        // Only the second half of the samples counts: 10 samples sum indices 5 to 9 and divide by
        // 5, and a single sample still divides by 1.
        for (size_t i = energy.size() / 2; i < energy.size(); ++i)
            sum += energy[i];
        const double mean = sum / double(energy.size() - energy.size() / 2);
        // 10 log10 of the mean square equals 20 log10 of the RMS, the dBFS level.
        audio.rmsDb = mean > 0 ? 10 * std::log10(mean) : -INFINITY;
    }
    return probe;
}
