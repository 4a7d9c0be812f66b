/*
 * Runs the play-head's edge paging against a real X11 display, with XTestPointer moving and
 * clicking the system cursor. The window sits at the screen origin so the play-head's global x
 * equals its local x: at 100 it is inside the left zone, at 600 outside. Each step polls with
 * waitFor until the cursor or the play-head reaches the expected state.
 */
#include "KsZebEditPointerWidget.h"
#include "XTestPointer.h"

#include <QCursor>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A frameless window at the screen's left edge holding the play-head, driven by real pointer
// events: the left edge zone is the screen's first 190 pixels.
struct PointerOnScreen
{
    QWidget window { nullptr, Qt::FramelessWindowHint };
    KsZebEditPointerWidget *pointer = new KsZebEditPointerWidget(1.0, &window);

    PointerOnScreen()
    {
        window.setGeometry(0, 0, 1000, 300);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        pointer->resetPosition();
        pointer->setMoveRegion(0, 900);
        pointer->setPagingEnabled(true);
        pointer->setAtStart(false);
    }
    // The press point: the play-head's horizontal middle, 90 pixels down, in screen coordinates.
    QPoint centre() const { return pointer->mapToGlobal(QPoint(pointer->width() / 2, 90)); }
};

} // namespace

TEST(PointerOnX11, LeftEdgeZoneHoldsThePointerAndAsksToPage)
{
    XTestPointer x;
    ASSERT_TRUE(x.isOpen());
    PointerOnScreen s;
    s.pointer->moveByOffset(100, 0);
    QSignalSpy paged(s.pointer, &KsZebEditPointerWidget::sigPointerChangePage);
    QSignalSpy moved(s.pointer, &KsZebEditPointerWidget::sigPointerMoved);
    const QPoint start = s.centre();
    x.moveTo(start);
    ASSERT_TRUE(waitFor([&] { return QCursor::pos() == start; }));
    x.press();
    // A short pause so the press is handled before the motion starts.
    QTest::qWait(50);
    // Thirty pixels left from inside the zone should bring a page request, not a move.
    x.moveTo(start - QPoint(30, 0));
    EXPECT_TRUE(waitFor([&] { return paged.count() >= 1; }));
    // The pointer was put back where the step began; the play-head stayed.
    EXPECT_TRUE(waitFor([&] { return QCursor::pos() == start; }));
    x.release();
    QTest::qWait(50);
    ASSERT_GE(paged.count(), 1);
    EXPECT_LT(paged.at(0).at(0).toInt(), 0);
    EXPECT_EQ(moved.count(), 0);
    EXPECT_EQ(s.pointer->centerX(), 100);
}

TEST(PointerOnX11, OutsideTheZonesItMoves)
{
    XTestPointer x;
    ASSERT_TRUE(x.isOpen());
    PointerOnScreen s;
    s.pointer->moveByOffset(600, 0);
    QSignalSpy paged(s.pointer, &KsZebEditPointerWidget::sigPointerChangePage);
    const QPoint start = s.centre();
    x.moveTo(start);
    ASSERT_TRUE(waitFor([&] { return QCursor::pos() == start; }));
    x.press();
    QTest::qWait(50);
    x.moveTo(start + QPoint(40, 0));
    // Outside the zones a 40-pixel move carries the centre from 600 to 640.
    EXPECT_TRUE(waitFor([&] { return s.pointer->centerX() == 640; }));
    x.release();
    QTest::qWait(50);
    EXPECT_EQ(s.pointer->centerX(), 640);
    EXPECT_EQ(paged.count(), 0);
}
