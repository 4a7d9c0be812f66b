/*
 * Drives KsMovableWidget with synthetic press, move and release events sent through sendMouse,
 * then checks how far the window moved and which signals it emitted. A parameterised suite runs
 * one drag per DragCase. The cases cover free movement, clamping to an outer region, a region that
 * is not yet set, and disabled moving. Each case shows a 200x100 widget at (100, 100), then
 * applies the outer region and the move flag before the press. A second test builds a widget with
 * both constructor arguments false and checks that it reports the drag offset through sigToMove
 * but stays where it is.
 */
#include "KsMovableWidget.h"
#include "WidgetTestSupport.h"

#include <QSignalSpy>
#include <QTest>

#include <ostream>

#include <gtest/gtest.h>

namespace {

// One drag scenario. limit is the widget's first constructor argument and outer is the rectangle
// given to setOuterRegion. drag is the mouse offset from the press point, and expectedShift is the
// top-left movement expected when moveEnabled is true.
struct DragCase
{
    const char *name;
    bool limit;
    QRect outer;
    bool moveEnabled;
    QPoint drag;
    QPoint expectedShift;
};

// Lets gtest print a case by its name rather than as raw bytes in failure output.
void PrintTo(const DragCase &c, std::ostream *os)
{
    *os << c.name;
}

class MovableWidgetDrag : public ::testing::TestWithParam<DragCase>
{
};

TEST_P(MovableWidgetDrag, MovesByTheDragKeptInsideTheOuterRegion)
{
    const DragCase c = GetParam();
    KsMovableWidget widget(c.limit, true);
    widget.setWindowFlags(Qt::FramelessWindowHint);
    widget.setGeometry(100, 100, 200, 100);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    widget.setOuterRegion(c.outer);
    widget.setMoveEnabled(c.moveEnabled);
    QSignalSpy pressed(&widget, &KsMovableWidget::sigPressed);
    QSignalSpy released(&widget, &KsMovableWidget::sigReleased);
    QSignalSpy moved(&widget, &KsMovableWidget::sigToMove);

    // start is read after show, so the shift is measured from wherever the window actually ended
    // up.
    const QPoint start = widget.geometry().topLeft();
    const QPoint press(20, 20);
    // The move carries LeftButton in its buttons state, which makes it a drag. The release then
    // clears the buttons.
    sendMouse(&widget, QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    sendMouse(&widget, QEvent::MouseMove, press + c.drag, Qt::NoButton, Qt::LeftButton);
    sendMouse(&widget, QEvent::MouseButtonRelease, press + c.drag, Qt::LeftButton, Qt::NoButton);

    // With moving disabled the window must not move at all, whatever expectedShift holds.
    EXPECT_EQ(widget.geometry().topLeft() - start, c.moveEnabled ? c.expectedShift : QPoint()) << c.name;
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_EQ(released.count(), 1);
    if (c.moveEnabled) {
        ASSERT_EQ(moved.count(), 1) << c.name;
        // The single sigToMove carries the shift actually applied, so a clamped drag reports the
        // clamped offset rather than the raw drag.
        EXPECT_EQ(moved.at(0).at(0).toPoint(), c.expectedShift) << c.name;
    } else {
        EXPECT_EQ(moved.count(), 0) << c.name;
    }

    // Moves after the release drag nothing.
    sendMouse(&widget, QEvent::MouseMove, press + QPoint(50, 50), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(moved.count(), c.moveEnabled ? 1 : 0);
}

// Outer region used by the limited cases: 1000x800 with its top-left at the origin.
const QRect kScreen(0, 0, 1000, 800);

// The expected shifts assume a start at (100, 100). The top-left case stops at -100 on each axis.
// In the bottom-right case, right() of the region is 999 and bottom() is 799. So left may reach
// 799, a shift of 699, and top may reach 799 - 100 = 699, a shift of 599.
INSTANTIATE_TEST_SUITE_P(Cases, MovableWidgetDrag,
    ::testing::Values(DragCase { "free", false, QRect(), true, QPoint(-150, 40), QPoint(-150, 40) },
        DragCase { "inside", true, kScreen, true, QPoint(30, 40), QPoint(30, 40) },
        // Stops at the left and top edges.
        DragCase { "top left edge", true, kScreen, true, QPoint(-500, -500), QPoint(-100, -100) },
        // Right and bottom are inclusive edges: left may reach 999 - 200.
        DragCase { "bottom right edge", true, kScreen, true, QPoint(5000, 5000), QPoint(699, 599) },
        DragCase { "limit ignored by a free widget", false, kScreen, true, QPoint(-500, 0), QPoint(-500, 0) },
        // Before an outer region is known, the widget is not thrown off the screen.
        DragCase { "no region yet", true, QRect(), true, QPoint(30, 40), QPoint(30, 40) },
        DragCase { "moving disabled", true, kScreen, false, QPoint(30, 40), QPoint() }));

// A press at (5, 5) and a move to (15, 25) must leave the position unchanged. The only sigToMove
// must carry the mouse offset, (15, 25) - (5, 5) = (10, 20).
TEST(MovableWidget, OnlyEmitsWhenNotMovingItself)
{
    KsMovableWidget widget(false, false);
    widget.setGeometry(100, 100, 50, 50);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
    QSignalSpy moved(&widget, &KsMovableWidget::sigToMove);
    const QPoint start = widget.pos();
    sendMouse(&widget, QEvent::MouseButtonPress, QPoint(5, 5), Qt::LeftButton, Qt::LeftButton);
    sendMouse(&widget, QEvent::MouseMove, QPoint(15, 25), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(widget.pos(), start);
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.at(0).at(0).toPoint(), QPoint(10, 20));
}

} // namespace
