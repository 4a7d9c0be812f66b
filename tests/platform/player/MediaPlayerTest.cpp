/*
 * Drives MediaPlayer on a ManualClock the test moves by hand and, through a factory set in SetUp,
 * on a RecordingSink that writes what was pushed into a SinkLog the test can read. The fixture's
 * spies count every signal the player sends, and the helpers poll through TestMedia::waitUntil so
 * that work on the playback thread and queued signals can arrive. Each test starts play first
 * (startPlaying or play), then moves the clock, pauses, seeks or changes the volume. Pictures are
 * checked against frames that the ffmpeg program decodes, and sound against the samples the sink
 * recorded. The last tests use the player's own clock and sink and run in real time.
 */
#include "MediaPlayer.h"
#include "MediaDecoder.h"
#include "PlaybackSession.h"
#include "PlayerFakes.h"
#include "TestMedia.h"
#include "VideoOutputWidget.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

// Most audio bounds below use this lead: at clock time t the sink should hold about t plus the
// lead, give or take one AAC frame.
constexpr int64_t kLeadUs = PlaybackSession::kAudioLeadUs;
// One AAC frame at 44.1 kHz: the largest step the pushed audio moves by.
constexpr int64_t kAacFrameUs = 1024 * 1000000 / 44100 + 1;

// The spies are members, so they are connected before any test code runs and count over the whole
// test; only positions is ever cleared.
class MediaPlayerTest : public ::testing::Test
{
protected:
    // The factory captures this and reads the member log only when it is called, so a sink made
    // after a test replaces log records into the new log.
    void SetUp() override
    {
        clip = TestMedia::clipPath();
        player.setClock(clock);
        player.setAudioSinkFactory([this] { return std::make_unique<RecordingSink>(log, clock); });
        player.setRenderer(&output);
        output.resize(320, 240);
    }

    // Gives -1 before the first positionChanged, which no real position can equal.
    qint64 lastPosition() const { return positions.isEmpty() ? -1 : positions.last().at(0).toLongLong(); }

    void startPlaying()
    {
        // An ASSERT inside this helper ends only the helper, not the test that called it.
        player.play(clip);
        ASSERT_TRUE(TestMedia::waitUntil([&] { return started.count() == 1; }));
    }

    // Moves the clock to ms and lets the playback thread catch up with it: the media position
    // is then mediaMs (the clock's time unless play was paused or moved).
    void runClockTo(int64_t ms, int64_t mediaMs = -1)
    {
        clock->setMs(ms);
        // A clip of about 3000 ms run to 3200 waits for 3000 at most; a stop also ends the wait,
        // so running past the end cannot hang.
        const qint64 target = std::min<qint64>(mediaMs < 0 ? ms : mediaMs, player.duration());
        EXPECT_TRUE(TestMedia::waitUntil([&] { return stopped.count() > 0 || player.position() >= target; }));
        // Delivers signals that are still queued, so the spies are up to date when the helper
        // returns.
        QCoreApplication::processEvents();
    }

    // Runs the clock forward in small steps, as a real clock would move.
    void stepClockTo(int64_t ms, int64_t stepMs = 20)
    {
        // From a clock at 0, stepClockTo(3200, 40) sets 40, 80 … 3200. When ms is not reached
        // exactly, the last step falls short: from 1300 in steps of 20 toward 1990, the clock
        // stops at 1980.
        for (int64_t t = clock->nowUs() / 1000 + stepMs; t <= ms; t += stepMs)
            runClockTo(t);
    }

    // The playback thread is given time to do anything it should not (a lower bound only).
    static void settle()
    {
        // The condition never holds, so this always runs the event loop for the whole 200 ms.
        TestMedia::waitUntil([] { return false; }, 200);
    }

    QString clip;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<SinkLog> log = std::make_shared<SinkLog>();
    VideoOutputWidget output;
    MediaPlayer player;
    QSignalSpy loaded { &player, &MediaPlayer::loaded };
    QSignalSpy started { &player, &MediaPlayer::started };
    QSignalSpy stopped { &player, &MediaPlayer::stopped };
    QSignalSpy pausedSpy { &player, &MediaPlayer::paused };
    QSignalSpy positions { &player, &MediaPlayer::positionChanged };
    QSignalSpy errors { &player, &MediaPlayer::error };
};

TEST_F(MediaPlayerTest, PlaysToTheEndAndEmitsStopped)
{
    // Records the order in which the two signals arrive, which the spies alone do not show.
    QStringList order;
    QObject::connect(&player, &MediaPlayer::loaded, [&] { order << "loaded"; });
    QObject::connect(&player, &MediaPlayer::started, [&] { order << "started"; });
    startPlaying();
    EXPECT_EQ(player.state(), MediaPlayer::PlayingState);
    EXPECT_NEAR(double(player.duration()), 3000, 50);
    EXPECT_TRUE(player.isLoaded());

    // Runs past the end in 40 ms steps so that every frame and audio block gets its turn.
    stepClockTo(3200, 40);
    ASSERT_TRUE(TestMedia::waitUntil([&] { return stopped.count() == 1; }));
    EXPECT_EQ(order, QStringList({ "loaded", "started" }));
    EXPECT_EQ(player.state(), MediaPlayer::StoppedState);
    EXPECT_EQ(player.mediaStatus(), MediaPlayer::EndOfMedia);
    // After playing to the end, the position is back at 0.
    EXPECT_EQ(player.position(), 0);
    EXPECT_TRUE(errors.isEmpty());

    // Every announced position is at least the one before it, so the position never went
    // backwards.
    qint64 previous = -1;
    for (const QList<QVariant> &args : positions) {
        EXPECT_GE(args.at(0).toLongLong(), previous);
        previous = args.at(0).toLongLong();
    }
    EXPECT_GE(lastPosition(), 2960);
    // The last picture shown is the clip's last frame, and all the sound went out.
    EXPECT_LT(TestMedia::meanDifference(output.frame(), TestMedia::ffmpegFrame(clip, 74)), 2.0);
    EXPECT_GE(log->pushedUs(), 2900000);
    // A second stopped arriving after the wait would fail the count below.
    settle();
    EXPECT_EQ(stopped.count(), 1);
}

TEST_F(MediaPlayerTest, PlaysFilesWithOneStreamToTheEnd)
{
    struct Case
    {
        const char *name;
        QString path;
        bool sound;
        bool pictures;
    };
    const Case cases[] = {
        { "sound only", TestMedia::audioOnlyPath(), true, false },
        { "pictures only", TestMedia::videoOnlyPath(), false, true },
    };
    // The spies are not cleared between cases, so each wait compares a running total with the
    // number of plays so far.
    int plays = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh log and a blank output, so no case sees what the case before it left behind.
        log = std::make_shared<SinkLog>();
        output.clear();
        clock->setMs(0);
        positions.clear();
        player.play(c.path);
        ++plays;
        ASSERT_TRUE(TestMedia::waitUntil([&] { return started.count() == plays; }));
        EXPECT_NEAR(double(player.duration()), 3000, 50);
        runClockTo(1000);
        ASSERT_TRUE(TestMedia::waitUntil([&] { return lastPosition() >= 900; }));
        // The position follows the clock, not the audio pushed ahead of it.
        EXPECT_LE(lastPosition(), 1000);
        stepClockTo(3200, 50);
        ASSERT_TRUE(TestMedia::waitUntil([&] { return stopped.count() == plays; }));
        EXPECT_GE(lastPosition(), 2900);
        // Each case has exactly one stream, so exactly one of the two outputs may have received
        // anything.
        EXPECT_EQ(log->pushedUs() >= 2900000, c.sound);
        EXPECT_EQ(!output.frame().isNull(), c.pictures);
    }
}

TEST_F(MediaPlayerTest, PacesAudioAndVideoOnTheInjectedClock)
{
    startPlaying();
    // The clock has not moved: only the first picture and the audio lead go out (waited for,
    // as a slow machine takes its time), and nothing more while the playback thread is given
    // time to overrun.
    EXPECT_TRUE(TestMedia::waitUntil([&] { return log->pushedUs() >= kLeadUs && lastPosition() == 0; }));
    // Gives the thread time to push more than it should; the bounds are checked only afterwards.
    settle();
    EXPECT_GE(log->pushedUs(), kLeadUs);
    // Blocks go out in whole AAC frames, so one frame past the lead is allowed.
    EXPECT_LE(log->pushedUs(), kLeadUs + kAacFrameUs);
    EXPECT_EQ(lastPosition(), 0);
    ASSERT_TRUE(TestMedia::waitUntil([&] { return !output.frame().isNull(); }));
    EXPECT_LT(TestMedia::meanDifference(output.frame(), TestMedia::ffmpegFrame(clip, 0)), 2.0);

    // At 1000 ms and 25 fps the picture shown should be frame 25.
    runClockTo(1000);
    ASSERT_TRUE(TestMedia::waitUntil([&] { return lastPosition() == 1000; }));
    EXPECT_TRUE(TestMedia::waitUntil([&] { return log->pushedUs() >= 1000000 + kLeadUs - kAacFrameUs; }));
    settle();
    EXPECT_GE(log->pushedUs(), 1000000 + kLeadUs - kAacFrameUs);
    EXPECT_LE(log->pushedUs(), 1000000 + kLeadUs + kAacFrameUs);
    EXPECT_LT(TestMedia::meanDifference(output.frame(), TestMedia::ffmpegFrame(clip, 25)), 2.0);
    // The sink writes from the playback thread, so the log is read under its mutex.
    std::lock_guard<std::mutex> lock(log->mutex);
    for (const SinkLog::Push &push : log->pushes)
        EXPECT_LE(push.blockStartUs, push.clockUs + kLeadUs);
}

TEST_F(MediaPlayerTest, PauseHoldsThePosition)
{
    startPlaying();
    runClockTo(500);
    // The paused signal is checked right away, so pause(true) sends it before it returns.
    player.pause(true);
    EXPECT_EQ(player.state(), MediaPlayer::PausedState);
    ASSERT_EQ(pausedSpy.count(), 1);
    EXPECT_TRUE(pausedSpy.at(0).at(0).toBool());
    settle();
    // Taken after settle, so any block already on its way has landed before the count is fixed.
    const size_t pushesAtPause = log->pushCount();
    const qint64 held = player.position();
    EXPECT_EQ(held, 500);

    // The clock jumps a full second while play is held.
    clock->setMs(1500);
    settle();
    EXPECT_EQ(player.position(), held);
    EXPECT_LE(lastPosition(), held);
    EXPECT_EQ(log->pushCount(), pushesAtPause);
    EXPECT_EQ(log->pushesWhilePaused, 0);
    // A second pause changes nothing and says nothing.
    player.pause(true);
    EXPECT_EQ(pausedSpy.count(), 1);

    player.pause(false);
    EXPECT_EQ(player.state(), MediaPlayer::PlayingState);
    ASSERT_EQ(pausedSpy.count(), 2);
    EXPECT_FALSE(pausedSpy.at(1).at(0).toBool());
    // Held at 500, paused while the clock went from 500 to 1500, then run to 1700: 500 + 200 gives
    // 700 ms of media.
    runClockTo(1700, 700);
    // Play goes on from where it was held, not from where the clock went meanwhile.
    EXPECT_GE(player.position(), 700);
    EXPECT_LE(player.position(), 700);
    EXPECT_GT(log->pushCount(), pushesAtPause);
}

TEST_F(MediaPlayerTest, SeekMovesThePositionWithClamping)
{
    startPlaying();
    struct Case
    {
        qint64 requestMs;
        qint64 expectedMs;
        int frameAfter200Ms; // the clip's frame showing 200 ms of play later
    };
    // The frame 200 ms after a seek is the target plus 200, times 25 fps, rounded down: 1700 ms
    // gives 42, 200 ms gives 5 (the -500 request clamps to 0), 2300 ms gives 57.
    const Case cases[] = { { 1500, 1500, 42 }, { -500, 0, 5 }, { 2100, 2100, 57 } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.requestMs);
        positions.clear();
        // setPosition changes the position at once; the check on the next line runs before any
        // wait.
        player.setPosition(c.requestMs);
        EXPECT_EQ(player.position(), c.expectedMs);
        ASSERT_TRUE(TestMedia::waitUntil([&] { return lastPosition() == c.expectedMs; }));
        clock->advanceMs(200);
        // 160 of the 200 ms is enough, so a playback thread that lags a little still passes.
        ASSERT_TRUE(TestMedia::waitUntil([&] { return lastPosition() >= c.expectedMs + 160; }));
        QCoreApplication::processEvents();
        EXPECT_LE(player.position(), c.expectedMs + 200);
        EXPECT_LT(TestMedia::meanDifference(output.frame(), TestMedia::ffmpegFrame(clip, c.frameAfter200Ms)), 2.0);
    }
    // Each of the three seeks should flush the sink at least once.
    EXPECT_GE(log->flushes, 3);

    // Past the end: the position is the duration, and playback ends there.
    player.setPosition(99999);
    EXPECT_EQ(player.position(), player.duration());
    clock->advanceMs(100);
    ASSERT_TRUE(TestMedia::waitUntil([&] { return stopped.count() == 1; }));
    EXPECT_EQ(player.state(), MediaPlayer::StoppedState);
}

TEST_F(MediaPlayerTest, SeekWhilePausedShowsTheNewPictureAndStaysPaused)
{
    startPlaying();
    runClockTo(500);
    player.pause(true);
    settle();
    const size_t pushesAtPause = log->pushCount();
    // A seek while paused still announces the new position.
    player.setPosition(2000);
    ASSERT_TRUE(TestMedia::waitUntil([&] { return lastPosition() == 2000; }));
    // 2000 ms at 25 fps is frame 50; it has to show up even though the clock does not run.
    ASSERT_TRUE(TestMedia::waitUntil(
        [&] { return TestMedia::meanDifference(output.frame(), TestMedia::ffmpegFrame(clip, 50)) < 2.0; }));
    clock->setMs(1500);
    settle();
    EXPECT_EQ(player.state(), MediaPlayer::PausedState);
    EXPECT_EQ(player.position(), 2000);
    EXPECT_EQ(log->pushCount(), pushesAtPause);

    player.pause(false);
    // The clock runs from 1500 to 1700, so media time moves from 2000 to 2200.
    runClockTo(1700, 2200);
    EXPECT_EQ(player.position(), 2200);
}

TEST_F(MediaPlayerTest, PositionSetWhileStoppedIsWhereTheNextPlayStarts)
{
    // Loads the file by itself, without starting play.
    player.setFile(clip);
    ASSERT_TRUE(player.load());
    EXPECT_EQ(loaded.count(), 1);
    // Clamps to the duration here too, while stopped.
    player.setPosition(99999);
    EXPECT_EQ(player.position(), player.duration());
    player.setPosition(2000);
    EXPECT_EQ(player.position(), 2000);
    // A position set while stopped announces nothing; the first positionChanged comes from the
    // play.
    EXPECT_TRUE(positions.isEmpty());

    player.play();
    ASSERT_TRUE(TestMedia::waitUntil([&] { return started.count() == 1 && !positions.isEmpty(); }));
    // The first announced position is the one set while stopped, or later.
    EXPECT_GE(positions.first().at(0).toLongLong(), 2000);
    EXPECT_EQ(player.position(), 2000);
}

TEST_F(MediaPlayerTest, VolumeScalesTheSamples)
{
    // The decoded level, straight from the decoder.
    std::vector<int16_t> reference;
    {
        // Decodes only the audio stream, so the samples are exactly what the decoder produced,
        // before any gain.
        MediaDecoder decoder;
        ASSERT_EQ(decoder.open(clip, MediaDecoder::AudioStream), MediaDecoder::Ok);
        DecodedFrame frame;
        // Stops after 44100 samples or at the first frame that is not Ok.
        while (reference.size() < 44100 && decoder.readFrame(frame) == MediaDecoder::Ok)
            reference.insert(reference.end(), frame.samples.begin(), frame.samples.end());
    }
    // The loop below compares 22050 samples, so at least that many are needed.
    ASSERT_GE(reference.size(), 22050u);
    // A loud enough signal, so a gain of 0.25 gives numbers that really differ from a gain of 1.
    EXPECT_GT(*std::max_element(reference.begin(), reference.end()), 4000);

    struct Case
    {
        qreal volume;
        bool muted;
        float gain;
    };
    // In the last case mute overrides the volume: with 0.8 set, the expected gain is still 0.
    const Case cases[] = { { 1.0, false, 1.0f }, { 0.25, false, 0.25f }, { 0.0, false, 0.0f }, { 0.8, true, 0.0f } };
    int plays = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.volume);
        log = std::make_shared<SinkLog>();
        clock->setMs(0);
        player.setVolume(c.volume);
        player.setMuted(c.muted);
        player.play(clip);
        ++plays;
        ASSERT_TRUE(TestMedia::waitUntil([&] { return started.count() == plays; }));
        clock->setMs(600);
        // Waits until about 600 ms of audio has been pushed before the samples are read.
        ASSERT_TRUE(TestMedia::waitUntil([&] { return log->pushedUs() >= 600000 + kLeadUs - kAacFrameUs; }));
        // Stopping first means no further push changes the samples while they are read.
        player.stop();
        std::lock_guard<std::mutex> lock(log->mutex);
        ASSERT_GE(log->samples.size(), 22050u);
        int worst = 0;
        for (size_t i = 0; i < 22050; ++i) {
            // A 0.25 gain on a sample of 4001 gives 1000.25, rounded to 1000, and the tolerance of
            // 1 allows for rounding.
            const int expected = int(std::lround(reference[i] * double(c.gain)));
            worst = std::max(worst, std::abs(log->samples[i] - expected));
        }
        EXPECT_LE(worst, 1);
    }
}

TEST_F(MediaPlayerTest, VolumeIsClampedAndAnnounced)
{
    QSignalSpy volumes(&player, &MediaPlayer::volumeChanged);
    QSignalSpy mutes(&player, &MediaPlayer::muteChanged);
    struct Case
    {
        qreal set;
        qreal expected;
        int announced;
    };
    // Setting 0.3 again announces nothing, so the count stays 1; -1 clamps to 0 and 7 clamps to 1,
    // and each clamped change is announced.
    const Case cases[] = { { 0.3, 0.3, 1 }, { 0.3, 0.3, 1 }, { -1.0, 0.0, 2 }, { 7.0, 1.0, 3 } };
    for (const Case &c : cases) {
        player.setVolume(c.set);
        EXPECT_DOUBLE_EQ(player.volume(), c.expected);
        EXPECT_EQ(volumes.count(), c.announced);
    }
    player.setMuted(true);
    // A repeated setMuted(true) sends no second muteChanged.
    player.setMuted(true);
    EXPECT_EQ(mutes.count(), 1);
}

TEST_F(MediaPlayerTest, StopAndUnreadableFiles)
{
    startPlaying();
    // The count is checked right after the call, so stop sends stopped before it returns.
    player.stop();
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_EQ(player.state(), MediaPlayer::StoppedState);
    EXPECT_EQ(player.position(), 0);
    // A stop or a pause while already stopped changes nothing and sends nothing.
    player.stop();
    player.pause(true);
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_EQ(pausedSpy.count(), 0);

    // The error comes later, so it is waited for.
    player.play(QStringLiteral("/nonexistent/clip.mp4"));
    ASSERT_TRUE(TestMedia::waitUntil([&] { return errors.count() == 1; }));
    EXPECT_EQ(player.state(), MediaPlayer::StoppedState);
    EXPECT_EQ(player.mediaStatus(), MediaPlayer::InvalidMedia);
    // The bad file never started, so started still holds only the first play.
    EXPECT_EQ(started.count(), 1);
    // The bad file is still the one set, so load fails.
    EXPECT_FALSE(player.load());
}

TEST_F(MediaPlayerTest, PlayAfterANewFileWasSetSwitchesToIt)
{
    QTemporaryDir dir;
    // A file name with a space in it, copied from the clip so that the content is the same.
    const QString other = dir.filePath("other clip.mp4");
    ASSERT_TRUE(QFile::copy(clip, other));
    startPlaying();
    runClockTo(1000);
    // setFile only records the new file; the old one keeps playing.
    player.setFile(other);
    // Setting alone does not interrupt what plays.
    EXPECT_EQ(player.state(), MediaPlayer::PlayingState);
    EXPECT_EQ(stopped.count(), 0);
    // play() stops the current playback before it returns, so stopped is already counted on the
    // next line.
    player.play();
    EXPECT_EQ(stopped.count(), 1);
    EXPECT_EQ(player.file(), other);
    ASSERT_TRUE(TestMedia::waitUntil([&] { return started.count() == 2; }));
    EXPECT_EQ(player.state(), MediaPlayer::PlayingState);
    // The new file starts from its beginning.
    EXPECT_EQ(player.position(), 0);
}

// The real road: steady clock and the aoplayer device (SDL's dummy driver in tests).
TEST(MediaPlayerRealTimeTest, PlaysTheLastHalfSecondInRealTime)
{
    // No clock or sink factory is set, so the player runs on its own real-time ones.
    VideoOutputWidget output;
    MediaPlayer player;
    player.setRenderer(&output);
    player.setVolume(0.3);
    QSignalSpy started(&player, &MediaPlayer::started);
    QSignalSpy stopped(&player, &MediaPlayer::stopped);
    QSignalSpy positions(&player, &MediaPlayer::positionChanged);
    player.play(TestMedia::clipPath());
    ASSERT_TRUE(TestMedia::waitUntil([&] { return started.count() == 1; }));
    QElapsedTimer timer;
    timer.start();
    // A seek to 2500 leaves the last 500 ms of the clip to play.
    player.setPosition(2500);
    ASSERT_TRUE(TestMedia::waitUntil([&] { return stopped.count() == 1; }, 20000));
    // 450 rather than 500, which leaves a little slack for timing.
    EXPECT_GE(timer.elapsed(), 450);
    ASSERT_FALSE(positions.isEmpty());
    EXPECT_GE(positions.last().at(0).toLongLong(), 2960);
    EXPECT_FALSE(output.frame().isNull());
}

} // namespace

// A mostly still screen is recorded at about 5 pictures a second: the player shows each
// picture from its own time until the next one's, never paced by a nominal frame rate.
TEST_F(MediaPlayerTest, StillScreenRecordingPlaysAtItsRealTimes)
{
    // Set before startPlaying, which plays whatever clip holds.
    clip = TestMedia::stillScreenPath();
    startPlaying();
    ASSERT_TRUE(TestMedia::waitUntil([&] { return player.duration() > 0; }));
    EXPECT_NEAR(player.duration(), 4000, 50);
    const QList<qint64> times = TestMedia::stillScreenFrameTimesMs();
    // The grey the renderer shows for a picture of time t (luma 60 t, studio range).
    auto grey = [](qint64 ms) { return std::clamp((60.0 * ms / 1000.0 - 16.0) * 255.0 / 219.0, 0.0, 255.0); };
    for (qint64 at : { 500, 1100, 1300, 1990, 2100, 2500, 2900, 3100, 3500 }) {
        SCOPED_TRACE(at);
        // The clock may stop short of at (1990 is reached as 1980), which the 40 ms tolerance
        // below absorbs.
        stepClockTo(at);
        EXPECT_NEAR(player.position(), at, 40) << "the position is the clock's time";
        // The picture showing is the last one whose time has come.
        qint64 shown = 0;
        // Keeps the last picture time at or before at; times are in increasing order, so at 1990
        // this is 1800.
        for (qint64 t : times) {
            if (t <= at)
                shown = t;
        }
        const double expected = grey(shown);
        const bool ok = TestMedia::waitUntil(
            [&] {
                const QImage frame = output.frame();
                // Samples the centre pixel of the 320 × 240 output.
                return !frame.isNull() && std::abs(qGray(frame.pixel(160, 120)) - expected) <= 4;
            },
            3000);
        EXPECT_TRUE(ok) << "grey " << (output.frame().isNull() ? -1 : qGray(output.frame().pixel(160, 120)))
                        << ", the picture of " << shown << " ms is " << expected;
    }
}
