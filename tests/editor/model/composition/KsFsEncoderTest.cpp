/*
 * Runs whole exports through IKsFsEncoder over a FakeFrameSource and checks both sides: the times
 * the fake source was asked for, and the stamps, sizes and durations that FfTools::probe reads
 * back from the written MP4. Every export goes through startExport, which sets the callback,
 * source, formats and path before start, and then waitStopped, which polls the ExportCallback's
 * stopped flag. The callback's events and progress are checked too. A clean export reports only
 * "stopped", with progress ending at 1000. A failed one reports a reason, an error code and
 * "stopped", with progress short of 1000.
 */
#include "KsFsEncoder.h"
#include "ExportCallback.h"
#include "FakeFrameSource.h"
#include "FfTools.h"
#include "Releaser.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cmath>

namespace {

using EncoderPtr = std::unique_ptr<IKsFsEncoder, Releaser>;

// Every export here is 320 x 240 at video bit rate 800 with 48000 Hz sound; only the frame rate
// varies, and the size test expects 320 x 240 in the file whatever size the source's pictures
// have.
EncodeFormats smallFormats(float fps)
{
    EncodeFormats f;
    f.width = 320;
    f.height = 240;
    f.frameRate = fps;
    f.videoBitRate = 800;
    f.sampleRate = 48000;
    return f;
}

// All setters run before start, whose checks depend on what they left (see
// startRefusesWhatCannotExport); start's code goes to result when asked, and the encoder is
// returned even when start failed, so the caller's ASSERT on rc decides and the Releaser deleter
// frees the encoder either way.
EncoderPtr startExport(std::shared_ptr<IKsFrameSource> source, const EncodeFormats &formats, const QString &path,
    ExportCallback *cbk, int *result = nullptr)
{
    EncoderPtr encoder(IKsFsEncoder::create());
    encoder->setCallBack(cbk);
    encoder->setFrameSource(std::move(source));
    encoder->setFormats(formats);
    encoder->setOutputPath(path);
    const int rc = encoder->start();
    if (result)
        *result = rc;
    return encoder;
}

// Processes Qt events while polling for up to 120 s; false on timeout, so the caller's ASSERT ends
// the test instead of reading a half-written file.
bool waitStopped(ExportCallback &cbk)
{
    return QTest::qWaitFor([&] { return cbk.stopped.load(); }, 120000);
}

// probe gives one pts_time per line for the stream's packets, with empty lines skipped; sorting
// puts them in time order, so index n can be compared with frame n whatever order the file stores
// packets in.
std::vector<double> packetTimes(const QString &file, const QString &stream)
{
    std::vector<double> times;
    for (const QString &line : FfTools::probe(file, stream, "packet=pts_time").split('\n', Qt::SkipEmptyParts))
        times.push_back(line.toDouble());
    std::sort(times.begin(), times.end());
    return times;
}

// fps is what the encoder is given, and num/den is the exact rate expected back. For 29.97 that is
// 30000/1001, and 60 frames start before 2 s: frame 59 at 59 x 1001/30000 = 1.9687 s, while frame
// 60 would fall at 2.002 s.
struct RateCase
{
    float fps;
    int num;
    int den;
    int frames; // in 2 s
    const char *rate;
};

} // namespace

class editor_composition_KsFsEncoderRates : public ::testing::TestWithParam<RateCase>
{
};

// Frame n is fetched at n x den/num s and stamped n in 1/num units of den ticks: no drift, no
// gap at the start, and the sound covers the pictures to the last AAC frame.
TEST_P(editor_composition_KsFsEncoderRates, exactCountsAndStamps)
{
    const RateCase c = GetParam();
    QTemporaryDir dir;
    const QString path = dir.filePath("rate.mp4");
    // The fake source lasts 2,000,000 µs and keeps the video and audio times it was asked for.
    auto source = std::make_shared<FakeFrameSource>(2000000);
    ExportCallback cbk;
    int rc = -1;
    EncoderPtr encoder = startExport(source, smallFormats(c.fps), path, &cbk, &rc);
    ASSERT_EQ(rc, 0);
    ASSERT_TRUE(waitStopped(cbk));
    encoder->stop();

    const std::vector<int64_t> video = source->videoTimes();
    ASSERT_EQ(int(video.size()), c.frames);
    // Integer microseconds, truncated: at 30000/1001 frame 1 is asked for at 1001000000 / 30000 =
    // 33366 µs. Each time is computed from n, not by adding a step, so no error builds up.
    for (int n = 0; n < c.frames; ++n)
        ASSERT_EQ(video[size_t(n)], int64_t(n) * 1000000 * c.den / c.num) << n;
    // 40 ms chunks, each fetched once, up to the last picture's end.
    const int64_t videoEndUs = int64_t(c.frames) * 1000000 * c.den / c.num;
    const std::vector<int64_t> audio = source->audioTimes();
    // The chunk count is videoEndUs / 40000 rounded up: 2,000,000 µs gives 50 chunks at 25 fps,
    // and 2,002,000 µs at 30000/1001 gives 51, the last reaching past the last picture.
    ASSERT_EQ(int64_t(audio.size()), (videoEndUs + 39999) / 40000);
    for (size_t i = 0; i < audio.size(); ++i)
        ASSERT_EQ(audio[i], int64_t(i) * 40000);

    EXPECT_EQ(cbk.eventsCopy(), std::vector<QString>({ "stopped" }));
    const std::vector<int> progress = cbk.progressCopy();
    // Progress must be non-empty, start above 0, end at exactly 1000 and rise strictly: is_sorted
    // rules out a step down and adjacent_find an equal neighbour.
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), 1000);
    EXPECT_GT(progress.front(), 0);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(std::adjacent_find(progress.begin(), progress.end()), progress.end()) << "a value repeated";

    // r_frame_rate comes back as a rational string, so 29.97 must be written as exactly
    // 30000/1001, not as a rounded rate.
    EXPECT_EQ(FfTools::probe(path, "v:0", "stream=r_frame_rate"), QString::fromLatin1(c.rate));
    const std::vector<double> stamps = packetTimes(path, "v:0");
    ASSERT_EQ(int(stamps.size()), c.frames);
    for (int n = 0; n < c.frames; ++n)
        ASSERT_NEAR(stamps[size_t(n)], double(n) * c.den / c.num, 1e-4) << n;
    const double videoEnd = double(c.frames) * c.den / c.num;
    // The sound's end is its start time plus its duration; it may fall short of the last picture's
    // end by at most 1 ms and overrun it by at most 25 ms.
    const double audioEnd = FfTools::probe(path, "a:0", "stream=duration").toDouble()
        + FfTools::probe(path, "a:0", "stream=start_time").toDouble();
    EXPECT_GE(audioEnd, videoEnd - 0.001);
    EXPECT_NEAR(audioEnd, videoEnd, 0.025);
}

// Names are built from num and den, such as 30000_1001, since a gtest parameter name may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Rates, editor_composition_KsFsEncoderRates,
    ::testing::Values(RateCase { 25.0f, 25, 1, 50, "25/1" }, RateCase { 29.97f, 30000, 1001, 60, "30000/1001" },
        RateCase { 15.0f, 15, 1, 30, "15/1" }),
    [](const ::testing::TestParamInfo<RateCase> &info) {
        return std::to_string(info.param.num) + "_" + std::to_string(info.param.den);
    });

TEST(editor_composition_KsFsEncoder, picturesOfAnotherSizeOrNoneKeepTheExportSize)
{
    struct Case
    {
        int width;
        int height;
        bool shortAudio;
    };
    // Pictures larger than the export, and no picture at all (size 0 x 0) together with short
    // sound; in both the file stays 320 x 240 with 25 packets for the 1 s source at 25 fps.
    for (const Case c : { Case { 640, 480, false }, Case { 0, 0, true } }) {
        SCOPED_TRACE(c.width);
        QTemporaryDir dir;
        const QString path = dir.filePath("size.mp4");
        auto source = std::make_shared<FakeFrameSource>(1000000);
        source->setPictureSize(c.width, c.height);
        source->setShortAudio(c.shortAudio);
        ExportCallback cbk;
        int rc = -1;
        EncoderPtr encoder = startExport(source, smallFormats(25), path, &cbk, &rc);
        ASSERT_EQ(rc, 0);
        ASSERT_TRUE(waitStopped(cbk));
        EXPECT_EQ(cbk.eventsCopy(), std::vector<QString>({ "stopped" }));
        EXPECT_EQ(FfTools::probe(path, "v:0", "stream=width,height"), QStringLiteral("320\n240"));
        EXPECT_EQ(packetTimes(path, "v:0").size(), 25u);
        // Short or missing sound is filled with silence: the track still lasts the whole second.
        EXPECT_NEAR(FfTools::probe(path, "a:0", "stream=duration").toDouble(), 1.0, 0.03);
    }
}

TEST(editor_composition_KsFsEncoder, failuresAreReportedBeforeTheEnd)
{
    QTemporaryDir dir;
    // An ordinary file, so a path that treats it as a folder fails with ENOTDIR.
    QFile regular(dir.filePath("plain.txt"));
    ASSERT_TRUE(regular.open(QIODevice::WriteOnly));
    regular.close();
    struct Case
    {
        const char *name;
        QString path;
        int64_t failAt;
        std::vector<QString> events; // the reason first, then the error and the end
    };
    // failAt makes the fake source fail at that time: at 600000 µs the export reports the source,
    // then error -7. INT64_MAX is never reached, so the two file cases fail only on writing, each
    // with -405 after the errno.
    const Case cases[] = {
        { "no picture", dir.filePath("fail.mp4"), 600000, { "source at 600000", "error -7", "stopped" } },
        { "below a file", dir.filePath("plain.txt/out.mp4"), INT64_MAX,
            { QStringLiteral("file errno %1").arg(ENOTDIR), "error -405", "stopped" } },
        // Every write to this device fails as on a full disk.
        { "disk full", QStringLiteral("/dev/full"), INT64_MAX,
            { QStringLiteral("file errno %1").arg(ENOSPC), "error -405", "stopped" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto source = std::make_shared<FakeFrameSource>(2000000);
        source->setFailAt(c.failAt);
        ExportCallback cbk;
        int rc = -1;
        EncoderPtr encoder = startExport(source, smallFormats(25), c.path, &cbk, &rc);
        ASSERT_EQ(rc, 0);
        ASSERT_TRUE(waitStopped(cbk));
        EXPECT_EQ(cbk.eventsCopy(), c.events);
        const std::vector<int> progress = cbk.progressCopy();
        // Whatever was done before the failure, progress never reaches 1000.
        EXPECT_TRUE(progress.empty() || progress.back() < 1000);
    }
}

TEST(editor_composition_KsFsEncoder, stopDuringPauseClosesAPlayableFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("paused.mp4");
    // 600 s of source, so the export cannot end by itself while the test runs.
    auto source = std::make_shared<FakeFrameSource>(600000000);
    ExportCallback cbk;
    int rc = -1;
    EncoderPtr encoder = startExport(source, smallFormats(25), path, &cbk, &rc);
    ASSERT_EQ(rc, 0);
    // Pauses only once at least 20 pictures were fetched, so the file has content to close.
    ASSERT_TRUE(QTest::qWaitFor([&] { return source->videoTimes().size() >= 20; }, 60000));
    ASSERT_EQ(encoder->setPause(true), 0);
    EXPECT_TRUE(encoder->isPaused());
    const size_t fetched = source->videoTimes().size();
    QTest::qWait(100);
    // One fetch may already be under way when the pause comes; more than one means the pause did
    // not hold.
    EXPECT_LE(source->videoTimes().size(), fetched + 1) << "fetches go on while paused";
    EXPECT_FALSE(cbk.stopped.load());
    // stop during the pause returns 0 and sends the single "stopped" event; after that, both stop
    // and setPause are refused with -1.
    ASSERT_EQ(encoder->stop(), 0);
    EXPECT_EQ(cbk.eventsCopy(), std::vector<QString>({ "stopped" }));
    EXPECT_EQ(encoder->stop(), -1);
    EXPECT_EQ(encoder->setPause(false), -1);

    const size_t frames = source->videoTimes().size();
    // Every picture fetched before the stop is in the file, and none is lost to the pause.
    EXPECT_EQ(packetTimes(path, "v:0").size(), frames);
    bool ok = false;
    // -xerror makes ffmpeg fail on the first decoding error and the null muxer discards the
    // output, so ok holds only if the whole file decodes.
    FfTools::run("ffmpeg", { "-v", "error", "-xerror", "-i", path, "-f", "null", "-" }, &ok);
    EXPECT_TRUE(ok) << "the file does not decode to its end";
}

TEST(editor_composition_KsFsEncoder, startRefusesWhatCannotExport)
{
    QTemporaryDir dir;
    EncoderPtr encoder(IKsFsEncoder::create());
    EXPECT_EQ(encoder->setPause(true), -1);
    EXPECT_EQ(encoder->stop(), -1);
    // -401 while no source is set, then -403 with a source but no path, and -403 again for a
    // source of duration 0 even with a path; the refused start leaves no file behind.
    EXPECT_EQ(encoder->start(), -401);
    encoder->setFrameSource(std::make_shared<FakeFrameSource>(1000000));
    EXPECT_EQ(encoder->start(), -403) << "no path";
    EncoderPtr empty(IKsFsEncoder::create());
    empty->setFrameSource(std::make_shared<FakeFrameSource>(0));
    empty->setOutputPath(dir.filePath("x.mp4"));
    EXPECT_EQ(empty->start(), -403) << "duration 0";
    EXPECT_FALSE(QFile::exists(dir.filePath("x.mp4")));
}
