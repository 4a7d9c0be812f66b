/*
 * Tests dragging the play-head against a fake screen. It ignores the mouse without a move region,
 * clamps its centre to the region, and near the screen edges holds the cursor and asks for a page
 * turn instead of moving. FakeScreen reports a 1920-pixel-wide screen and a cursor the test sets
 * by hand, and records each warp the play-head makes. The Pointer fixture installs it, resets the
 * play-head, gives it the region 0 to 1000 and spies on its moved, page and released signals;
 * press, moveBy and release then drive one drag.
 */
#include "KsZebEditPointerWidget.h"
#include "KsZebPointerScreen.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The screen as the play-head sees it: the test moves the cursor; warps are recorded.
class FakeScreen : public KsZebPointerScreen
{
public:
    explicit FakeScreen(QPoint *cursor, QList<QPoint> *warps)
        : m_cursor(cursor)
        , m_warps(warps)
    { }
    QPoint cursorPos() const override { return *m_cursor; }
    // A warp both moves the faked cursor, so the next cursorPos sees it, and logs the point.
    void setCursorPos(const QPoint &pos) override
    {
        *m_cursor = pos;
        m_warps->append(pos);
    }
    int availableWidth() const override { return 1920; }

private:
    QPoint *m_cursor;
    QList<QPoint> *m_warps;
};

struct Pointer
{
    QWidget parent;
    KsZebEditPointerWidget *pointer = new KsZebEditPointerWidget(1.0, &parent);
    QPoint cursor;
    QList<QPoint> warps;
    // The spies are declared after the pointer, so they attach to the already-built widget.
    QSignalSpy moved { pointer, &KsZebEditPointerWidget::sigPointerMoved };
    QSignalSpy paged { pointer, &KsZebEditPointerWidget::sigPointerChangePage };
    QSignalSpy released { pointer, &KsZebEditPointerWidget::sigPointerReleased };

    Pointer()
    {
        parent.resize(1400, 200);
        pointer->setPointerScreen(std::make_unique<FakeScreen>(&cursor, &warps));
        pointer->resetPosition();
        pointer->setMoveRegion(0, 1000);
    }
    // Press at the pointer's centre with the cursor at the given global x.
    void press(int globalX)
    {
        cursor = QPoint(globalX, 500);
        QTest::mousePress(pointer, Qt::LeftButton, Qt::NoModifier, QPoint(4, 50));
    }
    void moveBy(int dx, int cursorDx)
    {
        cursor.rx() += cursorDx;
        // The widget-local x moves by dx while the global position comes from the faked cursor, so
        // a test can move the two apart.
        QMouseEvent e(QEvent::MouseMove, QPointF(4 + dx, 50), QPointF(), QPointF(cursor), Qt::NoButton, Qt::LeftButton,
            Qt::NoModifier);
        QCoreApplication::sendEvent(pointer, &e);
    }
    void release(int dx) { QTest::mouseRelease(pointer, Qt::LeftButton, Qt::NoModifier, QPoint(4 + dx, 50)); }
};

} // namespace

TEST(Pointer, IgnoresTheMouseWithoutARegion)
{
    Pointer p;
    // An empty region 0..0 turns all mouse handling off.
    p.pointer->setMoveRegion(0, 0);
    QSignalSpy pressed(p.pointer, &KsZebEditPointerWidget::sigPointerPressed);
    p.press(600);
    p.moveBy(50, 50);
    p.release(50);
    EXPECT_EQ(pressed.count() + p.moved.count() + p.released.count(), 0);
    EXPECT_EQ(p.pointer->centerX(), 0);
}

TEST(Pointer, DragsAreClampedToTheRegion)
{
    Pointer p;
    p.pointer->setMoveRegion(100, 1000);
    p.pointer->moveByOffset(500, 0);
    EXPECT_EQ(p.pointer->centerX(), 500);
    p.press(900);
    p.moveBy(2000, 2000);
    EXPECT_EQ(p.pointer->centerX(), 1000);
    EXPECT_EQ(p.moved.count(), 1);
    // The moved signal carries the raw 2000-pixel step, while the centre stops at the region's
    // right end.
    EXPECT_EQ(p.moved.at(0).at(0).toInt(), 2000);
    // The release also clamps: 500 - 5000 stops at the left end, 100.
    p.release(-5000);
    EXPECT_EQ(p.pointer->centerX(), 100);
    EXPECT_EQ(p.released.count(), 1);
}

TEST(Pointer, EdgeZonesHoldTheCursorAndAskToPage)
{
    struct Case
    {
        const char *name;
        int pressX; // global cursor x at the press
        int cursorDx;
        bool atStart;
        bool atEnd;
        bool expectPage;
        bool expectHold;
    };
    // Global x below 190 is the left zone, and 1900 lies in the right zone of the 1920-pixel
    // screen. A page turn needs motion towards that edge and is refused at the start or end, where
    // the play-head moves instead.
    const Case cases[] = {
        { "left zone, moving left", 150, -20, false, false, true, true },
        { "left zone at time zero moves", 150, -20, true, false, false, false },
        { "left zone, moving right moves", 150, 20, false, false, false, false },
        { "left zone, no horizontal change holds", 150, 0, false, false, false, true },
        { "right zone, moving right", 1900, 10, false, false, true, true },
        { "right zone at the end moves", 1900, 10, false, true, false, false },
        { "middle moves", 800, -20, false, false, false, false },
        { "zone edge is 190: 190 is outside", 190, -20, false, false, false, false },
    };
    for (const Case &c : cases) {
        // A fresh fixture per case, so spies, cursor and position start over.
        Pointer p;
        p.pointer->setPagingEnabled(true);
        p.pointer->setAtStart(c.atStart);
        p.pointer->setAtEnd(c.atEnd);
        p.pointer->moveByOffset(500, 0);
        p.press(c.pressX);
        p.moveBy(c.cursorDx, c.cursorDx);
        EXPECT_EQ(p.paged.count(), c.expectPage ? 1 : 0) << c.name;
        if (c.expectPage) {
            // The page request carries the cursor's horizontal step, negative to the left.
            EXPECT_EQ(p.paged.at(0).at(0).toInt(), c.cursorDx) << c.name;
        }
        if (c.expectHold) {
            // Holding warps the cursor back to where it was pressed.
            EXPECT_EQ(p.cursor, QPoint(c.pressX, 500)) << c.name;
            EXPECT_EQ(p.moved.count(), 0) << c.name;
            // A held step is marked paged: the release moves nothing.
            p.release(c.cursorDx + 30);
            EXPECT_EQ(p.pointer->centerX(), 500) << c.name;
        } else {
            EXPECT_EQ(p.moved.count(), 1) << c.name;
            EXPECT_EQ(p.pointer->centerX(), 500 + c.cursorDx) << c.name;
        }
    }
}

TEST(Pointer, PlacedOnTheRightBoundIgnoresDrags)
{
    Pointer p;
    p.pointer->moveByOffset(1000, 0);
    p.press(800);
    p.moveBy(-100, -100);
    EXPECT_EQ(p.moved.count(), 0);
    // At the region's right bound, 1000, even a leftward drag is ignored.
    EXPECT_EQ(p.pointer->centerX(), 1000);
}
