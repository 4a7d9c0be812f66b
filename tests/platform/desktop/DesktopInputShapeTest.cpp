/*
 * Drives real clicks through XTestPointer at Qt windows and counts presses with PressCounter, to
 * check two helpers. DesktopInputShape limits the part of a window that takes input, and
 * desktopShowOnTop shows a window above the others. The fixture stacks a translucent frameless
 * window exactly over a plain one, so the window that records the press shows whether the click
 * went through.
 */
#include "DesktopInputShape.h"
#include "DesktopOnTop.h"
#include "DesktopTestWindows.h"
#include "XTestPointer.h"

#include <QTest>
#include <QWidget>

#include <memory>

#include <gtest/gtest.h>

namespace {

// A plain window below and a translucent frameless window above it, on the same place.
class InputShapeFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pointer.isOpen());
        below = std::make_unique<QWidget>();
        below->setWindowFlags(Qt::FramelessWindowHint);
        below->setGeometry(200, 200, 400, 300);
        below->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(below.get()));
        above = std::make_unique<QWidget>();
        above->setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
        above->setAttribute(Qt::WA_TranslucentBackground);
        above->setGeometry(200, 200, 400, 300);
        // The upper window is shown through desktopShowOnTop, so it is above the lower one before
        // any click.
        desktopShowOnTop(above.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(above.get()));
        belowPresses = std::make_unique<PressCounter>(below.get());
        abovePresses = std::make_unique<PressCounter>(above.get());
    }

    // Which window got a click at the global point: 1 below, 2 above, 0 none.
    int clickReceiver(const QPoint &global)
    {
        const int b = belowPresses->presses;
        const int a = abovePresses->presses;
        pointer.click(global);
        // Waits until either count changes or 3000 passes; if neither changes, both checks below
        // fail and 0 is returned.
        waitFor([&] { return belowPresses->presses != b || abovePresses->presses != a; }, 3000);
        // The upper window is checked first, so a click counted by both windows reports 2.
        if (abovePresses->presses != a)
            return 2;
        return belowPresses->presses != b ? 1 : 0;
    }

    XTestPointer pointer;
    std::unique_ptr<QWidget> below;
    std::unique_ptr<QWidget> above;
    std::unique_ptr<PressCounter> belowPresses;
    std::unique_ptr<PressCounter> abovePresses;
};

TEST_F(InputShapeFixture, ClicksOutsideTheInputRegionReachTheWindowBelow)
{
    ASSERT_TRUE(DesktopInputShape::isSupported());
    // Without a region the translucent window takes every click, transparent or not.
    EXPECT_EQ(clickReceiver(QPoint(400, 350)), 2);

    // The region is in window coordinates, so 0, 0, 50 x 50 covers global 200..249 on both axes.
    // That puts 210, 210 (local 10, 10) inside it and 400, 350 (local 200, 150) outside.
    ASSERT_TRUE(DesktopInputShape::setInputRegion(above.get(), QRegion(0, 0, 50, 50)));
    EXPECT_EQ(clickReceiver(QPoint(400, 350)), 1);
    EXPECT_EQ(clickReceiver(QPoint(210, 210)), 2);

    // An empty region takes no input at all, so even the corner click passes to the window below.
    ASSERT_TRUE(DesktopInputShape::setInputRegion(above.get(), QRegion()));
    EXPECT_EQ(clickReceiver(QPoint(210, 210)), 1);

    // Clearing makes the whole window the input area again, as at the start.
    ASSERT_TRUE(DesktopInputShape::clearInputRegion(above.get()));
    EXPECT_EQ(clickReceiver(QPoint(400, 350)), 2);
}

TEST(DesktopOnTop, AddsTheHintOnceAndRaisesAboveAnEarlierWindow)
{
    QWidget normal;
    normal.setGeometry(100, 100, 200, 200);
    normal.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&normal));

    QWidget top;
    top.setGeometry(150, 150, 200, 200);
    desktopShowOnTop(&top);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&top));
    EXPECT_TRUE(top.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    const WId id = top.winId();

    // The normal window comes up again; the helper puts ours back on top without re-creating it.
    normal.raise();
    desktopShowOnTop(&top);
    // The unchanged native id shows the second call raised the existing window instead of making a
    // new one.
    EXPECT_EQ(top.winId(), id);
    EXPECT_TRUE(top.isVisible());

    XTestPointer pointer;
    PressCounter topPresses(&top);
    PressCounter normalPresses(&normal);
    // The point 200, 200 lies inside both windows (normal spans 100..300, top 150..350), so the
    // press shows which one is on top.
    pointer.click(QPoint(200, 200));
    EXPECT_TRUE(waitFor([&] { return topPresses.presses + normalPresses.presses > 0; }, 3000));
    EXPECT_EQ(topPresses.presses, 1);
    EXPECT_EQ(normalPresses.presses, 0);
}

} // namespace
