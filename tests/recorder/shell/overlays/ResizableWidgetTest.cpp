/*
 * Tests for KsResizableWidget's handle hit-testing, 16:9 corner steps, limit modes and move
 * offsets, and for KsZebAreaDisplayWidget's move requests and input region. The frames are never
 * shown, and synthetic press, drag and release events go straight to them at global points.
 * Because kStart places a frame at (100, 100), handle points are given in screen terms; for
 * example, (499, 324) is its bottom-right pixel. The corner cases park the real cursor at (0, 0)
 * first, because a corner step is expected to move it onto the new corner.
 */
#include "KsResizableWidget.h"
#include "KsZebAreaDisplayWidget.h"
#include "OverlayTestSupport.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

namespace {

const QRect kStart(100, 100, 400, 225); // right 499, bottom 324
// An outer region large enough not to limit the steps below.
const QRect kOuter(0, 0, 1920, 1080);

// A frame-mode-0 frame at kStart with all handles, as a fixture for the resize steps.
std::unique_ptr<KsResizableWidget> makeFrame(int limitMode, int limitFlag = 0)
{
    // limitMode and limitFlag select the constraints compared in the limit tests.
    auto frame = std::make_unique<KsResizableWidget>(0, limitMode, limitFlag, 1.0);
    frame->setGeometry(kStart);
    frame->setHandles(KsResizableWidget::AllHandles);
    frame->setOuterRegion(kOuter);
    return frame;
}

// One press, a single drag step and a release. Returns the geometry after the release.
QRect dragFrame(KsResizableWidget *frame, const QPoint &from, const QPoint &to)
{
    press(frame, from);
    dragTo(frame, to);
    release(frame, to);
    return frame->geometry();
}

// A probe point in frame coordinates, the handle flags to set and the cursor the hover should
// give.
struct HitCase
{
    QPoint local;
    int flags;
    Qt::CursorShape cursor;
};

TEST(ResizableWidgetHitTest, HandleOrderAndCursors)
{
    // Where a corner square and a strip both cover a point, the corner wins: (384, 0) takes the
    // diagonal cursor, while (383, 0) is in the top strip. With only the top strip set, (384, 0)
    // falls to the strip but (14, 0) is still outside it.
    const HitCase cases[] = {
        { { 0, 0 }, 255, Qt::SizeFDiagCursor }, // top-left corner
        { { 384, 0 }, 255, Qt::SizeBDiagCursor }, // in the top-right square and the top strip: corner first
        { { 383, 0 }, 255, Qt::SizeVerCursor },
        { { 15, 15 }, 255, Qt::ArrowCursor }, // past the ends of the square and both strips
        { { 0, 224 }, 255, Qt::SizeBDiagCursor }, // bottom-left
        { { 399, 0 }, 255, Qt::SizeBDiagCursor }, // top-right
        { { 399, 224 }, 255, Qt::SizeFDiagCursor }, // bottom-right
        { { 200, 0 }, 255, Qt::SizeVerCursor }, // top
        { { 200, 224 }, 255, Qt::SizeVerCursor }, // bottom
        { { 0, 112 }, 255, Qt::SizeHorCursor }, // left
        { { 399, 112 }, 255, Qt::SizeHorCursor }, // right
        { { 200, 112 }, 255, Qt::ArrowCursor }, // middle
        { { 384, 0 }, KsResizableWidget::Top, Qt::SizeVerCursor }, // corner off: the strip has it
        { { 14, 0 }, KsResizableWidget::Top, Qt::ArrowCursor }, // the strip stops short of the corner
        { { 0, 0 }, 0, Qt::ArrowCursor }, // no handles at all
    };
    for (const HitCase &c : cases) {
        // A fresh frame per row, so no hover state carries over.
        auto frame = makeFrame(1);
        frame->setHandles(c.flags);
        hover(frame.get(), frame->mapToGlobal(c.local));
        EXPECT_EQ(frame->cursor().shape(), c.cursor) << c.local.x() << "," << c.local.y() << " flags " << c.flags;
    }
}

struct CornerCase
{
    const char *name;
    QPoint corner; // global, on the frame's corner
    QPoint to;
};

TEST(ResizableWidgetCorners, StepsKeepSixteenToNineAndSeatTheCursorOnTheCorner)
{
    // Each drag moves one corner out or in. The opposite corner must stay put and the result must
    // stay 16:9.
    const CornerCase cases[] = {
        { "bottom-right out", { 499, 324 }, { 599, 380 } },
        { "bottom-right in", { 499, 324 }, { 450, 290 } },
        { "top-left out", { 100, 100 }, { 40, 60 } },
        { "top-right out", { 499, 100 }, { 560, 40 } },
        { "bottom-left out", { 100, 324 }, { 20, 400 } },
    };
    for (const CornerCase &c : cases) {
        auto frame = makeFrame(1);
        // A 100 x 50 minimum leaves room for the inward step.
        frame->setMinimumSize(100, 50);
        QCursor::setPos(0, 0);
        const QRect r = dragFrame(frame.get(), c.corner, c.to);
        ASSERT_NE(r, kStart) << c.name;
        // Edge distances (right - left, bottom - top) are compared, not widths. At h 224 the
        // tolerance is about 0.009.
        const double w = r.right() - r.left();
        const double h = r.bottom() - r.top();
        // The fitted edge is truncated, so the ratio may be off by less than one pixel of it.
        EXPECT_NEAR(w / h, 16.0 / 9.0, 2.0 / h) << c.name;
        const bool left = c.corner.x() == 100;
        const bool top = c.corner.y() == 100;
        // The cursor is expected on the moved corner's pixel.
        const QPoint seated(left ? r.left() : r.right(), top ? r.top() : r.bottom());
        EXPECT_EQ(QCursor::pos(), seated) << c.name;
        // The opposite corner does not move.
        EXPECT_EQ(left ? r.right() : r.left(), left ? 499 : 100) << c.name;
        EXPECT_EQ(top ? r.bottom() : r.top(), top ? 324 : 100) << c.name;
    }
}

TEST(ResizableWidgetCorners, SidewaysMoveChangesNothingButReseatsTheCursor)
{
    auto frame = makeFrame(1);
    QCursor::setPos(0, 0);
    // A purely horizontal move from the bottom-right corner changes nothing, yet the cursor is put
    // back on the corner.
    EXPECT_EQ(dragFrame(frame.get(), QPoint(499, 324), QPoint(560, 324)), kStart);
    EXPECT_EQ(QCursor::pos(), QPoint(499, 324));
}

TEST(ResizableWidgetCorners, RefusedStepKeepsTheLastPosition)
{
    auto frame = makeFrame(0);
    // Limit mode 0, with an inner region the frame may not cut into.
    frame->setInnerRegion(QRect(150, 150, 300, 150)); // right 449, bottom 299
    QCursor::setPos(0, 0);
    press(frame.get(), QPoint(499, 324));
    // Fitting to 16:9 would put the bottom edge on 296, inside the inner region: refused.
    dragTo(frame.get(), QPoint(450, 300));
    EXPECT_EQ(frame->geometry(), kStart);
    EXPECT_EQ(QCursor::pos(), QPoint(0, 0));
    // Measured from the unchanged last position (499, 324): +21, +16.
    dragTo(frame.get(), QPoint(520, 340));
    release(frame.get(), QPoint(520, 340));
    EXPECT_EQ(frame->geometry(), QRect(QPoint(100, 100), QPoint(520, 336)));
}

struct AreaLimitCase
{
    int limitMode;
    int limitFlag;
    bool cornerResizes;
    int clampedRight; // right edge after dragging the right handle far inward
};

TEST(ResizableWidgetLimits, LimitModesDecideCornerStepsAndEdgeClamps)
{
    const QRect inner(150, 150, 300, 150); // right 449
    // Mode 1 resizes corners and stops the right edge at the 200 minimum (300). Mode 0 resizes
    // corners but stops edges at the inner region's right 449. Mode 0 with flag 1, and mode 2,
    // lock corners while edges still stop at 449.
    const AreaLimitCase cases[] = {
        { 1, 0, true, 100 + 200 }, // minimum size 200 x 100
        { 0, 0, true, 449 },
        { 0, 1, false, 449 }, // corners locked, edges still clamp to the inner region
        { 2, 0, false, 449 },
    };
    for (const AreaLimitCase &c : cases) {
        auto frame = makeFrame(c.limitMode, c.limitFlag);
        frame->setMinimumSize(200, 100);
        frame->setInnerRegion(inner);
        // An outward drag from the bottom-right corner; only whether the geometry changed is
        // checked.
        const QRect corner = dragFrame(frame.get(), QPoint(499, 324), QPoint(560, 360));
        EXPECT_EQ(corner != kStart, c.cornerResizes) << "mode " << c.limitMode << " flag " << c.limitFlag;

        auto edge = makeFrame(c.limitMode, c.limitFlag);
        edge->setMinimumSize(200, 100);
        edge->setInnerRegion(inner);
        // The right handle at mid-height is dragged to x 150, inside the inner region and past the
        // minimum.
        EXPECT_EQ(dragFrame(edge.get(), QPoint(499, 212), QPoint(150, 212)).right(), c.clampedRight)
            << "mode " << c.limitMode << " flag " << c.limitFlag;
    }
}

TEST(ResizableWidgetLimits, EdgesStopAtTheOuterRegion)
{
    auto frame = makeFrame(1);
    frame->setOuterRegion(QRect(50, 60, 800, 600)); // right 849, top 60
    EXPECT_EQ(dragFrame(frame.get(), QPoint(499, 212), QPoint(2000, 212)).right(), 849);
    // The second drag acts on the frame as the first left it. The top handle at (300, 100) is
    // pulled far up and stops at the outer top, 60.
    EXPECT_EQ(dragFrame(frame.get(), QPoint(300, 100), QPoint(300, -500)).top(), 60);
}

TEST(ResizableWidgetMove, WithoutHandlesEveryDragReportsItsOffset)
{
    auto frame = makeFrame(1);
    frame->setHandles(0);
    QSignalSpy moves(frame.get(), &KsResizableWidget::sigMove);
    press(frame.get(), QPoint(101, 101));
    EXPECT_EQ(frame->cursor().shape(), Qt::ArrowCursor);
    // Each step reports its offset from the previous pointer position: (101, 101) → (111, 106)
    // gives (10, 5), then (3, 4).
    dragTo(frame.get(), QPoint(111, 106));
    dragTo(frame.get(), QPoint(114, 110));
    release(frame.get(), QPoint(114, 110));
    ASSERT_EQ(moves.size(), 2);
    EXPECT_EQ(moves.at(0).at(0).toPoint(), QPoint(10, 5));
    EXPECT_EQ(moves.at(1).at(0).toPoint(), QPoint(3, 4));
    // The frame does not move itself; it only reports the offsets.
    EXPECT_EQ(frame->geometry(), kStart);
}

TEST(ResizableWidgetMove, NotResizableFreezesEverything)
{
    auto frame = makeFrame(1);
    frame->setResizable(false);
    QSignalSpy pressed(frame.get(), &KsResizableWidget::sigPressed);
    QSignalSpy geo(frame.get(), &KsResizableWidget::sigGeoChanged);
    // With resizing off, even a corner drag leaves the geometry as it was and emits neither
    // signal.
    EXPECT_EQ(dragFrame(frame.get(), QPoint(499, 324), QPoint(600, 400)), kStart);
    EXPECT_EQ(pressed.size(), 0);
    EXPECT_EQ(geo.size(), 0);
}

// The area frame (whole-desktop overlay): drag requests and the input region.
class AreaFrame : public ::testing::Test
{
protected:
    void SetUp() override
    {
        frame = std::make_unique<KsZebAreaDisplayWidget>(1.0);
        frame->setOuterRegion(QRect(0, 0, 800, 600));
        frame->setRect(QRect(100, 100, 400, 225));
    }
    // Feeds one control-point offset and returns the rect of the first sigAreaMoved, or a null
    // QRect if none was emitted.
    QRect moveBy(const QPoint &offset)
    {
        QSignalSpy moved(frame.get(), &KsZebAreaDisplayWidget::sigAreaMoved);
        frame->onCtrlPointMoved(offset);
        return moved.isEmpty() ? QRect() : moved.first().first().toRect();
    }
    std::unique_ptr<KsZebAreaDisplayWidget> frame;
};

TEST_F(AreaFrame, MovesStayInsideTheOuterRegionOneColumnShort)
{
    // Within the 800 x 600 outer region a small move passes unchanged. Large moves stop at right
    // 798 and bottom 598, and at (0, 0) on the other side.
    EXPECT_EQ(moveBy(QPoint(10, -5)), QRect(110, 95, 400, 225));
    const QRect right = moveBy(QPoint(1000, 1000));
    EXPECT_EQ(right.right(), 798);
    EXPECT_EQ(right.bottom(), 598);
    EXPECT_EQ(moveBy(QPoint(-1000, -1000)).topLeft(), QPoint(0, 0));
    // The frame itself waits for the controller's setRect.
    EXPECT_EQ(frame->getArea(), QRect(100, 100, 400, 225));
}

TEST_F(AreaFrame, MovesKeepTheInnerRegionInside)
{
    // The area must keep the inner region inside it. Moving right by 150 would put its left at
    // 250, past 200, so it stops at 200. Moving down by 100 stops its top at 150.
    frame->setInnerRegion(QRect(200, 150, 100, 50)); // right 299, bottom 199
    EXPECT_EQ(moveBy(QPoint(150, 0)).left(), 200);
    EXPECT_EQ(moveBy(QPoint(0, 100)).top(), 150);
    // Limit mode 1 drops that rule, and the full move to 250 goes through.
    frame->setLimitMode(1);
    EXPECT_EQ(moveBy(QPoint(150, 0)).left(), 250);
}

TEST_F(AreaFrame, DragThroughTheMouseBecomesAMoveRequest)
{
    QSignalSpy moved(frame.get(), &KsZebAreaDisplayWidget::sigAreaMoved);
    press(frame.get(), QPoint(300, 200));
    dragTo(frame.get(), QPoint(320, 210));
    release(frame.get(), QPoint(320, 210));
    ASSERT_EQ(moved.size(), 1);
    // The 20, 10 drag becomes a single move request with the moved rect.
    EXPECT_EQ(moved.first().first().toRect(), QRect(120, 110, 400, 225));
}

TEST_F(AreaFrame, EnlargedRectKeepsItsBorderOnTheScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // With true, a screen-sized rect is shrunk by 2 on each side; with false it is kept as given.
    frame->setRect(screen, true);
    EXPECT_EQ(frame->getArea(), screen.adjusted(2, 2, -2, -2));
    frame->setRect(screen, false);
    EXPECT_EQ(frame->getArea(), screen);
}

TEST_F(AreaFrame, CornerDragsKeepTheShapeTheFrameHasNow)
{
    frame->setOuterRegion(QRect(0, 0, 800, 600));
    frame->setLimitMode(1);
    // The drag from the bottom-right (500, 400) is expected to keep this shape rather than 16:9.
    frame->setRect(QRect(100, 100, 401, 301)); // 4:3 by its edges (400 x 300)
    press(frame.get(), QPoint(500, 400));
    dragTo(frame.get(), QPoint(560, 460));
    release(frame.get(), QPoint(560, 460));
    const QRect r = frame->getArea();
    ASSERT_NE(r.bottomRight(), QPoint(500, 400));
    // A tolerance of 0.01 absorbs the difference between 401 / 301 and the edge ratio 400 / 300.
    EXPECT_NEAR(double(r.right() - r.left()) / (r.bottom() - r.top()), 401.0 / 301.0, 0.01);
}

struct RegionCase
{
    const char *state;
    bool resizable;
    bool passThrough;
    bool catchesInside;
    bool catchesOutside;
    bool catchesBorder;
};

TEST_F(AreaFrame, InputRegionFollowsWhatIsPainted)
{
    // Whether the input region contains each of three probe points in each state. The border point
    // (100, 200) lies on the area's left edge.
    const RegionCase cases[] = {
        { "choosing the area", true, false, true, true, true },
        { "recording", false, true, false, false, true },
        { "frozen, not recording", false, false, true, false, true },
    };
    const QPoint inside(300, 200);
    const QPoint outside(700, 500);
    const QPoint border(100, 200);
    for (const RegionCase &c : cases) {
        frame->setResizable(c.resizable);
        frame->setPassThrough(c.passThrough);
        const QRegion region = frame->inputRegion();
        EXPECT_EQ(region.contains(inside), c.catchesInside) << c.state;
        EXPECT_EQ(region.contains(outside), c.catchesOutside) << c.state;
        EXPECT_EQ(region.contains(border), c.catchesBorder) << c.state;
    }
    // With the border hidden, no point catches input.
    frame->setBorderVisible(false);
    EXPECT_TRUE(frame->inputRegion().isEmpty());
}

} // namespace
