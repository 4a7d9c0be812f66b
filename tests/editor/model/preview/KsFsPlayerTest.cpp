#include "PlayerFakes.h"
#include "PreviewMedia.h"
#include "Releaser.h"

#include <CutTones.h>
#include <IKsNleProject.h>

#include <KsFsPlayer.h>

#include <QByteArray>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A player over recording renders, a fake source and a timer that costs no time.
class editor_preview_Player : public ::testing::Test
{
protected:
    void SetUp() override
    {
        player.reset(static_cast<KsFsPlayer *>(IKsFsPlayer::create()));
        auto timerOwned = std::make_unique<FakePaceTimer>();
        timer = timerOwned.get();
        player->setPaceTimer(std::move(timerOwned));
        source->timer = timer;
        video = new RecordingVideoRender;
        audio = new RecordingAudioRender;
        player->setRenderWindow(reinterpret_cast<void *>(uintptr_t(1)));
        player->setCallBack(&callback);
        player->setRenders(std::shared_ptr<IKsAudioRender>(audio, [](IKsAudioRender *r) { r->release(); }),
            std::shared_ptr<IKsVideoRender>(video, [](IKsVideoRender *r) { r->release(); }));
    }

    bool waitFor(const std::function<bool()> &done) { return QTest::qWaitFor(done, 10000); }
    // The whole first play of the default source has reached the render thread.
    bool waitPlayedToTheEnd()
    {
        return waitFor([&] { return callback.stops.load() > 0 && video->ptsCopy().size() >= kFirstPlay.size(); });
    }
    // Gives anything that should not come a while to show up; never stands for something
    // that must have happened, which is waited for.
    void settle()
    {
        size_t last = SIZE_MAX;
        while (video->ptsCopy().size() != last) {
            last = video->ptsCopy().size();
            QTest::qWait(100);
        }
    }

    std::unique_ptr<KsFsPlayer, Releaser> player;
    std::shared_ptr<PumpFakeSource> source = std::make_shared<PumpFakeSource>();
    FakePaceTimer *timer = nullptr;
    RecordingVideoRender *video = nullptr;
    RecordingAudioRender *audio = nullptr;
    RecordingCallback callback;
    // The pictures of one play of the default source: the fetch at 400 ms (the duration)
    // fails and the position goes back to the last good one.
    const std::vector<int64_t> kFirstPlay { 0, 40, 80, 120, 160, 200, 240, 280, 320, 360 };
};

} // namespace

TEST_F(editor_preview_Player, PlaysToTheEndPausesAndReportsOnce)
{
    player->setFrameSource(source);
    ASSERT_EQ(player->start(), 0);
    ASSERT_TRUE(waitPlayedToTheEnd());
    settle();
    EXPECT_EQ(callback.stops.load(), 1);
    EXPECT_TRUE(player->isPaused());
    EXPECT_EQ(video->ptsCopy(), kFirstPlay);
    EXPECT_EQ(callback.lastProgress.load(), 360);
    EXPECT_EQ(player->positionUs(), 360000);
    EXPECT_EQ(video->inits.load(), 1);
}

// A long play with a timer that costs no time: the pump runs far ahead of the render thread,
// and every picture and slice of sound still reaches it once, in order.
TEST_F(editor_preview_Player, EveryFrameReachesTheRenderThreadOnceInOrder)
{
    source->duration = 4000000;
    source->sound = std::make_shared<TestPcmFrame>(std::vector<int16_t> { 7, 7 });
    player->setFrameSource(source);
    ASSERT_EQ(player->start(), 0);
    std::vector<int64_t> expected;
    for (int64_t t = 0; t < 4000; t += 40)
        expected.push_back(t);
    ASSERT_TRUE(waitFor([&] { return callback.stops.load() > 0 && video->ptsCopy().size() >= expected.size(); }));
    settle();
    EXPECT_EQ(video->ptsCopy(), expected);
    std::lock_guard<std::mutex> lock(audio->mutex);
    EXPECT_EQ(audio->played.size(), expected.size());
}

TEST_F(editor_preview_Player, SeekWhilePausedRendersOneFrameAndStaysPaused)
{
    player->setFrameSource(source);
    player->start();
    ASSERT_TRUE(waitPlayedToTheEnd());
    settle();
    const size_t before = video->ptsCopy().size();
    player->seek(200, false);
    // The pump reports the position after it handed the picture over.
    ASSERT_TRUE(waitFor([&] { return video->ptsCopy().size() > before && callback.lastProgress.load() == 200; }));
    settle();
    const std::vector<int64_t> pts = video->ptsCopy();
    ASSERT_EQ(pts.size(), before + 1);
    EXPECT_EQ(pts.back(), 200);
    EXPECT_EQ(callback.lastProgress.load(), 200);
    EXPECT_TRUE(player->isPaused());
    EXPECT_EQ(callback.stops.load(), 1);

    player->seek(280, true); // plays on from there to the end, which is reported again
    ASSERT_TRUE(waitFor([&] { return callback.stops.load() == 2 && video->ptsCopy().size() >= before + 4; }));
    settle();
    const std::vector<int64_t> after = video->ptsCopy();
    EXPECT_EQ(
        std::vector<int64_t>(after.begin() + long(before) + 1, after.end()), (std::vector<int64_t> { 280, 320, 360 }));
    EXPECT_EQ(callback.stops.load(), 2);
}

// A play or a pause that comes right after a seek, before the pump took the seek: the seek
// keeps its position and the later request decides whether it plays on. The pump is held in
// the last cycle of the first play, where it paces outside the player's lock, while both
// requests come; then it takes them.
TEST_F(editor_preview_Player, PauseOrPlayRightAfterASeekKeepsBoth)
{
    struct Case
    {
        bool seekPlays;
        bool pause;
        int pauseResult;
        std::vector<int64_t> shown;
        int stops;
    };
    const Case cases[] {
        { false, false, 0, { 120, 160, 200, 240, 280, 320, 360 }, 2 },
        { true, true, 0, { 80 }, 1 },
        { false, true, 1, { 200 }, 1 },
        { true, false, 1, { 240, 280, 320, 360 }, 2 },
    };
    for (const Case &c : cases) {
        const int64_t at = c.shown.front();
        SCOPED_TRACE(at);
        source = std::make_shared<PumpFakeSource>();
        SetUp(); // a new player over the new source and the fake clock
        callback.stops = 0;
        source->holdPaceAfter = source->duration;
        player->setFrameSource(source);
        ASSERT_EQ(player->start(), 0);
        ASSERT_TRUE(timer->waitHeld());

        player->seek(at, c.seekPlays);
        EXPECT_EQ(player->setPause(c.pause), c.pauseResult);
        timer->letGo();
        std::vector<int64_t> expected = kFirstPlay;
        expected.insert(expected.end(), c.shown.begin(), c.shown.end());
        ASSERT_TRUE(
            waitFor([&] { return callback.stops.load() == c.stops && video->ptsCopy().size() >= expected.size(); }));
        settle();
        EXPECT_EQ(video->ptsCopy(), expected);
        EXPECT_EQ(callback.stops.load(), c.stops);
        EXPECT_TRUE(player->isPaused());
        player.reset();
    }
}

TEST_F(editor_preview_Player, WithoutSourceStartShowsOneBlackPictureAndPauses)
{
    ASSERT_EQ(player->start(), 0);
    ASSERT_TRUE(waitFor([&] { return !video->ptsCopy().empty() && player->isPaused(); }));
    settle();
    ASSERT_EQ(video->ptsCopy().size(), 1u);
    EXPECT_EQ(video->sizes.front(), 1280); // the black picture of the blank set
    EXPECT_EQ(callback.stops.load(), 0);
}

TEST_F(editor_preview_Player, VolumeScalesACopyOfTheSound)
{
    source->sound = std::make_shared<TestPcmFrame>(std::vector<int16_t> { 1000, -1, -1000, 32767 });
    player->setVolume(50);
    player->setFrameSource(source);
    player->start();
    // Each set's sound is played before its picture is shown.
    ASSERT_TRUE(waitPlayedToTheEnd());
    settle();
    std::lock_guard<std::mutex> lock(audio->mutex);
    ASSERT_EQ(audio->played.size(), kFirstPlay.size());
    for (const auto &samples : audio->played)
        EXPECT_EQ(samples, (std::vector<int16_t> { 500, -1, -500, 16383 }));
    // The source's own buffer, handed out again each period, is untouched.
    EXPECT_EQ(source->sound->m_samples, (std::vector<int16_t> { 1000, -1, -1000, 32767 }));
}

TEST_F(editor_preview_Player, FrameDurationTakesOnlyTheUsableRange)
{
    struct Case
    {
        unsigned ms;
        int result;
        int after;
    };
    const Case cases[] = { { 25, 0, 40 }, { 40, 1, 40 }, { 100, 0, 100 }, { 26, 0, 26 }, { 101, 0, 26 } };
    for (const Case &c : cases) {
        EXPECT_EQ(player->setFrameDuration(c.ms), c.result) << c.ms;
        EXPECT_EQ(player->frameDuration(), c.after) << c.ms;
    }
}

TEST_F(editor_preview_Player, SetUpIsRefusedWhileRunningAndTheRenderObjectIsMadeOnce)
{
    AVRenderImp *render = player->renderObject();
    ASSERT_NE(render, nullptr);
    player->setRenders(
        std::shared_ptr<IKsAudioRender>(new RecordingAudioRender, [](IKsAudioRender *r) { r->release(); }),
        std::shared_ptr<IKsVideoRender>(new RecordingVideoRender, [](IKsVideoRender *r) { r->release(); }));
    player->setRenderWindow(reinterpret_cast<void *>(uintptr_t(2)));
    EXPECT_EQ(player->renderObject(), render);

    player->setFrameSource(source);
    ASSERT_EQ(player->start(), 0);
    EXPECT_EQ(player->start(), 1);
    EXPECT_EQ(player->setRenderWindow(reinterpret_cast<void *>(uintptr_t(3))), -1);
    EXPECT_EQ(player->setRenders(nullptr, nullptr), -1);
    ASSERT_TRUE(waitFor([&] { return callback.stops.load() > 0; }));
    EXPECT_EQ(player->setPause(true), 1); // already paused by the end
    // The play would fail at the end at once and pause again: the pump waits at its pace
    // until both answers are in.
    timer->holdNextPace();
    EXPECT_EQ(player->setPause(false), 0);
    EXPECT_EQ(player->setPause(false), 1);
    timer->letGo();
    EXPECT_EQ(player->stop(), 0);
    EXPECT_EQ(player->positionUs(), 0);
}

TEST(editor_preview_PlayerLife, StartBeforeSetUpFailsAndReleaseEndsBothThreads)
{
    KsFsPlayer *player = static_cast<KsFsPlayer *>(IKsFsPlayer::create());
    EXPECT_EQ(player->start(), -1);
    auto source = std::make_shared<PumpFakeSource>();
    std::weak_ptr<IKsVideoRender> video;
    {
        auto render
            = std::shared_ptr<IKsVideoRender>(new RecordingVideoRender, [](IKsVideoRender *r) { r->release(); });
        video = render;
        player->setRenderWindow(reinterpret_cast<void *>(uintptr_t(1)));
        player->setRenders(
            std::shared_ptr<IKsAudioRender>(new RecordingAudioRender, [](IKsAudioRender *r) { r->release(); }), render);
    }
    player->setFrameSource(source);
    ASSERT_EQ(player->start(), 0);
    player->release();
    // The render object, which lives on the render thread, is gone with the player; the pump
    // no longer holds the source.
    EXPECT_TRUE(video.expired());
    EXPECT_EQ(source.use_count(), 1);
}

TEST(editor_preview_PlayerVolume, OnlySixteenBitSoundAtAnotherVolumeIsScaled)
{
    auto frame = std::make_shared<TestPcmFrame>(std::vector<int16_t> { 1000, -1 });
    EXPECT_EQ(KsFsPlayer::applyVolume(frame, 100), frame);
    auto half = KsFsPlayer::applyVolume(frame, 50);
    ASSERT_NE(half, frame);
    const auto *samples = reinterpret_cast<const int16_t *>(half->data);
    EXPECT_EQ(samples[0], 500);
    EXPECT_EQ(samples[1], -1);
    auto silent = KsFsPlayer::applyVolume(frame, 0);
    EXPECT_EQ(reinterpret_cast<const int16_t *>(silent->data)[0], 0);
}

// Pacing against the fake timer: fetches cost nothing unless a cost is set for a time.
TEST_F(editor_preview_Player, PacingLeadsSkipsAndRestarts)
{
    source->duration = 2000000;
    // The fetch at 400 ms comes 60 ms late (more than a quarter period); the one at 800 ms 300 ms.
    source->costMs = { { 400000, 60 }, { 800000, 300 } };
    player->setFrameSource(source);
    player->start();
    ASSERT_TRUE(waitFor([&] { return callback.stops.load() > 0; }));
    settle();
    const std::vector<int64_t> sleeps = timer->sleepsCopy();
    ASSERT_GE(sleeps.size(), 6u);
    // Runs ahead by 30 ms more per frame over the first four frames, then by 120 ms.
    EXPECT_EQ(
        std::vector<int64_t>(sleeps.begin(), sleeps.begin() + 6), (std::vector<int64_t> { 10, 10, 10, 10, 40, 40 }));
    const std::vector<int64_t> fetched = source->videoCopy();
    auto fetchedAt = [&](int64_t t) { return std::count(fetched.begin(), fetched.end(), t) > 0; };
    EXPECT_TRUE(fetchedAt(400000));
    EXPECT_FALSE(fetchedAt(440000)); // left out after the late cycle
    EXPECT_TRUE(fetchedAt(480000));
    EXPECT_FALSE(fetchedAt(840000));
    // Start, the 300 ms late cycle; nothing else restarts the timer.
    EXPECT_EQ(timer->restarts, 2);
}

// The preview plays the same sound as the export: at a cut inside a period, every sample is the
// clip's own, no gap and nothing that was cut away.
TEST_F(editor_preview_Player, SoundAtACutIsEachClipsOwn)
{
    ASSERT_FALSE(CutTones::sourceA().isEmpty() || CutTones::sourceB().isEmpty()) << "fixtures not made";
    const std::shared_ptr<IKsMediafeed> a = PreviewMedia::open(CutTones::sourceA());
    const std::shared_ptr<IKsMediafeed> b = PreviewMedia::open(CutTones::sourceB());
    ASSERT_TRUE(a && b);
    const CutTones::Cut cut { 1013000, 517000, 500000 };
    player->setFrameSource(CutTones::project(a, b, cut));
    ASSERT_EQ(player->start(), 0);
    const QByteArray expected = CutTones::expected(cut);
    auto playedSound = [&] {
        QByteArray played;
        std::lock_guard<std::mutex> lock(audio->mutex);
        for (const std::vector<int16_t> &samples : audio->played)
            played.append(reinterpret_cast<const char *>(samples.data()), int(samples.size() * 2));
        return played;
    };
    ASSERT_TRUE(waitFor([&] { return callback.stops.load() > 0 && playedSound().size() >= expected.size(); }));
    settle();
    const QByteArray played = playedSound();
    ASSERT_GE(played.size(), expected.size());
    EXPECT_EQ(CutTones::firstDifference(played.left(expected.size()), expected), -1);
}
