#include "KsAudioEncoder.h"
#include "IKsMediaPacket.h"
#include "KsAudioPacketInfo.h"
#include "KsFFAudioFrame.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/codec_id.h>
#include <libavutil/channel_layout.h>
#include <libavutil/frame.h>
#include <libavutil/samplefmt.h>
}

#include <vector>

namespace {

// count samples of 16-bit stereo at 44.1 kHz, a slow ramp.
std::shared_ptr<KsFFAudioFrame> chunk(int count)
{
    AVFrame *frame = av_frame_alloc();
    frame->format = AV_SAMPLE_FMT_S16;
    frame->sample_rate = 44100;
    frame->nb_samples = count;
    av_channel_layout_default(&frame->ch_layout, 2);
    av_frame_get_buffer(frame, 0);
    auto *samples = reinterpret_cast<int16_t *>(frame->data[0]);
    for (int i = 0; i < 2 * count; ++i)
        samples[i] = int16_t(i % 2000 - 1000);
    auto wrapped = KsFFAudioFrame::create();
    wrapped->init(frame);
    return wrapped;
}

} // namespace

// Chunks of any length are cut into frames of 1024 samples; what is left of a chunk waits for
// the next one, and the end pads the last frame: presentation times 0, 1024, 2048 and on.
TEST(editor_composition_KsAudioEncoder, cutsChunksIntoFramesOf1024AndCarriesTheRest)
{
    KsAudioEncoder encoder;
    KsAudioEncoder::Format in;
    in.codecId = AV_CODEC_ID_AAC;
    in.bitRate = 128000;
    in.channels = 2;
    in.sampleRate = 44100;
    in.sampleFormat = AV_SAMPLE_FMT_S16;
    KsAudioEncoder::Format out = in;
    out.sampleFormat = AV_SAMPLE_FMT_FLTP;
    ASSERT_EQ(encoder.open(in, out), 0);
    ASSERT_EQ(encoder.frameSize(), 1024);

    KsEncodedPackets packets;
    int total = 0;
    for (const int count : { 1764, 1764, 100, 2053, 1023, 1 }) {
        SCOPED_TRACE(count);
        ASSERT_EQ(encoder.encode(chunk(count).get(), packets), 0);
        total += count;
        EXPECT_EQ(encoder.waitingSamples(), total % 1024);
    }
    ASSERT_EQ(encoder.flush(packets), 0);
    EXPECT_EQ(encoder.waitingSamples(), 0);

    std::vector<int64_t> pts;
    for (const auto &packet : packets) {
        KsAudioPacketInfo info;
        ASSERT_TRUE(packet->getAudioInfo(&info));
        EXPECT_EQ(info.timeBaseDen, 44100);
        pts.push_back(info.pts);
    }
    // The codec's priming packet, then one packet a frame, the padded last one too: 0, 1024, ...
    std::vector<int64_t> expected { -1024 };
    for (int frame = 0; frame < (total + 1023) / 1024; ++frame)
        expected.push_back(int64_t(frame) * 1024);
    EXPECT_EQ(pts, expected);
}
