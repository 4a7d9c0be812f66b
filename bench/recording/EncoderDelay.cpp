/*
 * Opens a recording, decodes the first frames of its best video stream and feeds them to a fresh
 * libx264 encoder set up with the given bit rate and GOP. After each frame it records how many
 * frames have gone in without a packet coming out, and keeps the largest such gap. x264Options
 * pulls the settings text from the first packet the encoder produces. Any open or setup failure
 * returns with ok still false. The encoder is never flushed, so frames still inside it at the end
 * are not counted as received.
 */
#include "EncoderDelay.h"

#include "FfmpegHandles.h"

#include <algorithm>

// Searches the packet's raw bytes for "options: " and returns from there up to the next NUL byte,
// or to the end of the packet when there is no NUL; returns empty when the marker is absent.
QByteArray EncoderDelay::x264Options(const AVPacket &pkt)
{
    const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char *>(pkt.data), pkt.size);
    const int at = data.indexOf("options: ");
    if (at < 0)
        return {};
    const int end = data.indexOf('\0', at);
    return data.mid(at, end < 0 ? -1 : end - at);
}

// Each early return leaves ok false and framesHeld at zero; ok becomes true only when exactly
// `frames` frames were sent and at least one packet came back.
EncoderDelay EncoderDelay::measure(const QString &recording, int bitRateKbps, int gop, int frames)
{
    EncoderDelay result;
    AVFormatContext *raw = nullptr;
    if (avformat_open_input(&raw, recording.toUtf8().constData(), nullptr, nullptr) < 0)
        return result;
    FormatContextPtr input(raw);
    if (avformat_find_stream_info(input.get(), nullptr) < 0)
        return result;
    const int index = av_find_best_stream(input.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (index < 0)
        return result;
    const AVCodecParameters *par = input->streams[index]->codecpar;
    CodecContextPtr decoder(avcodec_alloc_context3(avcodec_find_decoder(par->codec_id)));
    const AVCodec *h264 = avcodec_find_encoder_by_name("libx264");
    CodecContextPtr encoder(avcodec_alloc_context3(h264));
    if (!decoder || !encoder || avcodec_parameters_to_context(decoder.get(), par) < 0
        || avcodec_open2(decoder.get(), nullptr, nullptr) < 0)
        return result;
    // The recorder's settings (its encoder thread's), as the ffmpeg reference gets them.
    encoder->bit_rate = int64_t(bitRateKbps) * 1000;
    encoder->width = par->width;
    encoder->height = par->height;
    // A fixed 1/25 time base, with pts set to the frame counter below, gives each frame one tick
    // whatever the recording's own timing.
    encoder->time_base = AVRational { 1, 25 };
    encoder->framerate = AVRational { 25, 1 };
    encoder->gop_size = gop;
    encoder->pix_fmt = AV_PIX_FMT_YUV420P;
    encoder->thread_count = 4;
    encoder->thread_type = FF_THREAD_SLICE;
    if (avcodec_open2(encoder.get(), h264, nullptr) < 0)
        return result;

    PacketPtr in(av_packet_alloc());
    PacketPtr out(av_packet_alloc());
    FramePtr picture(av_frame_alloc());
    int sent = 0;
    int received = 0;
    auto receive = [&] {
        while (avcodec_receive_packet(encoder.get(), out.get()) == 0) {
            if (received == 0)
                result.options = x264Options(*out);
            ++received;
            av_packet_unref(out.get());
        }
    };
    // Stops at `frames` frames or at the end of the file; the decoder is not drained, so a short
    // file leaves sent below `frames` and ok false.
    while (sent < frames && av_read_frame(input.get(), in.get()) == 0) {
        if (in->stream_index == index && avcodec_send_packet(decoder.get(), in.get()) == 0) {
            while (sent < frames && avcodec_receive_frame(decoder.get(), picture.get()) == 0) {
                picture->pts = sent;
                // Clears the decoder's frame type so the encoder chooses key frames from its own
                // GOP.
                picture->pict_type = AV_PICTURE_TYPE_NONE;
                if (avcodec_send_frame(encoder.get(), picture.get()) < 0)
                    return result;
                ++sent;
                av_frame_unref(picture.get());
                receive();
                // Example: if 20 frames have gone in and no packet has come out yet, the gap is
                // 20; the figure keeps the largest gap seen after any send.
                result.framesHeld = std::max(result.framesHeld, sent - received);
            }
        }
        av_packet_unref(in.get());
    }
    result.frames = sent;
    result.ok = sent == frames && received > 0;
    return result;
}
