/*
 * Tests the encoding side of LdAudioMixManager. Inputs are described by AudioFormatRecord, PCM is
 * pushed per input with pushAudio, and encoded AAC packets arrive at a RecordingNotify, whose
 * packets are then decoded with AacTestDecoder and measured. The checks cover cutting pushes into
 * 1024-sample frames, one packet with its own pts per notify call, draining and the refusals after
 * it, start and stop counting, uninit, bad pushes, and the error codes for unusable encoder
 * choices. They also cover two inputs pushed from two threads whose louder tone must survive. A
 * mixer is used in the order init, setNotify, start, pushes, then drain or stop.
 */
#include "AudioTestTools.h"
#include "LdAudioMixManager.h"

#include <gtest/gtest.h>

#include <numeric>
#include <thread>
#include <vector>

using LdAudio::PrepostAPI::AudioFormatRecord;
using LdAudio::PrepostAPI::IPrepostNotify;

namespace {

// One notify call's payload, copied so that it outlives the call.
struct Packet
{
    std::vector<unsigned char> bytes;
    int64_t pts;
};

// Counts start and stop notifications and keeps every packet in arrival order.
class RecordingNotify : public IPrepostNotify
{
public:
    void onStart() override { ++starts; }
    void onEncodedData(const unsigned char *data, int bytes, int64_t pts) override
    {
        packets.push_back({ std::vector<unsigned char>(data, data + bytes), pts });
    }
    void onStop() override { ++stops; }

    int starts = 0;
    int stops = 0;
    std::vector<Packet> packets;
};

constexpr int kRate = 44100;

// Positional record: codec -1 and bit rate 0, then channels, rate, format 3 (which the graph test
// shows as flt), 32 bits, bytes per frame and mix weight. Stereo gives 8 bytes per frame.
AudioFormatRecord floatInput(int channels, int rate, int weight = 1)
{
    return AudioFormatRecord { -1, 0, channels, rate, 3, 32, channels * 4, weight };
}

// Codec 86018, which the Aac case below starts successfully, with format 8, which the graph test
// shows as fltp. The -1 fields mark bits and frame size as not applying to an encoded output.
AudioFormatRecord stereoAacOutput()
{
    return AudioFormatRecord { 86018, 64000, 2, kRate, 8, -1, -1, 0 };
}

// A started mixer with one stereo float input at the output rate, so that mixed samples
// equal pushed samples.
class OneInputMixer : public testing::Test
{
protected:
    // notify is set before start, so the start notification is counted.
    void SetUp() override
    {
        const AudioFormatRecord in = floatInput(2, kRate);
        const AudioFormatRecord out = stereoAacOutput();
        ASSERT_EQ(mixer.init(1, &in, &out), 0);
        mixer.setNotify(&notify);
        ASSERT_EQ(mixer.start(), 0);
    }

    // Continues one unbroken 440 Hz tone. The running frame count is both the phase start and the
    // stamp, so each push carries on from the last.
    int push(int frames)
    {
        const std::vector<float> pcm = makeSine(frames, 2, kRate, 440, 0.5f, pushed);
        const int rc = mixer.pushAudio(0, pcm.data(), frames, pushed);
        pushed += frames;
        return rc;
    }

    // The notify target outlives the mixer, as a host's must.
    RecordingNotify notify;
    LdAudioMixManager mixer;
    // Frames pushed so far, used as the next push's stamp and phase start.
    int64_t pushed = 0;
};

struct AssemblyCase
{
    const char *name;
    std::vector<int> pushes;
};

void PrintTo(const AssemblyCase &c, std::ostream *os)
{
    *os << c.name;
}

class MixAssembly : public OneInputMixer, public testing::WithParamInterface<AssemblyCase>
{
};

// Frames are cut at 1024 samples. OddSizes pushes 5170, so 5 frames are encoded and 50 samples
// wait; TenMsPushes pushes 22050, so 21 frames are encoded and 546 samples wait.
TEST_P(MixAssembly, WholeFramesAreEncodedAndTheRestWaits)
{
    for (int frames : GetParam().pushes)
        ASSERT_EQ(push(frames), 0);
    const int64_t total = std::accumulate(GetParam().pushes.begin(), GetParam().pushes.end(), int64_t(0));
    EXPECT_EQ(mixer.encoder().framesEncoded(), total / 1024);
    EXPECT_EQ(mixer.encoder().waitingSamples(), total % 1024);
    // The encoder holds frames back for its look-ahead, never more than it was given.
    EXPECT_LE(static_cast<int64_t>(notify.packets.size()), total / 1024);
}

// The name lambda labels each instance by its case, so failures read by case.
INSTANTIATE_TEST_SUITE_P(Cases, MixAssembly,
    testing::Values(AssemblyCase { "BelowOneFrame", { 1000 } }, AssemblyCase { "ExactlyOneFrame", { 1024 } },
        AssemblyCase { "LeftoverCompletedByNextPush", { 1023, 1 } },
        AssemblyCase { "TenMsPushes", std::vector<int>(50, 441) },
        AssemblyCase { "OddSizes", { 100, 3000, 17, 2048, 5 } },
        AssemblyCase { "ManyFramesAtOnce", { 5 * 1024 + 77 } }),
    [](const testing::TestParamInfo<AssemblyCase> &info) { return std::string(info.param.name); });

// 1000 samples do not complete one 1024-sample frame.
TEST_F(OneInputMixer, PushThatCompletesNoFrameDeliversNothing)
{
    ASSERT_EQ(push(1000), 0);
    EXPECT_TRUE(notify.packets.empty());
}

TEST_F(OneInputMixer, EachCallCarriesOnePacketWithItsOwnPts)
{
    // Three seconds in one push: many packets come out of one call of pushAudio.
    ASSERT_EQ(push(3 * kRate), 0);
    // 3 x 44100 = 132300 samples make 129 full frames, so more than 100 packets arrive even with
    // some held back.
    ASSERT_GT(notify.packets.size(), 100u);
    AacTestDecoder decoder(kRate, 2);
    for (size_t i = 0; i < notify.packets.size(); ++i) {
        const Packet &p = notify.packets[i];
        // A call that glued two packets together would decode to more than one frame.
        EXPECT_EQ(decoder.decode(p.bytes.data(), static_cast<int>(p.bytes.size())), 1024) << "packet " << i;
        if (i > 0) {
            // Consecutive packets are stamped one AAC frame, 1024 samples, apart.
            EXPECT_EQ(p.pts - notify.packets[i - 1].pts, 1024) << "packet " << i;
        }
    }
}

TEST_F(OneInputMixer, DrainDeliversEverySampleAndEndsTheStream)
{
    const int total = 10000;
    // Pushes 10000 frames in pieces of 441; the last piece is 298.
    for (int left = total; left > 0; left -= 441)
        ASSERT_EQ(push(std::min(441, left)), 0);
    const size_t beforeDrain = notify.packets.size();
    // After nine full frames, 784 samples are still waiting, plus whatever the encoder holds back;
    // drain must deliver at least one more packet.
    ASSERT_EQ(mixer.drain(), 0);
    EXPECT_GT(notify.packets.size(), beforeDrain);

    AacTestDecoder decoder(kRate, 2);
    int decoded = 0;
    for (const Packet &p : notify.packets)
        decoded += decoder.decode(p.bytes.data(), static_cast<int>(p.bytes.size()));
    // Every pushed sample is in the stream, after the encoder's priming frame; nothing doubled.
    EXPECT_GE(decoded, total + 1024);
    // The upper bound leaves room for the priming frame and the padding of the last partial frame.
    EXPECT_LE(decoded, total + 3 * 1024);
    // After drain the stream has ended, so a further push and a second drain return -1; the
    // samples passed here are just any float data.
    EXPECT_EQ(mixer.pushAudio(0, decoder.samples().data(), 100, 0), -1);
    EXPECT_EQ(mixer.drain(), -1);
}

// A second start returns 1 and sends no second notification. stop notifies once, and a repeated
// stop does not notify.
TEST_F(OneInputMixer, StartTwiceReportsAlreadyAndStartsOnce)
{
    EXPECT_EQ(mixer.start(), 1);
    EXPECT_EQ(notify.starts, 1);
    mixer.stop();
    EXPECT_EQ(notify.stops, 1);
    mixer.stop();
    EXPECT_EQ(notify.stops, 1);
}

// uninit tells the host the stream stopped; destruction does not, as the host may already have
// destroyed its notify object.
TEST(MixLifetime, UninitReportsTheStopAndDestructionCallsNobody)
{
    const AudioFormatRecord in = floatInput(2, kRate);
    const AudioFormatRecord out = stereoAacOutput();
    RecordingNotify notify;
    {
        LdAudioMixManager mixer;
        ASSERT_EQ(mixer.init(1, &in, &out), 0);
        mixer.setNotify(&notify);
        ASSERT_EQ(mixer.start(), 0);
        EXPECT_EQ(mixer.uninit(), 0);
        EXPECT_EQ(notify.stops, 1);

        // Re-init without a new setNotify still reaches the same notify object, as the starts
        // count of 2 shows.
        ASSERT_EQ(mixer.init(1, &in, &out), 0);
        ASSERT_EQ(mixer.start(), 0);
        EXPECT_EQ(notify.starts, 2);
    }
    // Only the uninit produced a stop. The second session ends through destruction, which must not
    // call notify.
    EXPECT_EQ(notify.stops, 1);
}

// An input index out of range, null data and zero frames each return -1. A valid push of 2048
// afterwards still encodes exactly two frames.
TEST_F(OneInputMixer, BadPushesAreRefusedAndTheMixerGoesOn)
{
    const std::vector<float> pcm(2 * 441, 0.f);
    EXPECT_EQ(mixer.pushAudio(1, pcm.data(), 441, 0), -1);
    EXPECT_EQ(mixer.pushAudio(-1, pcm.data(), 441, 0), -1);
    EXPECT_EQ(mixer.pushAudio(0, nullptr, 441, 0), -1);
    EXPECT_EQ(mixer.pushAudio(0, pcm.data(), 0, 0), -1);
    EXPECT_EQ(push(2048), 0);
    EXPECT_EQ(mixer.encoder().framesEncoded(), 2);
}

struct StartCase
{
    const char *name;
    AudioFormatRecord output;
    int expected;
};

void PrintTo(const StartCase &c, std::ostream *os)
{
    *os << c.name;
}

class MixStart : public testing::TestWithParam<StartCase>
{
};

// init succeeds in every case, so only start judges the encoder choice. A failed start sends no
// start notification.
TEST_P(MixStart, EncoderChoiceIsChecked)
{
    RecordingNotify notify;
    LdAudioMixManager mixer;
    const AudioFormatRecord in = floatInput(2, 48000);
    ASSERT_EQ(mixer.init(1, &in, &GetParam().output), 0);
    mixer.setNotify(&notify);
    EXPECT_EQ(mixer.start(), GetParam().expected);
    EXPECT_EQ(notify.starts, GetParam().expected == 0 ? 1 : 0);
}

// Codec 0 must fail with 0x2000001, and format 3 for the AAC codec with 0x2000002.
INSTANTIATE_TEST_SUITE_P(Cases, MixStart,
    testing::Values(StartCase { "Aac", stereoAacOutput(), 0 },
        StartCase { "NoSuchEncoder", AudioFormatRecord { 0, 64000, 2, kRate, 8, -1, -1, 0 }, 0x2000001 },
        StartCase { "PackedFloatRefusedByAac", AudioFormatRecord { 86018, 64000, 2, kRate, 3, -1, -1, 0 }, 0x2000002 }),
    [](const testing::TestParamInfo<StartCase> &info) { return std::string(info.param.name); });

// Weight 9 against 1, plus amplitudes of 0.5 against 0.05, keep the 440 Hz microphone tone
// dominant over the 3000 Hz system tone in the mix.
TEST(MixTwoInputs, MicrophoneToneSurvivesMixingResamplingAndEncoding)
{
    RecordingNotify notify;
    LdAudioMixManager mixer;
    // A 48 kHz stereo microphone (weight 9) and a quiet mono 44.1 kHz system sound (weight 1).
    const AudioFormatRecord in[] = { floatInput(2, 48000, 9), floatInput(1, kRate, 1) };
    const AudioFormatRecord out = stereoAacOutput();
    ASSERT_EQ(mixer.init(2, in, &out), 0);
    mixer.setNotify(&notify);
    ASSERT_EQ(mixer.start(), 0);

    // Both inputs pushed from their own threads, 10 ms at a time, as two capture threads do.
    const int pushes = 200;
    // Both threads call pushAudio on the same mixer at once. Each stamps in its own input's rate
    // and ignores the return value.
    std::thread microphone([&] {
        for (int i = 0; i < pushes; ++i) {
            const std::vector<float> pcm = makeSine(480, 2, 48000, 440, 0.5f, int64_t(i) * 480);
            mixer.pushAudio(0, pcm.data(), 480, int64_t(i) * 480);
        }
    });
    std::thread system([&] {
        for (int i = 0; i < pushes; ++i) {
            const std::vector<float> pcm = makeSine(441, 1, kRate, 3000, 0.05f, int64_t(i) * 441);
            mixer.pushAudio(1, pcm.data(), 441, int64_t(i) * 441);
        }
    });
    microphone.join();
    system.join();
    // Drain flushes the remainder of both inputs before the packets are decoded.
    ASSERT_EQ(mixer.drain(), 0);

    AacTestDecoder decoder(kRate, 2);
    for (const Packet &p : notify.packets)
        ASSERT_GT(decoder.decode(p.bytes.data(), static_cast<int>(p.bytes.size())), 0);
    // Two seconds went in on each input.
    EXPECT_GE(decoder.samples().size(), size_t(2 * kRate));
    // 200 pushes of 480 at 48 kHz, or of 441 at 44.1 kHz, make 88200 output samples. The bound
    // above that allows four frames for priming and padding.
    EXPECT_LE(decoder.samples().size(), size_t(2 * kRate + 4 * 1024));
    // Analyses the span from 0.5 s to 1 s, well past the start. The 10 Hz tolerance matches the
    // scan step.
    const std::vector<float> middle(decoder.samples().begin() + kRate / 2, decoder.samples().begin() + kRate);
    EXPECT_NEAR(dominantFrequency(middle, kRate, 100, 4000, 10), 440, 10);
}

} // namespace
