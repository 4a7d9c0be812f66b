/*
 * Tests KsAVFrameProvider against reference decodes made with the ffmpeg tool through
 * MediaFixtures. openFile sets the output formats, starts the open, which runs asynchronously, and
 * blocks on RecordingCallback until onStoped arrives. Frames are then compared by PSNR or by exact
 * border values, and sound by length, content and silence past either end. Other tests cover the
 * order of open, stop and close, refused paths, how KsForProgressCtrlSink throttles progress,
 * continuity of KsAudioConverter across pieces, and reading a low-rate recording at its real
 * times.
 */
#include "MediaFixtures.h"

#include <IKsAudioFrame.h>
#include <IKsCompClip.h>
#include <IKsVideoFrame.h>
#include <KsAVFrameProvider.h>
#include <KsAudioConverter.h>
#include <KsForProgressCtrlSink.h>
#include <LdAVSource.h>

#include <QFile>
#include <QTcpServer>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <mutex>

namespace {

// Each field is written under the mutex because waitForEnd blocks on it while onStoped fires;
// tests read the fields directly only after waitForEnd returns.
class RecordingCallback : public IKsMediafeed::ICallBack
{
public:
    void error(int, const char *) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++errors;
    }
    void onStoped(bool ok) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ends.push_back(ok);
        m_changed.notify_all();
    }
    void onProgress(int done, int total) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        progress.emplace_back(done, total);
    }
    // The open's end; the limit only keeps a broken build from hanging the run.
    bool waitForEnd()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // With the predicate, an onStoped that came before this call still returns true at once;
        // false means 60 s passed with no end.
        return m_changed.wait_for(lock, std::chrono::seconds(60), [this] { return !ends.empty(); });
    }

    std::vector<bool> ends;
    std::vector<std::pair<int, int>> progress;
    int errors = 0;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
};

// Returned in a unique_ptr, so the callback whose address went to open stays at that address.
struct Opened
{
    std::shared_ptr<KsAVFrameProvider> source = std::make_shared<KsAVFrameProvider>();
    RecordingCallback callback;
};

// Only EXPECT is used, so a failed open still returns and the test can inspect ends. The first
// test shows that the default VideoFormat gives a 1280 x 720 canvas.
std::unique_ptr<Opened> openFile(const QString &path, const VideoFormat &video = VideoFormat(),
    const AudioFormat &audio = AudioFormat { 2, 44100, 16, 1 })
{
    auto opened = std::make_unique<Opened>();
    opened->source->setVideoFormat(&video);
    opened->source->setAudioFormat(&audio);
    EXPECT_EQ(opened->source->open(QFile::encodeName(path).constData(), &opened->callback), 0);
    EXPECT_TRUE(opened->callback.waitForEnd());
    return opened;
}

// Peak signal-to-noise ratio of two 8-bit planes of width x height.
double psnr(const uint8_t *a, int strideA, const uint8_t *b, int strideB, int width, int height)
{
    // Mean squared error over the planes, with strides allowing for row padding. Identical planes
    // return 100 instead of infinity. For example, mse 1 gives 10·log10(65025) ≈ 48.1 dB, so a 40
    // dB threshold allows mse up to about 6.5.
    double sum = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double d = double(a[y * strideA + x]) - double(b[y * strideB + x]);
            sum += d * d;
        }
    }
    const double mse = sum / (double(width) * height);
    return mse == 0 ? 100.0 : 10.0 * std::log10(255.0 * 255.0 / mse);
}

// Checks columns [x0, x1) of rows [y0, y1), stepping rows by linesize; an empty range gives true.
bool planeIs(const IKsVideoFrame &frame, int plane, int x0, int x1, int y0, int y1, uint8_t value)
{
    for (int y = y0; y < y1; ++y) {
        const uint8_t *row = frame.data[plane] + ptrdiff_t(y) * frame.linesize[plane];
        for (int x = x0; x < x1; ++x) {
            if (row[x] != value)
                return false;
        }
    }
    return true;
}

} // namespace

TEST(editor_model_AVFrameProviderTest, SmallerPictureIsPillarboxedOnTheProjectCanvas)
{
    std::unique_ptr<Opened> opened = openFile(MediaFixtures::clip640x480());
    ASSERT_EQ(opened->callback.ends, std::vector<bool> { true });
    EXPECT_EQ(opened->callback.progress.back(), std::make_pair(1, 1));
    EXPECT_TRUE(opened->source->hasVideo());
    EXPECT_FALSE(opened->source->hasAudio());
    MediaFileInfo info;
    ASSERT_TRUE(opened->source->getMediaInfo(&info));
    EXPECT_EQ(info.path, QFile::encodeName(MediaFixtures::clip640x480()).toStdString());
    EXPECT_NEAR(double(info.duration), 3000000.0, 50000.0);
    ASSERT_EQ(info.tracks.size(), 1u);
    EXPECT_EQ(info.tracks[0].kind, 1);
    EXPECT_EQ(opened->source->getDuration(), int64_t(info.duration));

    std::shared_ptr<IKsVideoFrame> frame;
    ASSERT_EQ(opened->source->getVideoFrame(2000000, frame), 0);
    ASSERT_NE(frame, nullptr);
    VideoFrameFormat format;
    frame->getFormat(&format);
    ASSERT_EQ(format.chroma, KsChromaI420);
    // A 4:3 picture fits the 720 height at 960 wide, which leaves (1280 − 960) / 2 = 160 black
    // columns on each side; black in I420 is Y 16 with U and V 128.
    ASSERT_EQ(format.width, 1280);
    ASSERT_EQ(format.height, 720);
    EXPECT_TRUE(planeIs(*frame, 0, 0, 160, 0, 720, 16));
    // The chroma planes are half size, so the bar is 80 columns wide and 360 rows high.
    EXPECT_TRUE(planeIs(*frame, 1, 0, 80, 0, 360, 128));
    EXPECT_TRUE(planeIs(*frame, 2, 0, 80, 0, 360, 128));
    EXPECT_TRUE(planeIs(*frame, 0, 1120, 1280, 0, 720, 16));

    const QByteArray expected = MediaFixtures::ffmpegOutput({ "-ss", "2", "-i", MediaFixtures::clip640x480(), "-vf",
        "scale=960:720,pad=1280:720:160:0", "-frames:v", "1", "-f", "rawvideo", "-pix_fmt", "yuv420p", "-" });
    // One I420 frame: 1280·720 luma bytes plus two 640·360 chroma planes = 1 382 400.
    ASSERT_EQ(expected.size(), 1280 * 720 * 3 / 2);
    const uint8_t *ref = reinterpret_cast<const uint8_t *>(expected.constData());
    EXPECT_GT(psnr(frame->data[0], frame->linesize[0], ref, 1280, 1280, 720), 40.0);
    // The U plane starts right after the luma plane at offset 1280·720, with stride 640.
    EXPECT_GT(psnr(frame->data[1], frame->linesize[1], ref + 1280 * 720, 640, 640, 360), 40.0);
}

TEST(editor_model_AVFrameProviderTest, WiderPictureIsLetterboxed)
{
    std::unique_ptr<Opened> opened = openFile(MediaFixtures::clip1920x1080(), VideoFormat { KsChromaI420, 720, 480, 1, 25 });
    std::shared_ptr<IKsVideoFrame> frame;
    ASSERT_EQ(opened->source->getVideoFrame(500000, frame), 0);
    VideoFrameFormat format;
    frame->getFormat(&format);
    ASSERT_EQ(format.width, 720);
    ASSERT_EQ(format.height, 480);
    // 720 x 404 at y 38: black above and below, picture in between.
    EXPECT_TRUE(planeIs(*frame, 0, 0, 720, 0, 38, 16));
    EXPECT_TRUE(planeIs(*frame, 0, 0, 720, 442, 480, 16));
    // Rows 38 and 441 are the first and last picture rows, so they must not be all black.
    EXPECT_FALSE(planeIs(*frame, 0, 0, 720, 38, 39, 16));
    EXPECT_FALSE(planeIs(*frame, 0, 0, 720, 441, 442, 16));
}

TEST(editor_model_AVFrameProviderTest, PictureOfTheProjectSizeIsTheLibrarysOwn)
{
    std::unique_ptr<Opened> opened
        = openFile(MediaFixtures::sequenceClip(), VideoFormat { KsChromaI420, 320, 240, 1, 25 });
    std::shared_ptr<IKsVideoFrame> frame;
    ASSERT_EQ(opened->source->getVideoFrame(1234000, frame), 0);
    VideoFrameFormat format;
    frame->getFormat(&format);
    EXPECT_EQ(format.width, 320);
    EXPECT_FLOAT_EQ(format.frameRate, 0.0f);
    // Judging by this test and the next, pts is in milliseconds: a request at 1234 ms gets the
    // picture that starts at 1200 ms, which is picture 30 at 40 ms each. That is why the reference
    // skips 30 frames of 320·240·3/2 = 115 200 bytes.
    EXPECT_EQ(format.pts, 1200);

    const QByteArray all = MediaFixtures::ffmpegI420(MediaFixtures::sequenceClip());
    const uint8_t *ref = reinterpret_cast<const uint8_t *>(all.constData()) + 30 * (320 * 240 * 3 / 2);
    // With no scaling, the frame must match the library's decode exactly, which psnr reports as
    // 100.
    EXPECT_EQ(psnr(frame->data[0], frame->linesize[0], ref, 320, 320, 240), 100.0);
}

TEST(editor_model_AVFrameProviderTest, ClipShowsTheFileAtItsOwnTime)
{
    std::unique_ptr<Opened> opened
        = openFile(MediaFixtures::sequenceClip(), VideoFormat { KsChromaI420, 320, 240, 1, 25 });
    std::shared_ptr<IKsCompClip> clip = IKsCompClip::create();
    // With these times, clip time 1 300 000 µs maps to source time 800 000 µs, so both reads must
    // give the same picture with pts 800.
    const ClipTimes times { 1000000, 1000000, 500000 };
    clip->setTimes(&times);
    clip->setSource(opened->source);
    std::shared_ptr<IKsVideoFrame> viaClip, direct;
    ASSERT_EQ(clip->getVideoFrame(1300000, viaClip), 0);
    ASSERT_EQ(opened->source->getVideoFrame(800000, direct), 0);
    VideoFrameFormat a, b;
    viaClip->getFormat(&a);
    direct->getFormat(&b);
    EXPECT_EQ(a.pts, 800);
    EXPECT_EQ(psnr(viaClip->data[0], viaClip->linesize[0], direct->data[0], direct->linesize[0], 320, 240), 100.0);
}

TEST(editor_model_AVFrameProviderTest, SoundHasTheRequestedLengthAndSilencePastTheEnd)
{
    std::unique_ptr<Opened> opened = openFile(MediaFixtures::sequenceClip());
    std::shared_ptr<IKsAudioFrame> sound;
    ASSERT_EQ(opened->source->getAudioFrame(1000000, 40000, sound), 0);
    AudioFrameFormat format;
    ASSERT_TRUE(sound->getFormat(&format));
    EXPECT_EQ(format.channels, 2);
    EXPECT_EQ(format.sampleRate, 44100);
    EXPECT_EQ(format.bits, 16);
    // 40 000 µs at 44 100 Hz is 1764 sample frames; at two channels of 2 bytes that is 7056 bytes.
    EXPECT_EQ(sound->size, 1764 * 4);
    const int16_t *samples = reinterpret_cast<const int16_t *>(sound->data);
    // Samples above 1000 show real sound and not a zero-filled buffer.
    EXPECT_TRUE(std::any_of(samples, samples + 1764 * 2, [](int16_t v) { return std::abs(v) > 1000; }));

    // Both 10 s past the end and 40 ms before the start must give a full-length buffer of zeros.
    for (const int64_t start : { int64_t(10000000), int64_t(-40000) }) {
        ASSERT_EQ(opened->source->getAudioFrame(start, 40000, sound), 0);
        ASSERT_EQ(sound->size, 1764 * 4) << start;
        EXPECT_TRUE(std::all_of(sound->data, sound->data + sound->size, [](uint8_t v) { return v == 0; })) << start;
    }
}

TEST(editor_model_AVFrameProviderTest, NoPictureIsNotAnError)
{
    const QString soundOnly = MediaFixtures::scratchPath("sound-only.m4a");
    // Copies only the audio stream, which makes a file with no picture.
    MediaFixtures::ffmpegOutput({ "-i", MediaFixtures::sequenceClip(), "-vn", "-c:a", "copy", soundOnly });
    std::unique_ptr<Opened> opened = openFile(soundOnly);
    ASSERT_EQ(opened->callback.ends, std::vector<bool> { true });
    std::shared_ptr<IKsVideoFrame> frame;
    EXPECT_EQ(opened->source->getVideoFrame(0, frame), 0);
    ASSERT_NE(frame, nullptr);
    // A success code with a frame whose data is null is how a missing picture shows; the same
    // holds for a negative time on a file with pictures.
    EXPECT_EQ(frame->data[0], nullptr);

    std::unique_ptr<Opened> pictures = openFile(MediaFixtures::sequenceClip());
    EXPECT_EQ(pictures->source->getVideoFrame(-40000, frame), 0);
    EXPECT_EQ(frame->data[0], nullptr);
}

TEST(editor_model_AVFrameProviderTest, ASecondOpenWaitsForTheFirstToBeCollected)
{
    std::unique_ptr<Opened> opened = openFile(MediaFixtures::sequenceClip());
    const QByteArray path = QFile::encodeName(MediaFixtures::sequenceClip());
    // The first open's provider is still in use, so a second open is refused with -1 until stop.
    EXPECT_EQ(opened->source->open(path.constData(), &opened->callback), -1);
    opened->source->stop();
    RecordingCallback again;
    EXPECT_EQ(opened->source->open(path.constData(), &again), 0);
    EXPECT_TRUE(again.waitForEnd());
    EXPECT_EQ(again.ends, std::vector<bool> { true });
}

TEST(editor_model_AVFrameProviderTest, CloseDuringOpenReturnsAndEndsTheOpenOnce)
{
    // Closing right after open, five times over, varies the timing. By the time close returns,
    // onStoped has been called exactly once.
    for (int i = 0; i < 5; ++i) {
        auto source = std::make_shared<KsAVFrameProvider>();
        RecordingCallback callback;
        ASSERT_EQ(source->open(QFile::encodeName(MediaFixtures::sequenceClip()).constData(), &callback), 0);
        source->close();
        EXPECT_EQ(callback.ends.size(), 1u);
        EXPECT_FALSE(source->hasVideo());
        std::shared_ptr<IKsVideoFrame> frame;
        // Reading after close must not crash; its result is not checked.
        source->getVideoFrame(0, frame);
    }
}

TEST(editor_model_AVFrameProviderTest, UnsafePathsFail)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QByteArray fifo = QFile::encodeName(MediaFixtures::scratchPath("fifo.mp4"));
    ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
    // Each open is accepted with 0 but must end with false. No pending connection on the server
    // shows that the provider never connected to the URL. A FIFO with no writer would block a
    // reader.
    for (const QByteArray &path : { "http://127.0.0.1:" + QByteArray::number(server.serverPort()) + "/a.mp4", fifo }) {
        KsAVFrameProvider source;
        RecordingCallback callback;
        ASSERT_EQ(source.open(path.constData(), &callback), 0);
        ASSERT_TRUE(callback.waitForEnd());
        EXPECT_EQ(callback.ends, std::vector<bool> { false }) << path.constData();
    }
    EXPECT_FALSE(server.hasPendingConnections());
}

TEST(editor_model_AVFrameProviderTest, ProgressIsReportedOncePerPercentage)
{
    std::unique_ptr<Opened> opened = openFile(MediaFixtures::sequenceClip());
    opened->callback.progress.clear();
    KsForProgressCtrlSink sink(opened->source.get());
    // A total of 0 is dropped. 33/100 repeated is dropped, and so is 1/3, since that is 33 %
    // again; 34/100 is new and passes.
    sink.progress(5, 0);
    sink.progress(33, 100);
    sink.progress(33, 100);
    sink.progress(1, 3);
    sink.progress(34, 100);
    EXPECT_EQ(opened->callback.progress, (std::vector<std::pair<int, int>> { { 33, 100 }, { 34, 100 } }));
    EXPECT_FALSE(sink.isCancelled());
    opened->source->stop();
    // stop on the provider is what the sink reports as cancellation, and error reaches the
    // callback as one error.
    EXPECT_TRUE(sink.isCancelled());
    sink.error("broken");
    EXPECT_EQ(opened->callback.errors, 1);
}

TEST(editor_model_AudioConverterTest, KeepsItsStateAcrossPieces)
{
    using LdMEdia::LdAVSource::AudioFrame;
    KsAudioConverter converter(AudioFormat { 2, 48000, 16, 1 });
    std::vector<int16_t> joined;
    int64_t n = 0;
    // n keeps counting across pieces, so the 25 pieces of 1764 mono samples form one continuous 1
    // s sine at 44 100 Hz. A converter that lost its state between pieces would leave jumps where
    // the pieces meet.
    for (int piece = 0; piece < 25; ++piece) {
        std::shared_ptr<AudioFrame> in = AudioFrame::allocate(1764, 1, 44100, 1);
        int16_t *s = reinterpret_cast<int16_t *>(in->data);
        for (int i = 0; i < 1764; ++i, ++n)
            s[i] = int16_t(10000 * std::sin(2 * M_PI * 440 * double(n) / 44100));
        std::shared_ptr<AudioFrame> out = converter.convert(*in);
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->channels, 2);
        EXPECT_EQ(out->sampleRate, 48000);
        const int16_t *o = reinterpret_cast<const int16_t *>(out->data);
        // Takes the left channel of the interleaved stereo output.
        for (int i = 0; i < out->samples; ++i)
            joined.push_back(o[2 * i]);
    }
    // One second in, one second out, less the resampler's delay.
    EXPECT_NEAR(double(joined.size()), 48000.0, 64.0);
    // No click where pieces meet: a 440 Hz sine of amplitude 10000 moves at most ~576 a sample.
    int largestStep = 0;
    for (size_t i = 1; i < joined.size(); ++i)
        largestStep = std::max(largestStep, std::abs(joined[i] - joined[i - 1]));
    EXPECT_LT(largestStep, 700);
}

// A mostly still recording (about 5 pictures a second) is read at its real times: a clip time
// between two pictures gives the earlier one, never a picture counted at a nominal rate.
TEST(editor_model_AVFrameProviderTest, StillScreenRecordingIsReadAtItsRealTimes)
{
    std::unique_ptr<Opened> opened
        = openFile(MediaFixtures::stillScreenClip(), VideoFormat { KsChromaI420, 320, 240, 1, 25 });
    EXPECT_NEAR(opened->source->getDuration() / 1000.0, 4000, 50);
    // 1500 comes last, after later times, so the provider must go back after reading ahead.
    for (qint64 atMs : { 500, 1100, 1300, 1990, 2100, 2500, 2990, 3100, 3500, 1500 }) {
        SCOPED_TRACE(atMs);
        std::shared_ptr<IKsVideoFrame> frame;
        ASSERT_EQ(opened->source->getVideoFrame(atMs * 1000, frame), 0);
        const int luma = frame->data[0][120 * frame->linesize[0] + 160];
        // For example, a picture from 2000 ms is expected to read 60·2000/1000 = 120 at the centre
        // pixel (row 120, column 160), within 3.
        const double expected = 60.0 * MediaFixtures::stillScreenPictureAt(atMs) / 1000.0;
        EXPECT_NEAR(luma, expected, 3.0) << "the picture of " << MediaFixtures::stillScreenPictureAt(atMs) << " ms";
    }
}
