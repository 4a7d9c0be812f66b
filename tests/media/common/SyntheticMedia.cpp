/*
 * Produces encoded test streams: encodeVideo feeds a moving YUV 4:2:0 gradient through libx264,
 * and encodeAudio feeds a 440 Hz sine of amplitude 0.3 through FFmpeg's AAC encoder. Each packet
 * becomes a Unit whose stamps are rescaled to the Unit's own time base. Both encoders go through
 * drainEncoder, which sends one frame (or nullptr to flush) and hands every packet then ready to a
 * callback; each encoder is flushed once after its last frame. interleave merges the two lists by
 * Unit::seconds, fillPacket copies a Unit into an IKsMediaPacket with its info record, and
 * annexBSps and avccSps pull an SPS out of an Annex-B access unit or an avcC record.
 */
#include "SyntheticMedia.h"

#include "FfmpegHandles.h"
#include "IKsMediaPacket.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <stdexcept>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace SyntheticMedia {

namespace {

// Turns a failed FFmpeg step into a std::runtime_error carrying the label, so material generation
// stops at the first setup error instead of yielding empty lists.
void check(bool ok, const char *what)
{
    if (!ok)
        throw std::runtime_error(what);
}

// Sends one frame, or nullptr to enter draining mode, then receives until avcodec_receive_packet
// returns nonzero (EAGAIN, EOF or an error). After a nullptr frame the loop therefore runs until
// the encoder is empty.
template <typename OnPacket> void drainEncoder(AVCodecContext *c, AVFrame *frame, OnPacket onPacket)
{
    check(avcodec_send_frame(c, frame) >= 0, "send_frame");
    PacketPtr pkt(av_packet_alloc());
    while (avcodec_receive_packet(c, pkt.get()) == 0) {
        onPacket(pkt.get());
        // The one packet is reused on every turn, so it must be unreferenced before the next
        // receive, and the callback must copy the payload out, as both onPacket lambdas do.
        av_packet_unref(pkt.get());
    }
}

} // namespace

std::vector<Unit> encodeVideo(int width, int height, int rateNum, int rateDen, int frames, int gop)
{
    const AVCodec *codec = avcodec_find_encoder_by_name("libx264");
    check(codec, "libx264 missing");
    CodecContextPtr c(avcodec_alloc_context3(codec));
    c->width = width;
    c->height = height;
    // The codec ticks once per frame while the Unit ticks in 1/rateNum: at 30000/1001 fps, frame 3
    // becomes 3 x 1001 = 3003 in a time base of 1/30000, which is 0.1001 s.
    c->time_base = AVRational { rateDen, rateNum };
    c->framerate = AVRational { rateNum, rateDen };
    c->gop_size = gop;
    // Without B-frames there is no reordering, so decode order equals presentation order.
    c->max_b_frames = 0;
    c->pix_fmt = AV_PIX_FMT_YUV420P;
    c->bit_rate = 2000000;
    av_opt_set(c->priv_data, "preset", "ultrafast", 0);
    // zerolatency turns off x264's look-ahead buffering, so packets come out while frames are sent
    // rather than mostly at the flush.
    av_opt_set(c->priv_data, "tune", "zerolatency", 0);
    check(avcodec_open2(c.get(), codec, nullptr) >= 0, "open libx264");

    FramePtr frame(av_frame_alloc());
    frame->format = c->pix_fmt;
    frame->width = width;
    frame->height = height;
    // FFmpeg picks the plane alignment, so a row may be longer than width; the fill loops index
    // rows by linesize for that reason.
    check(av_frame_get_buffer(frame.get(), 0) >= 0, "frame buffer");

    std::vector<Unit> units;
    auto onPacket = [&](AVPacket *pkt) {
        Unit u;
        u.video = true;
        u.key = pkt->flags & AV_PKT_FLAG_KEY;
        u.pts = pkt->pts * rateDen;
        u.dts = pkt->dts * rateDen;
        u.timeBaseDen = rateNum;
        u.rateNum = rateNum;
        u.rateDen = rateDen;
        u.width = width;
        u.height = height;
        u.data.assign(pkt->data, pkt->data + pkt->size);
        units.push_back(std::move(u));
    };
    for (int n = 0; n < frames; ++n) {
        // The encoder may still reference the previous frame's buffers; making the frame writable
        // gives it private ones before they are overwritten.
        check(av_frame_make_writable(frame.get()) >= 0, "writable");
        // A diagonal gradient that moves every frame, with moving chroma.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                frame->data[0][y * frame->linesize[0] + x] = uint8_t(x + y + n * 3);
        // The chroma planes are half size in each direction for 4:2:0, and the uint8_t casts wrap
        // the values so the pattern cycles.
        for (int y = 0; y < height / 2; ++y)
            for (int x = 0; x < width / 2; ++x) {
                frame->data[1][y * frame->linesize[1] + x] = uint8_t(128 + y + n * 2);
                frame->data[2][y * frame->linesize[2] + x] = uint8_t(64 + x + n * 5);
            }
        frame->pts = n;
        drainEncoder(c.get(), frame.get(), onPacket);
    }
    // The flush collects the packets the encoder still holds after the last frame.
    drainEncoder(c.get(), nullptr, onPacket);
    return units;
}

std::vector<Unit> encodeAudio(double seconds, int sampleRate, int channels)
{
    const AVCodec *codec = avcodec_find_encoder(AV_CODEC_ID_AAC);
    check(codec, "aac missing");
    CodecContextPtr c(avcodec_alloc_context3(codec));
    c->sample_fmt = AV_SAMPLE_FMT_FLTP;
    c->sample_rate = sampleRate;
    c->bit_rate = 64000;
    c->time_base = AVRational { 1, sampleRate };
    // Picks the default layout for the channel count, for example stereo for 2.
    av_channel_layout_default(&c->ch_layout, channels);
    check(avcodec_open2(c.get(), codec, nullptr) >= 0, "open aac");

    FramePtr frame(av_frame_alloc());
    frame->format = c->sample_fmt;
    // frame_size is the encoder's fixed frame length, set by avcodec_open2, so the buffer is sized
    // for one full frame.
    frame->nb_samples = c->frame_size;
    frame->sample_rate = sampleRate;
    av_channel_layout_copy(&frame->ch_layout, &c->ch_layout);
    check(av_frame_get_buffer(frame.get(), 0) >= 0, "audio buffer");

    std::vector<Unit> units;
    // The encoder's packet stamps are offset by its priming delay; adding the delay back lines
    // each packet up with the input sample positions.
    const int64_t padding = c->initial_padding;
    auto onPacket = [&](AVPacket *pkt) {
        Unit u;
        u.video = false;
        u.key = true;
        // Stamped from the first real sample, as the recorder's audio module does.
        u.pts = u.dts = pkt->pts + padding;
        u.timeBaseDen = sampleRate;
        u.data.assign(pkt->data, pkt->data + pkt->size);
        units.push_back(std::move(u));
    };
    // The sample total is rounded to the nearest sample. For example, 1.5 s at 44100 Hz gives
    // 66150 samples: 64 full frames of 1024 and a last frame of 614.
    const int64_t total = int64_t(std::llround(seconds * sampleRate));
    for (int64_t start = 0; start < total; start += c->frame_size) {
        check(av_frame_make_writable(frame.get()) >= 0, "writable");
        // Only the final frame can be shorter than frame_size here.
        frame->nb_samples = int(std::min<int64_t>(c->frame_size, total - start));
        for (int ch = 0; ch < channels; ++ch) {
            float *out = reinterpret_cast<float *>(frame->data[ch]);
            for (int i = 0; i < frame->nb_samples; ++i)
                out[i] = 0.3f * float(std::sin(2 * M_PI * 440.0 * double(start + i) / sampleRate));
        }
        // The frame is stamped in samples, which matches the 1/sampleRate time base.
        frame->pts = start;
        drainEncoder(c.get(), frame.get(), onPacket);
    }
    drainEncoder(c.get(), nullptr, onPacket);
    return units;
}

// Two-pointer merge of two lists that are each already in time order. Once one list runs out, the
// rest of the other is appended in order. Units are copied, so the inputs stay unchanged.
std::vector<Unit> interleave(const std::vector<Unit> &video, const std::vector<Unit> &audio)
{
    std::vector<Unit> out;
    out.reserve(video.size() + audio.size());
    size_t v = 0, a = 0;
    while (v < video.size() || a < audio.size()) {
        // Uses <= so that video wins a tie: a video unit and an audio unit both at 0.04 s come out
        // video first.
        const bool takeVideo = a >= audio.size() || (v < video.size() && video[v].seconds() <= audio[a].seconds());
        out.push_back(takeVideo ? video[v++] : audio[a++]);
    }
    return out;
}

void fillPacket(IKsMediaPacket *packet, const Unit &unit)
{
    packet->setType(unit.video ? IKsMediaPacket::Video : IKsMediaPacket::Audio);
    packet->allocate(int(unit.data.size()));
    packet->writeData(unit.data.data(), int(unit.data.size()));
    if (unit.video) {
        // The video record carries the rescaled stamps and the 1/rateNum time base set by
        // encodeVideo.
        KsVideoPacketInfo info;
        info.keyFrame = unit.key;
        info.width = unit.width;
        info.height = unit.height;
        info.frameRateNum = unit.rateNum;
        info.frameRateDen = unit.rateDen;
        info.dts = unit.dts;
        info.pts = unit.pts;
        info.timeBaseDen = unit.timeBaseDen;
        packet->setVideoInfo(info);
    } else {
        KsAudioPacketInfo info;
        info.channels = 2;
        info.bitRate = 64000;
        // For audio Units timeBaseDen is the sample rate, because encodeAudio stamps in samples.
        info.sampleRate = unit.timeBaseDen;
        info.dts = unit.dts;
        info.pts = unit.pts;
        info.timeBaseDen = unit.timeBaseDen;
        packet->setAudioInfo(info);
    }
}

std::vector<uint8_t> annexBSps(const std::vector<uint8_t> &au)
{
    // NAL units start after 00 00 01; the SPS has type 7.
    size_t i = 0;
    // Scans for the 3-byte start code 00 00 01. A 4-byte code 00 00 00 01 is found one byte later,
    // after its leading zero is skipped.
    while (i + 3 < au.size()) {
        if (au[i] == 0 && au[i + 1] == 0 && au[i + 2] == 1) {
            const size_t start = i + 3;
            size_t end = start;
            // The NAL unit ends before the next 00 00 01 or 00 00 00; the second pattern also
            // catches the leading zero of a 4-byte start code.
            while (end + 2 < au.size() && !(au[end] == 0 && au[end + 1] == 0 && (au[end + 2] == 1 || au[end + 2] == 0)))
                ++end;
            // When no further start code is found, the unit runs to the end of the buffer.
            if (end + 2 >= au.size())
                end = au.size();
            // The NAL type is the low five bits of the header byte. Only type 7 is returned, and
            // only the first such unit; the search resumes at end, which is where the next start
            // code begins.
            if ((au[start] & 0x1f) == 7)
                return std::vector<uint8_t>(au.begin() + long(start), au.begin() + long(end));
            i = end;
        } else {
            ++i;
        }
    }
    return {};
}

// Expected avcC layout: byte 0 is version 1, the low five bits of byte 5 give the SPS count, bytes
// 6-7 hold the first SPS length big-endian, and the SPS follows. Fewer than 8 bytes cannot hold
// this header.
std::vector<uint8_t> avccSps(const uint8_t *avcc, int size)
{
    if (!avcc || size < 8 || avcc[0] != 1 || (avcc[5] & 0x1f) < 1)
        return {};
    // For example, length bytes 00 19 give 25, so the SPS covers bytes 8 to 32 and the record
    // needs at least 33 bytes.
    const int len = (avcc[6] << 8) | avcc[7];
    if (8 + len > size)
        return {};
    return std::vector<uint8_t>(avcc + 8, avcc + 8 + len);
}

} // namespace SyntheticMedia
