/*
 * Drives the area-selection overlay with synthetic mouse and key events and checks the rectangle
 * it reports. selectArea replays one press, optional drag and release. It returns the single
 * reported rectangle, or an invalid sentinel when the count is not one, so a failing case shows
 * its name in the comparison.
 */
#include "EditWidget.h"
#include "KsZebAreaEditWidget.h"
#include "OverlayTestSupport.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

struct DragCase
{
    const char *name;
    double scale;
    QPoint from;
    QPoint via; // a move with the button held, (-1, -1) for none
    QPoint to;
    QRect expected;
};

QRect selectArea(const DragCase &c)
{
    KsZebAreaEditWidget window(c.scale);
    EditWidget *edit = window.editWidget();
    QSignalSpy selected(&window, &KsZebAreaEditWidget::sigAreaSelected);
    press(edit, edit->mapToGlobal(c.from));
    if (c.via != QPoint(-1, -1))
        dragTo(edit, edit->mapToGlobal(c.via));
    release(edit, edit->mapToGlobal(c.to));
    // QRect(-1, -1, 0, 0) matches no expected case, so a missing or repeated signal fails the
    // comparison.
    if (selected.size() != 1)
        return QRect(-1, -1, 0, 0);
    // After a release, the selection is cleared and the drag has ended.
    EXPECT_TRUE(edit->selection().isNull()) << c.name;
    EXPECT_FALSE(edit->isDragging()) << c.name;
    return selected.first().first().toRect();
}

TEST(AreaSelection, EachDragReportsOneNormalisedRectangleOfAtLeastTheMinimumSize)
{
    // The offscreen screen is 800 pixels wide.
    const int screenWidth = QGuiApplication::primaryScreen()->geometry().width();
    // The last case releases at x = 900, which is past the right edge only on an 800-pixel screen.
    ASSERT_EQ(screenWidth, 800);
    // Small drags grow to 408 by 233 from their top-left corner at scale 1, and to 612 by 349 at
    // scale 1.5. A reversed drag is normalised, so both directions give the same rectangle.
    const DragCase cases[] = {
        { "small drag", 1.0, { 100, 100 }, { 150, 150 }, { 200, 200 }, QRect(100, 100, 408, 233) },
        { "small drag at 1.5", 1.5, { 10, 20 }, { -1, -1 }, { 60, 70 }, QRect(10, 20, 612, 349) },
        { "click without drag", 1.0, { 50, 60 }, { -1, -1 }, { 50, 60 }, QRect(50, 60, 408, 233) },
        { "left to right", 1.0, { 100, 100 }, { 300, 300 }, { 600, 400 }, QRect(QPoint(100, 100), QPoint(600, 400)) },
        { "right to left", 1.0, { 600, 400 }, { 300, 300 }, { 100, 100 }, QRect(QPoint(100, 100), QPoint(600, 400)) },
        { "right to left, small", 1.0, { 700, 550 }, { -1, -1 }, { 650, 500 }, QRect(650, 500, 408, 233) },
        { "release right of the screen keeps the last corner inside", 1.0, { 100, 100 }, { 700, 500 }, { 900, 520 },
            QRect(QPoint(100, 100), QPoint(700, 500)) },
    };
    for (const DragCase &c : cases)
        EXPECT_EQ(selectArea(c), c.expected) << c.name;
}

TEST(AreaSelection, MovesWithoutDragAreReportedAndEscapeLeaves)
{
    KsZebAreaEditWidget window(1.0);
    EditWidget *edit = window.editWidget();
    QSignalSpy moved(&window, &KsZebAreaEditWidget::sigMouseMove);
    QSignalSpy left(&window, &KsZebAreaEditWidget::exitAreaEdit);
    QSignalSpy selected(&window, &KsZebAreaEditWidget::sigAreaSelected);
    hover(edit, QPoint(30, 30));
    EXPECT_EQ(moved.size(), 1);

    press(edit, QPoint(100, 100));
    dragTo(edit, QPoint(600, 400));
    // Moves with the button held are not reported as plain moves.
    EXPECT_EQ(moved.size(), 1);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Escape signals leaving but does not end the drag, and other keys signal nothing.
    QApplication::sendEvent(&window, &escape);
    EXPECT_EQ(left.size(), 1);
    // The drag goes on until the release.
    EXPECT_TRUE(edit->isDragging());
    QKeyEvent other(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QApplication::sendEvent(&window, &other);
    EXPECT_EQ(left.size(), 1);
    release(edit, QPoint(600, 400));
    ASSERT_EQ(selected.size(), 1);
    EXPECT_EQ(selected.first().first().toRect(), QRect(QPoint(100, 100), QPoint(600, 400)));
}

TEST(AreaSelection, RightButtonStartsNoDrag)
{
    KsZebAreaEditWidget window(1.0);
    EditWidget *edit = window.editWidget();
    QSignalSpy selected(&window, &KsZebAreaEditWidget::sigAreaSelected);
    sendMouse(edit, QEvent::MouseButtonPress, QPoint(100, 100), Qt::RightButton, Qt::RightButton);
    sendMouse(edit, QEvent::MouseButtonRelease, QPoint(300, 300), Qt::RightButton, Qt::NoButton);
    EXPECT_EQ(selected.size(), 0);
}

TEST(AreaSelection, WindowCoversTheDesktopAndDoesNotMoveWhenDragged)
{
    KsZebAreaEditWidget window(1.0);
    const QRect desktop = QGuiApplication::primaryScreen()->virtualGeometry();
    // The overlay covers the whole virtual desktop, and dragging inside it never emits the movable
    // widget's move signal.
    EXPECT_EQ(window.geometry(), desktop);
    QSignalSpy moves(&window, &KsMovableWidget::sigToMove);
    press(window.editWidget(), QPoint(100, 100));
    dragTo(window.editWidget(), QPoint(300, 300));
    release(window.editWidget(), QPoint(300, 300));
    EXPECT_EQ(moves.size(), 0);
    EXPECT_EQ(window.geometry(), desktop);
}

} // namespace
