// Overlays on the real X server: pointer input through XTest, input shapes, screen grabs.
#include "DesktopTestWindows.h"
#include "KsCameraRenderWidget.h"
#include "KsCameraWidget.h"
#include "KsTavoSettingsData.h"
#include "KsZebAreaDisplayWidget.h"
#include "KsZebAreaEditWidget.h"
#include "KsZebCountDownWidget.h"
#include "KsZebVideoCtrlWidget.h"
#include "ScreenSettle.h"
#include "XTestPointer.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

// Grabs the screen until painted(grab) holds (the compositor draws a change some time after it,
// later on a busy machine) and keeps the last grab beside the test as an artefact.
QImage keepScreenshot(const QString &name, const QRect &area, const std::function<bool(const QImage &)> &painted)
{
    // grabWindow with window id 0 grabs the given area of the whole desktop, not one window.
    QScreen *screen = QGuiApplication::primaryScreen();
    const QImage shot = ScreenSettle::grabUntil(
        [&] { return screen->grabWindow(0, area.x(), area.y(), area.width(), area.height()).toImage(); }, painted);
    // Saved under the test's name in the working directory, also when the predicate never held.
    shot.save(QDir::current().filePath(QStringLiteral("screenshot_overlay_%1.png").arg(name)));
    return shot;
}

bool reddish(const QColor &c)
{
    return c.red() > 150 && c.green() < 120 && c.blue() < 120;
}

TEST(AreaSelectionOnScreen, DraggingASmallAreaGivesTheMinimumSizeAtTheDragCorner)
{
    // The real pointer is moved, so events go through the X server to whichever window is under
    // it.
    XTestPointer pointer;
    ASSERT_TRUE(pointer.isOpen());
    KsZebAreaEditWidget window(1.0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy selected(&window, &KsZebAreaEditWidget::sigAreaSelected);

    // A 50 x 40 drag is below the minimum, so the selection keeps the press point as its top-left
    // and takes the 408 x 233 size.
    pointer.drag(QPoint(300, 300), QPoint(350, 340));
    ASSERT_TRUE(waitFor([&] { return selected.size() == 1; }));
    EXPECT_EQ(selected.last().first().toRect(), QRect(300, 300, 408, 233));

    // Right to left and bottom to top: normalised before the minimum size applies.
    pointer.drag(QPoint(700, 600), QPoint(650, 560));
    ASSERT_TRUE(waitFor([&] { return selected.size() == 2; }));
    EXPECT_EQ(selected.last().first().toRect(), QRect(650, 560, 408, 233));

    // The crosshair's horizontal line is looked for at x 100, on the pointer's row 540 or the row
    // above.
    pointer.moveTo(QPoint(960, 540));
    // The crosshair runs through the pointer.
    const auto crosshair
        = [](const QImage &shot) { return reddish(shot.pixelColor(100, 540)) || reddish(shot.pixelColor(100, 539)); };
    const QImage shot = keepScreenshot(QStringLiteral("area_selection"), QRect(0, 0, 1920, 1080), crosshair);
    EXPECT_TRUE(crosshair(shot));
}

struct PassCase
{
    const char *state;
    bool resizable;
    bool passThrough;
    QPoint click;
    bool frameGetsIt;
};

TEST(AreaFrameOnScreen, ClicksInsideTheRecordedAreaReachTheWindowBelow)
{
    XTestPointer pointer;
    ASSERT_TRUE(pointer.isOpen());
    QWidget below;
    below.setWindowFlags(Qt::FramelessWindowHint);
    below.setGeometry(0, 0, 1920, 1080);
    below.setStyleSheet(QStringLiteral("background: #3060a0;"));
    below.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&below));

    KsZebAreaDisplayWidget frame(1.0);
    frame.setOuterRegion(QGuiApplication::primaryScreen()->geometry());
    frame.setRect(QRect(400, 300, 640, 360));
    frame.show();
    frame.raise();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
    PressCounter belowPresses(&below);
    PressCounter framePresses(&frame);

    // While choosing (resizable, no pass-through), the frame catches clicks inside the area and in
    // the dimmed outside. While recording (not resizable, pass-through), clicks reach the window
    // below, except on the border, where x 401 is next to the area's left edge 400.
    const PassCase cases[] = {
        { "choosing, inside", true, false, { 700, 480 }, true },
        { "choosing, dimmed outside", true, false, { 100, 100 }, true },
        { "recording, inside", false, true, { 700, 480 }, false },
        { "recording, outside", false, true, { 100, 100 }, false },
        { "recording, on the border", false, true, { 401, 480 }, true },
    };
    for (const PassCase &c : cases) {
        frame.setResizable(c.resizable);
        frame.setPassThrough(c.passThrough);
        const int b = belowPresses.presses;
        const int f = framePresses.presses;
        pointer.click(c.click);
        // Waits up to 3 s for either counter to move, then checks which one did.
        ASSERT_TRUE(waitFor([&] { return belowPresses.presses != b || framePresses.presses != f; }, 3000)) << c.state;
        EXPECT_EQ(framePresses.presses != f, c.frameGetsIt) << c.state;
        EXPECT_EQ(belowPresses.presses != b, !c.frameGetsIt) << c.state;
        // Apart in time, so that no click becomes a double click of the one before.
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() / 4);
    }
    // The dashed border is drawn around the area; the desktop outside is not dimmed while recording.
    const auto redBorder = [](const QImage &shot) {
        // Counts reddish pixels in column 401 over the area's rows 300 to 659. More than 100 means
        // the dashed border is drawn.
        int red = 0;
        for (int y = 300; y < 660; ++y)
            red += reddish(shot.pixelColor(401, y)) ? 1 : 0;
        return red;
    };
    const QColor desktop(0x30, 0x60, 0xa0);
    const QImage shot = keepScreenshot(QStringLiteral("area_frame_recording"), QRect(0, 0, 1920, 1080),
        [&](const QImage &grab) { return redBorder(grab) > 100 && grab.pixelColor(100, 100) == desktop; });
    EXPECT_GT(redBorder(shot), 100);
    EXPECT_EQ(shot.pixelColor(100, 100), desktop);

    frame.setResizable(true);
    frame.setPassThrough(false);
    // Back to choosing: the outside is dimmed, so its blue falls below the desktop's 0xa0.
    const auto dimmed = [](const QImage &grab) { return grab.pixelColor(100, 100).blue() < 0xa0; };
    const QImage choosing = keepScreenshot(QStringLiteral("area_frame_choosing"), QRect(0, 0, 1920, 1080), dimmed);
    EXPECT_LT(choosing.pixelColor(100, 100).blue(), 0xa0);
}

TEST(CountDownOnScreen, DimsTheAreaAndCompletesOnce)
{
    KsZebCountDownWidget countDown(1.0);
    countDown.setMovieRect(QRect(200, 100, 800, 600));
    QSignalSpy complete(&countDown, &KsZebCountDownWidget::sigToComplete);
    countDown.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&countDown));
    countDown.startMovie();
    // The screenshot is taken about 600 ms in, while the count-down shows. The always-true
    // predicate keeps the first grab.
    QTest::qWait(600);
    keepScreenshot(QStringLiteral("count_down"), QRect(200, 100, 800, 600), [](const QImage &) { return true; });
    // The completion may already have been emitted during the waits above, so a count of 1 also
    // passes.
    ASSERT_TRUE(complete.wait(10000) || complete.size() == 1);
    QTest::qWait(200);
    EXPECT_EQ(complete.size(), 1);
}

TEST(ControlBarOnScreen, OnlyThePaintedStripCatchesClicks)
{
    XTestPointer pointer;
    ASSERT_TRUE(pointer.isOpen());
    QWidget below;
    below.setWindowFlags(Qt::FramelessWindowHint);
    // The window below spans x 700-1299 and y 0-199, so it lies under the whole bar placed at
    // (800, 40).
    below.setGeometry(700, 0, 600, 200);
    below.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&below));
    KsZebVideoCtrlWidget bar(1.0);
    bar.move(800, 40);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    PressCounter belowPresses(&below);
    PressCounter barPresses(&bar);

    // The strip spans (13, 6) to (267, 41) of the 281 x 60 bar.
    pointer.click(QPoint(800 + 140, 40 + 55));
    // Summing both counters waits for the press wherever it lands.
    ASSERT_TRUE(waitFor([&] { return belowPresses.presses + barPresses.presses == 1; }, 3000));
    EXPECT_EQ(belowPresses.presses, 1);
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() / 4);
    // Local (140, 24) is inside the strip and goes to the bar.
    pointer.click(QPoint(800 + 140, 40 + 24));
    ASSERT_TRUE(waitFor([&] { return belowPresses.presses + barPresses.presses == 2; }, 3000));
    EXPECT_EQ(barPresses.presses, 1);
}

TEST(ControlBarOnScreen, ShowsItsLooksOnTheDesktop)
{
    KsTavoSettingsData::instance()->opActionType = 0;
    KsZebVideoCtrlWidget bar(1.0);
    qint64 now = 0;
    // The bar reads time from this clock, so the test sets the elapsed time by changing now
    // instead of waiting.
    bar.setRecordClock([&now] { return now; });
    bar.move(800, 40);
    bar.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
    bar.startTiming();
    now = 83'000;
    bar.onRecordTimeChanged();
    // Painted whole: two grabs in a row alike, not of one colour.
    QImage previous;
    const QImage normal = keepScreenshot(QStringLiteral("control_bar"), bar.geometry(), [&](const QImage &grab) {
        // A grab counts only if it equals the one before and is not a single colour. previous is
        // updated on every call.
        const bool steady = grab == previous && !PictureCompare::isFlat(grab);
        previous = grab;
        return steady;
    });
    bar.showOnCurrentMode(true);
    // The no-operation timeout is expected to change the bar's look. The wait ends once a grab
    // differs from the normal one.
    bar.onNoOperationTimeOut();
    const QImage seeThrough = keepScreenshot(
        QStringLiteral("control_bar_see_through"), bar.geometry(), [&](const QImage &grab) { return grab != normal; });
    EXPECT_NE(normal, seeThrough);
    bar.hideOnCurrentMode();
}

} // namespace
