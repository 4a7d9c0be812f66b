/*
 * Checks the IAVSourceProvider media source against ffmpeg's own decode of the same fixture clips,
 * picture for picture and sample for sample. openedProvider() sets the video and audio output
 * formats before open(), as the tests here do. The suite fixture decodes the reference pictures
 * and float sound once in SetUpTestSuite and shares them across its tests. The tests cover
 * reported tracks, which picture answers a time, ownership of returned pictures, scaling and pixel
 * type, how consecutive sound requests join, refusal of pipes and network addresses, cancellation
 * through the background runner, and files without pictures.
 */
#include "MediaFixtures.h"

#include <LdAVSource.h>

#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QThread>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <cstring>
#include <memory>

using namespace LdMEdia::LdAVSource;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;
// One I420 picture is 320 x 240 = 76800 luma bytes plus two 160 x 120 chroma planes of 19200 bytes
// each, 115200 bytes in all.
constexpr int kFrameBytes = kWidth * kHeight * 3 / 2;
constexpr int kFrames = 75; // 3 s at 25 fps
constexpr int kRate = 44100;

struct ProviderDeleter
{
    // The provider is freed through DestoryInstance, which takes the pointer's address, rather
    // than by delete.
    void operator()(IAVSourceProvider *p) const { DestoryInstance(&p); }
};
using Provider = std::unique_ptr<IAVSourceProvider, ProviderDeleter>;

Provider openedProvider(const QString &path, int pixelType = LdPixelI420, int rate = kRate, int sampleFormat = 1)
{
    Provider provider(CreateInstance());
    LdVideoOutput video;
    video.pixelType = pixelType;
    provider->setVideoOutput(video);
    LdAudioOutput audio;
    audio.channels = 2;
    audio.sampleRate = rate;
    audio.sampleFormat = sampleFormat;
    provider->setAudioOutput(audio);
    // EXPECT is used rather than ASSERT because gtest's ASSERT macros only work in functions
    // returning void. A failed open still returns the provider.
    EXPECT_TRUE(provider->open(QFile::encodeName(path).constData(), nullptr));
    return provider;
}

// Whether the I420 picture equals ffmpeg's picture index of the sequence clip, byte for byte.
bool samePicture(const VideoFrame &frame, const QByteArray &reference, int index)
{
    if (frame.width != kWidth || frame.height != kHeight || frame.pixelType != LdPixelI420)
        return false;
    // The reference is ffmpeg's packed raw stream, so picture index starts index x 115200 bytes in
    // and its rows follow one another with no padding.
    const char *ref = reference.constData() + ptrdiff_t(index) * kFrameBytes;
    const int widths[3] = { kWidth, kWidth / 2, kWidth / 2 };
    const int heights[3] = { kHeight, kHeight / 2, kHeight / 2 };
    for (int plane = 0; plane < 3; ++plane) {
        for (int y = 0; y < heights[plane]; ++y) {
            // Frame rows advance by linesize, which may exceed the width, while the reference
            // pointer moves by exactly one row width.
            if (std::memcmp(frame.data[plane] + ptrdiff_t(y) * frame.linesize[plane], ref, size_t(widths[plane])) != 0)
                return false;
            ref += widths[plane];
        }
    }
    return true;
}

class mediafeed_DecodeTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Both references come from the sequence clip. SetUpTestSuite runs once before the suite's
        // first test, so ffmpeg decodes each only once.
        s_pictures = MediaFixtures::ffmpegI420(MediaFixtures::sequenceClip());
        s_sound = MediaFixtures::ffmpegPcm(MediaFixtures::sequenceClip(), kRate, "f32le");
    }
    static QByteArray s_pictures;
    // The decoder's own float samples: no rounding stands between them and ours.
    static QByteArray s_sound;
};
QByteArray mediafeed_DecodeTest::s_pictures;
QByteArray mediafeed_DecodeTest::s_sound;

constexpr int kFloatFormat = 3; // FFmpeg's packed 32-bit float
constexpr int kFloatFrameBytes = 2 * 4;

} // namespace

TEST_F(mediafeed_DecodeTest, OpenReportsStreamsAndContainerDurations)
{
    // Confirms the reference is complete, 75 x 115200 bytes, before any comparison relies on it.
    ASSERT_EQ(s_pictures.size(), kFrames * kFrameBytes);
    Provider provider = openedProvider(MediaFixtures::sequenceClip());
    EXPECT_TRUE(provider->hasVideo());
    EXPECT_TRUE(provider->hasAudio());
    std::vector<LdTrackInfo> tracks;
    ASSERT_TRUE(provider->getTracks(tracks));
    ASSERT_EQ(tracks.size(), 2u);
    EXPECT_EQ(tracks[0].kind, LdTrackInfo::Video);
    EXPECT_EQ(tracks[0].params[0], kWidth);
    EXPECT_EQ(tracks[0].params[1], kHeight);
    EXPECT_NEAR(tracks[0].durationMs, 3000, 50);
    EXPECT_EQ(tracks[1].kind, LdTrackInfo::Audio);
    EXPECT_EQ(tracks[1].params[1], kRate);
    EXPECT_NEAR(tracks[1].durationMs, 3000, 100);

    provider->close();
    // After close the provider reports no streams, no tracks and no pictures.
    EXPECT_FALSE(provider->hasVideo());
    EXPECT_FALSE(provider->getTracks(tracks));
    EXPECT_EQ(provider->getVideoFrame(0), nullptr);
}

// The picture shown at t is ffmpeg's picture floor(t / 40), whatever the order of requests:
// forward steps, jumps, a step back, a repeat, the last picture and past it.
TEST_F(mediafeed_DecodeTest, PictureAtTimeIsTheLastOneAtOrBeforeIt)
{
    struct Case
    {
        int64_t timeMs;
        int index;
    };
    // For example, 561 gives 14 and 2999 gives 74. 480 is picture 12, a key frame since the clip
    // has one every 12 pictures, and 440 is the picture just before it.
    const Case cases[] = {
        { 0, 0 },
        { 39, 0 },
        { 40, 1 },
        { 80, 2 },
        { 120, 3 },
        { 1000, 25 }, // jump ahead over a key frame
        { 1020, 25 },
        { 2200, 55 }, // a longer jump: seek
        { 520, 13 }, // back
        { 520, 13 }, // repeated
        { 561, 14 },
        { 2960, 74 }, // the last picture
        { 2999, 74 },
        { 3500, 74 }, // past the end the last picture stays
        { 60000, 74 },
        { 440, 11 }, // and back again, just before a key frame
        { 480, 12 },
    };
    Provider provider = openedProvider(MediaFixtures::sequenceClip());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.timeMs);
        std::shared_ptr<VideoFrame> frame = provider->getVideoFrame(c.timeMs);
        ASSERT_NE(frame, nullptr);
        EXPECT_TRUE(samePicture(*frame, s_pictures, c.index));
        // The picture's own time is its start, not the requested time: a request at 1020 gives 25
        // x 40 = 1000.
        EXPECT_EQ(frame->timeMs, c.index * 40);
    }
    // A negative time has no picture.
    EXPECT_EQ(provider->getVideoFrame(-1), nullptr);
}

TEST_F(mediafeed_DecodeTest, EveryRequestGetsAPictureOfItsOwn)
{
    Provider provider = openedProvider(MediaFixtures::sequenceClip());
    std::shared_ptr<VideoFrame> first = provider->getVideoFrame(400);
    ASSERT_NE(first, nullptr);
    // The caller draws on its picture...
    for (int y = 0; y < kHeight; ++y)
        std::memset(first->data[0] + ptrdiff_t(y) * first->linesize[0], 0xff, kWidth);
    // ...which changes neither the next answer at the same time nor the pictures decoded later.
    std::shared_ptr<VideoFrame> again = provider->getVideoFrame(400);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(samePicture(*again, s_pictures, 10));
    // A distinct buffer shows the second answer is a new copy, not the first picture handed out
    // again.
    EXPECT_NE(again->data[0], first->data[0]);
    std::shared_ptr<VideoFrame> later = provider->getVideoFrame(440);
    ASSERT_NE(later, nullptr);
    EXPECT_TRUE(samePicture(*later, s_pictures, 11));
}

TEST_F(mediafeed_DecodeTest, OutputPixelTypeAndHeight)
{
    Provider provider(CreateInstance());
    LdVideoOutput output;
    output.height = 90;
    output.pixelType = LdPixelBGRA;
    provider->setVideoOutput(output);
    ASSERT_TRUE(provider->open(QFile::encodeName(MediaFixtures::sequenceClip()).constData(), nullptr));
    std::shared_ptr<VideoFrame> frame = provider->getVideoFrame(1000);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->pixelType, LdPixelBGRA);
    EXPECT_EQ(frame->height, 90);
    // With only the height given, the width follows the source's 4:3 shape: 90 x 320 / 240 = 120.
    EXPECT_EQ(frame->width, 120);
    // BGRA takes 4 bytes a pixel, and rows may be padded, so the check is at least rather than
    // equal.
    EXPECT_GE(frame->linesize[0], 120 * 4);
}

// Thirty 40 ms requests in a row are ffmpeg's decode of that stretch, sample for sample, also
// after a step back.
TEST_F(mediafeed_DecodeTest, ConsecutiveSoundRequestsJoinExactly)
{
    Provider provider = openedProvider(MediaFixtures::sequenceClip(), LdPixelI420, kRate, kFloatFormat);
    // Each request is 44100 x 40 / 1000 = 1764 samples, and 30 requests cover 1.2 s.
    constexpr int kSamples = kRate * 40 / 1000;
    // The starts run 1000, then 200, then 0, so each pass begins earlier than where the previous
    // one stopped.
    for (const int64_t startMs : { int64_t(1000), int64_t(200), int64_t(0) }) {
        SCOPED_TRACE(startMs);
        QByteArray joined;
        for (int i = 0; i < 30; ++i) {
            std::shared_ptr<AudioFrame> frame = provider->getAudio(startMs + 40 * i, 40);
            ASSERT_NE(frame, nullptr);
            ASSERT_EQ(frame->samples, kSamples);
            ASSERT_EQ(frame->channels, 2);
            ASSERT_EQ(frame->bytesPerSample, 4);
            joined.append(reinterpret_cast<const char *>(frame->data), frame->samples * kFloatFrameBytes);
        }
        // Each stretch starts startMs x 44.1 sample frames in, at 8 bytes each: for 1000 ms that
        // is 44100 x 8 = 352800 bytes. The size check also proves the reference reaches that far.
        const QByteArray expected = s_sound.mid(int(startMs * kRate / 1000) * kFloatFrameBytes, joined.size());
        ASSERT_EQ(expected.size(), joined.size());
        EXPECT_TRUE(joined == expected);
    }
}

TEST_F(mediafeed_DecodeTest, SoundAtAnotherRateHasTheExactLengthAndSilencePastTheEnd)
{
    Provider provider = openedProvider(MediaFixtures::sequenceClip(), LdPixelI420, 48000);
    int64_t total = 0;
    for (int i = 0; i < 25; ++i) {
        std::shared_ptr<AudioFrame> frame = provider->getAudio(500 + 40 * i, 40);
        ASSERT_NE(frame, nullptr);
        // At 48000 Hz a 40 ms request is 1920 samples, and 25 of them make exactly one second.
        EXPECT_EQ(frame->samples, 1920);
        EXPECT_EQ(frame->sampleRate, 48000);
        total += frame->samples;
    }
    EXPECT_EQ(total, 48000);
    // Lengths that do not divide evenly still join: 1 s in 30 ms steps.
    int64_t joined = 0;
    // The 33 requests of 30 ms, starting at 0 through 960, cover 990 ms and must total 990 x 48 =
    // 47520 samples.
    for (int64_t ms = 0; ms < 990; ms += 30)
        joined += provider->getAudio(ms, 30)->samples;
    EXPECT_EQ(joined, 990 * 48);

    // 5000 ms is past the 3 s clip, yet the request still yields its full length, all zero bytes.
    std::shared_ptr<AudioFrame> past = provider->getAudio(5000, 40);
    ASSERT_NE(past, nullptr);
    ASSERT_EQ(past->samples, 1920);
    const std::vector<uint8_t> zeros(size_t(past->samples) * 4, 0);
    EXPECT_EQ(std::memcmp(past->data, zeros.data(), zeros.size()), 0);
    // A negative start gives no sound at all.
    EXPECT_EQ(provider->getAudio(-40, 40), nullptr);
}

TEST_F(mediafeed_DecodeTest, PictureAndSoundRequestsDoNotMoveEachOther)
{
    Provider provider = openedProvider(MediaFixtures::sequenceClip(), LdPixelI420, kRate, kFloatFormat);
    constexpr int kSamples = kRate * 40 / 1000;
    QByteArray joined;
    for (int i = 0; i < 10; ++i) {
        // A picture request far away between two sound requests.
        ASSERT_NE(provider->getVideoFrame(2800 - 200 * i), nullptr);
        std::shared_ptr<AudioFrame> frame = provider->getAudio(1000 + 40 * i, 40);
        ASSERT_NE(frame, nullptr);
        joined.append(reinterpret_cast<const char *>(frame->data), kSamples * kFloatFrameBytes);
    }
    EXPECT_TRUE(joined == s_sound.mid(kRate * kFloatFrameBytes, joined.size()));
}

TEST(mediafeed_UnsafeTest, FifoFailsAtOnce)
{
    const QByteArray fifo = QFile::encodeName(MediaFixtures::scratchPath("pipe.mp4"));
    // A named pipe in the scratch folder, readable and writable only by its owner.
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    Provider provider(CreateInstance());
    QElapsedTimer timer;
    timer.start();
    // Nobody writes into the FIFO: opening it for reading would block for ever.
    EXPECT_FALSE(provider->open(fifo.constData(), nullptr));
    EXPECT_FALSE(provider->hasVideo());
}

TEST(mediafeed_UnsafeTest, NetworkAddressNeverConnects)
{
    QTcpServer server;
    // A local listener records whether the provider ever tries to fetch the address.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QByteArray url = "http://127.0.0.1:" + QByteArray::number(server.serverPort()) + "/a.mp4";
    Provider provider(CreateInstance());
    EXPECT_FALSE(provider->open(url.constData(), nullptr));
    // No connection may arrive within 200 ms of the refused open.
    EXPECT_FALSE(server.waitForNewConnection(200));
    EXPECT_FALSE(server.hasPendingConnections());
}

namespace {
// Cancels the open from its first poll on: the open must give up.
class CancellingRunner : public IAVSourceBackgroundRunner, public IAVSourceProgressSink
{
public:
    // Runs the task at once on the caller's thread, handing itself over as the progress sink.
    void run(std::function<void(IAVSourceProgressSink *)> task) override { task(this); }
    void error(const char *) override { ++errors; }
    void info(const char *) override { }
    void progress(int done, int total) override { lastProgress = { done, total }; }
    // Counts each poll and answers cancelled every time.
    bool isCancelled() override
    {
        ++polls;
        return true;
    }
    int errors = 0;
    int polls = 0;
    std::pair<int, int> lastProgress { 0, 0 };
};

class PlainRunner : public IAVSourceBackgroundRunner, public IAVSourceProgressSink
{
public:
    void run(std::function<void(IAVSourceProgressSink *)> task) override { task(this); }
    void error(const char *) override { }
    void info(const char *) override { }
    void progress(int done, int total) override { lastProgress = { done, total }; }
    bool isCancelled() override { return false; }
    std::pair<int, int> lastProgress { 0, 0 };
};
} // namespace

TEST(mediafeed_OpenTest, CancelledOpenFailsAndProgressEndsAtOneOfOne)
{
    const QByteArray path = QFile::encodeName(MediaFixtures::sequenceClip());
    Provider cancelled(CreateInstance());
    CancellingRunner canceller;
    EXPECT_FALSE(cancelled->open(path.constData(), &canceller));
    // At least one poll shows the open asked the runner and stopped on its answer.
    EXPECT_GT(canceller.polls, 0);
    EXPECT_FALSE(cancelled->hasVideo());

    Provider opened(CreateInstance());
    PlainRunner runner;
    EXPECT_TRUE(opened->open(path.constData(), &runner));
    // A completed open's last progress report has done equal to total, both 1.
    EXPECT_EQ(runner.lastProgress, std::make_pair(1, 1));
}

TEST(mediafeed_OpenTest, FileWithoutPicturesGivesNone)
{
    const QString soundOnly = MediaFixtures::scratchPath("sound.m4a");
    // Copies the sequence clip's sound stream unchanged into a file with no video stream.
    MediaFixtures::ffmpegOutput({ "-i", MediaFixtures::sequenceClip(), "-vn", "-c:a", "copy", soundOnly });
    Provider provider = openedProvider(soundOnly);
    EXPECT_FALSE(provider->hasVideo());
    EXPECT_TRUE(provider->hasAudio());
    EXPECT_EQ(provider->getVideoFrame(0), nullptr);
    EXPECT_NE(provider->getAudio(0, 40), nullptr);
}
