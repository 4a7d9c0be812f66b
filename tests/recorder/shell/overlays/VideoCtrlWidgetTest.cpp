/*
 * Drives the recording control bar (KsZebVideoCtrlWidget) through its time display, pause and stop
 * handling, idle modes, floating ball docking, snapshot button, scaling and refused close. The
 * ControlBar fixture gives the bar a clock that returns nowMs, so a test sets nowMs and calls the
 * tick slot itself instead of waiting on the real timer. Settings come from a process-wide
 * singleton, so the fixture saves the two fields the tests change and restores them afterwards.
 * Children and timers are found by object name, and clicks are checked through the action names
 * that fakeCloundInstance() collects.
 */
#include "FakeClound.h"
#include "FakeCloundInstance.h"
#include "FloatingWidget.h"
#include "KsRectPushButton.h"
#include "KsTavoSettingsData.h"
#include "KsZebVideoCtrlWidget.h"
#include "OverlayTestSupport.h"
#include "PictureCompare.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTouchDevice>
#include <QTouchEvent>

#include <memory>

#include <gtest/gtest.h>

namespace {

// A bar on a test clock, with the settings it reads set per test.
class ControlBar : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The settings object is shared by every test in the process, so recordTimeLength and
        // opActionType are saved here and restored in TearDown; without that, one test's limit or
        // idle mode would carry over into the next.
        settings = KsTavoSettingsData::instance();
        savedLimit = settings->recordTimeLength;
        savedMode = settings->opActionType;
        bar = std::make_unique<KsZebVideoCtrlWidget>(1.0);
        // The bar reads time only through this clock, so elapsed time is exactly what the test
        // writes into nowMs.
        bar->setRecordClock([this] { return nowMs; });
        // Drops actions left by earlier tests so that actionNames() lists only this test's clicks.
        fakeCloundInstance().clearUserActions();
    }
    void TearDown() override
    {
        settings->recordTimeLength = savedLimit;
        settings->opActionType = savedMode;
    }

    // These helpers find children by object name, so the names here must match the ones the bar
    // gives its children.
    QString timeText() const { return bar->findChild<QLabel *>(QStringLiteral("m_pTimeLabel"))->text(); }
    QString timeStyle() const { return bar->findChild<QLabel *>(QStringLiteral("m_pTimeLabel"))->styleSheet(); }
    QTimer *idleTimer() const { return bar->findChild<QTimer *>(QStringLiteral("idleTimer")); }
    QTimer *timeTimer() const { return bar->findChild<QTimer *>(QStringLiteral("timeTimer")); }
    QPushButton *pauseButton() const { return bar->findChild<QPushButton *>(QStringLiteral("pause")); }
    // Moves the test clock and then runs one tick by hand, doing what the 300 ms timer would
    // otherwise do.
    void tickAt(qint64 ms)
    {
        nowMs = ms;
        bar->onRecordTimeChanged();
    }

    KsTavoSettingsData *settings = nullptr;
    int savedLimit = 0;
    int savedMode = 0;
    qint64 nowMs = 0;
    std::unique_ptr<KsZebVideoCtrlWidget> bar;
};

// One limit check: minutes is the recordTimeLength limit, atMs is the time since startTiming, and
// warning and stops are the expected outcome of a single tick at that moment.
struct TimeLimitCase
{
    int minutes;
    qint64 atMs;
    bool warning;
    bool stops;
};

// Stop, pause, resume (the pause button while paused) and snapshot each show their own symbol.
TEST_F(ControlBar, ButtonsOfDifferentMeaningLookDifferent)
{
    bar->show();
    // grab renders the named child to an image; "clip" is the snapshot button.
    auto grab = [this](const char *name) { return bar->findChild<QWidget *>(QLatin1String(name))->grab().toImage(); };
    PictureCompare::Named pictures { { "stop", grab("stop") }, { "pause", grab("pause") },
        { "snapshot", grab("clip") } };
    // Checking the pause button switches it to its resume look, which is then grabbed from the
    // same child a second time.
    bar->onPauseBtnClicked(true);
    pictures.append({ "resume", grab("pause") });
    // lookAlike returns the faults it finds among the named pictures at tolerance 0.01; the test
    // passes only on an empty list and prints the list otherwise.
    const QStringList faults = PictureCompare::lookAlike(pictures, 0.01);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(", ").toStdString();
}

TEST_F(ControlBar, TimeLimitWarnsThirtySecondsAheadAndStopsAtTheLimit)
{
    // With a 5-minute limit (300,000 ms) the warning starts 30 s earlier, at 270,000 ms, so
    // 269,999 is still quiet, and the stop fires on the first tick at or past 300,000. A limit of
    // 0 or below means no limit, so even ten hours give neither a warning nor a stop.
    const TimeLimitCase cases[] = {
        { 5, 269'999, false, false },
        { 5, 270'000, true, false }, // 04:30
        { 5, 299'900, true, false },
        { 5, 300'000, true, true }, // the first tick at or after 05:00
        { 5, 301'200, true, true },
        { 0, 36'000'000, false, false }, // no limit, ten hours on
        { -3, 36'000'000, false, false },
    };
    for (const TimeLimitCase &c : cases) {
        settings->recordTimeLength = c.minutes;
        // Elapsed time counts from the clock value at startTiming, so starting at 1000 checks that
        // the bar subtracts its start instead of reading the clock as elapsed time.
        nowMs = 1000; // the clock need not start at 0
        bar->startTiming();
        // The spy is made after startTiming, so it counts only a stop caused by the single tick
        // below.
        QSignalSpy stop(bar.get(), &KsZebVideoCtrlWidget::sigToStopRecord);
        nowMs = 1000 + c.atMs;
        const bool warnBefore = bar->isWarning();
        bar->onRecordTimeChanged();
        EXPECT_EQ(stop.size(), c.stops ? 1 : 0) << c.minutes << " min at " << c.atMs;
        // Reaching the limit also ends the timing: the label returns to 00:00:00, the timer stops
        // and the recorded time resets to 0.
        if (c.stops) {
            EXPECT_EQ(timeText(), QStringLiteral("00:00:00"));
            EXPECT_FALSE(timeTimer()->isActive());
            EXPECT_EQ(bar->recordedTimeMs(), 0);
        } else {
            EXPECT_EQ(bar->isWarning(), c.warning) << c.minutes << " min at " << c.atMs;
            // The warning shows as the colour #ff2a3a in the label's style sheet.
            EXPECT_EQ(timeStyle().contains(QStringLiteral("#ff2a3a")), c.warning);
            EXPECT_TRUE(timeTimer()->isActive());
        }
        // With no limit, the warning must already be off right after startTiming, even when the
        // previous case ended in a warning.
        EXPECT_FALSE(warnBefore && c.minutes <= 0);
        // stopTiming resets the bar so that each case starts a fresh timing.
        bar->stopTiming();
    }
}

TEST_F(ControlBar, StartShowsZeroAndTicksEveryThreeHundredMs)
{
    settings->recordTimeLength = 0;
    // A start at 42,000 ms shows zero at once. 3,661,999 ms later is 1 h 1 min 1 s plus 999 ms,
    // and the label drops the milliseconds rather than rounding up to 01:01:02.
    nowMs = 42'000;
    bar->startTiming();
    EXPECT_EQ(timeText(), QStringLiteral("00:00:00"));
    EXPECT_EQ(timeTimer()->interval(), 300);
    tickAt(42'000 + 3'661'999);
    EXPECT_EQ(timeText(), QStringLiteral("01:01:01"));
}

TEST_F(ControlBar, PausedTimeDoesNotCount)
{
    settings->recordTimeLength = 0;
    // Trace: 10 s run to 11,000; a pause until 51,000 adds nothing; a run to 56,500 gives 15.5 s,
    // shown as 00:00:15; a pause from 56,500 to 70,000 adds nothing; one more second gives 15,500
    // + 1,000 = 16,500 ms.
    nowMs = 1'000;
    bar->startTiming();
    QSignalSpy paused(bar.get(), &KsZebVideoCtrlWidget::sigToPauseRecord);
    tickAt(11'000);
    EXPECT_EQ(timeText(), QStringLiteral("00:00:10"));

    // togglePause reads the same clock, so the pause starts at the nowMs of the last tick, 11,000.
    bar->togglePause();
    ASSERT_EQ(paused.size(), 1);
    EXPECT_TRUE(paused.last().first().toBool());
    tickAt(51'000);
    EXPECT_EQ(timeText(), QStringLiteral("00:00:10"));
    EXPECT_EQ(bar->recordedTimeMs(), 10'000);

    bar->togglePause();
    EXPECT_FALSE(paused.last().first().toBool());
    tickAt(56'500);
    EXPECT_EQ(timeText(), QStringLiteral("00:00:15"));

    bar->togglePause();
    tickAt(70'000);
    bar->togglePause();
    tickAt(71'000);
    EXPECT_EQ(bar->recordedTimeMs(), 16'500);
}

TEST_F(ControlBar, StopWhilePausedStopsFirstThenResumesAndClears)
{
    settings->recordTimeLength = 5;
    nowMs = 0;
    bar->startTiming();
    tickAt(20'000);
    bar->togglePause();
    // Clearing here leaves only the actions of the stop click to check.
    fakeCloundInstance().clearUserActions();

    QStringList order;
    QObject::connect(bar.get(), &KsZebVideoCtrlWidget::sigToStopRecord, [&] { order << "stop"; });
    QObject::connect(
        bar.get(), &KsZebVideoCtrlWidget::sigToPauseRecord, [&](bool p) { order << (p ? "pause" : "resume"); });
    bar->onStopBtnClicked();
    // Stopping while paused first emits the stop and then a resume, and records the stop action
    // followed by the pause button's action.
    EXPECT_EQ(order, QStringList({ "stop", "resume" }));
    EXPECT_EQ(
        fakeCloundInstance().actionNames(), QStringList({ "id_click_recording_stop", "id_click_recording_pause" }));
    EXPECT_EQ(timeText(), QStringLiteral("00:00:00"));
    // After the stop the pause button is unchecked, so the next recording starts unpaused.
    EXPECT_FALSE(pauseButton()->isChecked());
    EXPECT_FALSE(bar->isVisible());
}

TEST_F(ControlBar, TwentyFourHoursHasNoClockForm)
{
    settings->recordTimeLength = 0;
    nowMs = 0;
    bar->startTiming();
    // 86,399,000 ms is 23:59:59; at a full 24 hours (86,400,000 ms) the label becomes an empty
    // string.
    tickAt(86'399'000);
    EXPECT_EQ(timeText(), QStringLiteral("23:59:59"));
    tickAt(86'400'000);
    EXPECT_EQ(timeText(), QString());
}

TEST_F(ControlBar, PauseOutsideTimingLeavesTheTimeAtZero)
{
    // Without startTiming there is no run to pause, so toggling twice leaves both the recorded
    // time and the label at zero.
    bar->togglePause();
    EXPECT_EQ(bar->recordedTimeMs(), 0);
    bar->togglePause();
    EXPECT_EQ(timeText(), QStringLiteral("00:00:00"));
}

// mode is opActionType. The flags say whether the bar and the floating ball are visible after the
// idle wait, whether the bar is see-through, and whether onShowOpWin brings the bar back.
struct IdleCase
{
    int mode;
    bool barVisibleAfterIdle;
    bool ballVisibleAfterIdle;
    bool seeThroughAfterIdle;
    bool showOpWinRestores;
};

TEST_F(ControlBar, IdleModesAndHowTheBarComesBack)
{
    // Mode 0 keeps the bar but makes it see-through, and mode 1 swaps the bar for the floating
    // ball. Mode 2 hides the bar without starting the idle wait at all. Mode 7, outside these,
    // leaves the bar as it is, and onShowOpWin does not restart the wait.
    const IdleCase cases[] = {
        { 0, true, false, true, true },
        { 1, false, true, false, true },
        { 2, false, false, false, true },
        { 7, true, false, false, false },
    };
    for (const IdleCase &c : cases) {
        settings->opActionType = c.mode;
        bar->move(300, 200);
        bar->show();
        bar->showOnCurrentMode(true);
        // Mode 2 never starts the idle timer, so there is no timeout to fire by hand.
        if (c.mode != 2) {
            EXPECT_TRUE(idleTimer()->isActive()) << c.mode;
            EXPECT_EQ(idleTimer()->interval(), 5000);
            // The timeout slot is called directly instead of waiting out the 5000 ms interval.
            bar->onNoOperationTimeOut();
        }
        EXPECT_FALSE(idleTimer()->isActive()) << c.mode;
        EXPECT_EQ(bar->isVisible(), c.barVisibleAfterIdle) << c.mode;
        EXPECT_EQ(bar->floatingBall()->isVisible(), c.ballVisibleAfterIdle) << c.mode;
        EXPECT_EQ(bar->isSeeThrough(), c.seeThroughAfterIdle) << c.mode;

        bar->onShowOpWin(true);
        if (c.showOpWinRestores) {
            EXPECT_TRUE(bar->isVisible()) << c.mode;
            EXPECT_FALSE(bar->floatingBall()->isVisible()) << c.mode;
            EXPECT_FALSE(bar->isSeeThrough()) << c.mode;
            EXPECT_TRUE(idleTimer()->isActive()) << c.mode;
        } else {
            EXPECT_FALSE(idleTimer()->isActive()) << c.mode;
        }
        // In every mode, hideOnCurrentMode must hide both the bar and the ball and stop the idle
        // timer; this also resets the bar for the next case.
        bar->hideOnCurrentMode();
        EXPECT_FALSE(bar->isVisible());
        EXPECT_FALSE(bar->floatingBall()->isVisible());
        EXPECT_FALSE(idleTimer()->isActive());
    }
}

TEST_F(ControlBar, WithoutAutoHideTheBarStaysAndPressesRestartTheIdleWait)
{
    settings->opActionType = 0;
    bar->show();
    // With false, the idle timer is not started, and a mouse press does not start it either.
    bar->showOnCurrentMode(false);
    EXPECT_FALSE(idleTimer()->isActive());
    bar->slotMousePress();
    EXPECT_FALSE(idleTimer()->isActive());

    bar->showOnCurrentMode(true);
    bar->onNoOperationTimeOut();
    ASSERT_TRUE(bar->isSeeThrough());
    // A press on a see-through bar makes it opaque again and restarts the idle wait; setAutoHide
    // then stops and restarts that wait.
    bar->slotMousePress();
    EXPECT_FALSE(bar->isSeeThrough());
    EXPECT_TRUE(idleTimer()->isActive());
    bar->setAutoHide(false);
    EXPECT_FALSE(idleTimer()->isActive());
    bar->setAutoHide(true);
    EXPECT_TRUE(idleTimer()->isActive());
}

// barLeft is the bar's x offset from the left of the available area; toLeft says whether the ball
// should dock at the left edge.
struct DockCase
{
    const char *name;
    int barLeft; // relative to the available area
    bool toLeft;
};

TEST_F(ControlBar, BallDocksToTheNearerSideATieGoesRight)
{
    // Mode 1 is the one that replaces the bar with the floating ball on idle.
    settings->opActionType = 1;
    // At scale 2 the bar is 562 wide, which leaves an even gap on the 800-pixel screen.
    bar = std::make_unique<KsZebVideoCtrlWidget>(2.0);
    // All offsets and the expected ball position are measured against the primary screen's
    // available area.
    const QRect a = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ((a.width() - bar->width()) % 2, 0) << "the tie case needs an even gap";
    // The tie position leaves equal gaps on both sides of the bar. For example, a 562-wide bar in
    // an 800-wide area leaves a gap of 238 and a tie at 119, and 118 is then one pixel nearer the
    // left.
    const int tie = (a.width() - bar->width()) / 2;
    const DockCase cases[] = {
        { "near the left edge", 10, true },
        { "near the right edge", a.width() - bar->width() - 10, false },
        { "exactly between", tie, false },
        { "one pixel left of the middle", tie - 1, true },
    };
    for (const DockCase &c : cases) {
        bar->move(a.left() + c.barLeft, a.top() + 77);
        bar->show();
        bar->showOnCurrentMode(true);
        bar->onNoOperationTimeOut();
        QWidget *ball = bar->floatingBall();
        ASSERT_TRUE(ball->isVisible()) << c.name;
        // A left dock puts the ball at x 0, and a right dock puts it at right() minus the ball
        // width; either way the ball keeps the bar's y.
        EXPECT_EQ(ball->x(), c.toLeft ? 0 : a.right() - ball->width()) << c.name;
        EXPECT_EQ(ball->y(), a.top() + 77) << c.name;
        // The ball blinks while docked, and hideOnCurrentMode stops the blinking, so the next case
        // starts without it.
        EXPECT_TRUE(static_cast<FloatingWidget *>(ball)->isBlinking());
        bar->hideOnCurrentMode();
        EXPECT_FALSE(static_cast<FloatingWidget *>(ball)->isBlinking());
    }
}

TEST_F(ControlBar, PressOnTheBallBringsTheBarBackWithoutIdleTimer)
{
    settings->opActionType = 1;
    bar->move(100, 100);
    bar->show();
    bar->showOnCurrentMode(true);
    bar->onNoOperationTimeOut();
    QWidget *ball = bar->floatingBall();
    ASSERT_TRUE(ball->isVisible());
    // The press lands two pixels inside the ball's top-left corner, so it hits the ball itself.
    sendMouse(ball, QEvent::MouseButtonPress, ball->mapToGlobal(QPoint(2, 2)));
    EXPECT_FALSE(ball->isVisible());
    EXPECT_TRUE(bar->isVisible());
    // A bar brought back by the ball has no idle timer running.
    EXPECT_FALSE(idleTimer()->isActive());
    // The ball is gone, so nothing is left to restore.
    bar->onShowOpWin(true);
    EXPECT_FALSE(idleTimer()->isActive());
}

TEST_F(ControlBar, SnapshotClickSendsItsEventAndSignal)
{
    QSignalSpy clip(bar.get(), &KsZebVideoCtrlWidget::sigToClipImage);
    auto *button = bar->findChild<KsRectPushButton *>(QStringLiteral("clip"));
    ASSERT_NE(button, nullptr);
    // The button counts as pressed from the mouse press on, and the snapshot comes only on the
    // release that follows such a press.
    sendMouse(button, QEvent::MouseButtonPress, button->mapToGlobal(QPoint(5, 5)));
    EXPECT_TRUE(button->isPressed());
    // The release passes Qt::NoButton as the buttons still held, since the left button has just
    // gone up.
    sendMouse(button, QEvent::MouseButtonRelease, button->mapToGlobal(QPoint(5, 5)), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(clip.size(), 1);
    EXPECT_EQ(fakeCloundInstance().actionNames(), QStringList({ "id_click_recording_takephoto" }));
    // A release without a press first takes no snapshot.
    sendMouse(button, QEvent::MouseButtonRelease, button->mapToGlobal(QPoint(5, 5)), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(clip.size(), 1);
}

TEST_F(ControlBar, TouchOnTheSnapshotButtonShowsThePressOnlyAndTakesNoSnapshot)
{
    QSignalSpy clip(bar.get(), &KsZebVideoCtrlWidget::sigToClipImage);
    auto *button = bar->findChild<KsRectPushButton *>(QStringLiteral("clip"));
    ASSERT_NE(button, nullptr);
    // A local touch-screen device gives the touch events below a device to come from.
    QTouchDevice device;
    device.setType(QTouchDevice::TouchScreen);
    QTouchEvent::TouchPoint point(0);
    point.setPos(QPointF(5, 5));
    point.setState(Qt::TouchPointPressed);
    QTouchEvent begin(QEvent::TouchBegin, &device, Qt::NoModifier, Qt::TouchPointPressed, { point });
    QApplication::sendEvent(button, &begin);
    EXPECT_TRUE(begin.isAccepted());
    EXPECT_TRUE(button->isPressed());
    point.setState(Qt::TouchPointReleased);
    QTouchEvent end(QEvent::TouchEnd, &device, Qt::NoModifier, Qt::TouchPointReleased, { point });
    QApplication::sendEvent(button, &end);
    EXPECT_TRUE(button->isPressed());
    // The press shows for a moment after the touch ends, then goes by itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !button->isPressed(); }, KsRectPushButton::kTouchReleaseMs + 5000));
    // A touch only shows the press and never takes a snapshot, unlike the mouse click in the
    // previous test.
    EXPECT_EQ(clip.size(), 0);
}

// The expected bar size and separator width for one scale factor.
struct ScaleCase
{
    double scale;
    QSize bar;
    int separatorWidth;
};

TEST(ControlBarLook, SizesFollowTheScale)
{
    // Sizes follow the 281 × 60 bar at scale 1.0, and the expected values are truncated: 281 × 0.8
    // = 224.8 gives 224, and the 1-pixel separator × 0.8 gives 0.
    const ScaleCase cases[] = {
        { 1.0, { 281, 60 }, 1 },
        { 0.8, { 224, 48 }, 0 },
        { 2.0, { 562, 120 }, 2 },
    };
    for (const ScaleCase &c : cases) {
        KsZebVideoCtrlWidget bar(c.scale);
        EXPECT_EQ(bar.size(), c.bar) << c.scale;
        EXPECT_EQ(bar.findChild<QLabel *>(QStringLiteral("m_pSep1"))->width(), c.separatorWidth) << c.scale;
        // The stop button's font size is 15 pixels times the scale, so 12 at 0.8 and 30 at 2.0.
        EXPECT_TRUE(bar.findChild<QPushButton *>(QStringLiteral("stop"))
                        ->styleSheet()
                        .contains(QString("font-size:%1px").arg(15 * c.scale)));
    }
}

TEST(ControlBarLook, CloseIsRefused)
{
    KsZebVideoCtrlWidget bar(1.0);
    bar.show();
    // close() returns false, and the bar stays shown.
    EXPECT_FALSE(bar.close());
    EXPECT_TRUE(bar.isVisible());
}

} // namespace
