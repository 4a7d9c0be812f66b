/*
 * Checks the progress dialog's percent label, bar, cancel handling and scaled sizes, and the
 * movable dialog's drag rules. Percent and drag cases run as parameterised suites, each case named
 * in the output by its PrintTo. Drags are replayed by sending press, move and release events
 * straight to a shown dialog.
 */
#include "KsMovableDlg.h"
#include "KsProgressDlg.h"
#include "WidgetTestSupport.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <ostream>

#include <gtest/gtest.h>

namespace {

// A value set against a bar maximum, and the label text it must produce.
struct PercentCase
{
    int value;
    int maximum;
    const char *text;
};

void PrintTo(const PercentCase &c, std::ostream *os)
{
    *os << c.value << "_of_" << c.maximum;
}

class ProgressPercent : public ::testing::TestWithParam<PercentCase>
{
};

TEST_P(ProgressPercent, LabelTruncatesToHundredths)
{
    const PercentCase c = GetParam();
    KsProgressDlg dialog;
    dialog.setRange(0, c.maximum);
    dialog.updateProgress(c.value);
    EXPECT_EQ(dialog.findChild<QLabel *>("m_lbProgress")->text().toStdString(), c.text);
    // The bar clamps any value above its maximum, so 250 of 100 shows as 100.
    EXPECT_EQ(dialog.findChild<QProgressBar *>("m_barProgress")->value(), std::min(c.value, c.maximum));
}

INSTANTIATE_TEST_SUITE_P(Values, ProgressPercent,
    ::testing::Values(PercentCase { 45, 100, "45.00%" }, PercentCase { 456, 1000, "45.60%" },
        PercentCase { 0, 100, "0.00%" }, PercentCase { 100, 100, "100.00%" },
        // Above the maximum shows the maximum.
        PercentCase { 250, 100, "100.00%" },
        // 66.666... truncates to 66.66, not 66.67.
        PercentCase { 2, 3, "66.66%" }, PercentCase { 1, 3, "33.33%" }, PercentCase { 5, 1000, "0.50%" }));

TEST(ProgressDlg, ZeroMaximumShowsNothingDone)
{
    // A zero maximum gives 0.00% rather than dividing by zero.
    EXPECT_EQ(KsProgressDlg::percentText(0, 0), "0.00%");
}

TEST(ProgressDlg, EscapeDoesNotCloseButCancelAcceptsThenSignals)
{
    KsProgressDlg dialog;
    dialog.setTitle("Exporting");
    bool closedBeforeSignal = false;
    QObject::connect(&dialog, &KsProgressDlg::cancelClicked,
        [&dialog, &closedBeforeSignal] { closedBeforeSignal = !dialog.isVisible(); });
    QSignalSpy cancelled(&dialog, &KsProgressDlg::cancelClicked);
    bool visibleAfterEscape = false;
    // Runs once exec() has started its loop: Escape and Return must leave the dialog open, and
    // only the cancel button ends it.
    QTimer::singleShot(0, &dialog, [&dialog, &visibleAfterEscape] {
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QTest::keyClick(&dialog, Qt::Key_Return);
        visibleAfterEscape = dialog.isVisible();
        QTest::mouseClick(dialog.findChild<QPushButton *>("m_pbCancel"), Qt::LeftButton);
    });
    // Cancel accepts the dialog, so exec returns 1. The dialog is already hidden when
    // cancelClicked is emitted, as the connected lambda records.
    EXPECT_EQ(dialog.exec(), 1);
    EXPECT_TRUE(visibleAfterEscape);
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_TRUE(closedBeforeSignal);
}

TEST(ProgressDlg, EveryShowRestartsTheBar)
{
    KsProgressDlg dialog;
    // Progress set before show() is discarded, because each show starts the bar at 0.
    dialog.updateProgress(70);
    dialog.show();
    EXPECT_EQ(dialog.findChild<QProgressBar *>("m_barProgress")->value(), 0);
    dialog.hide();
    dialog.updateProgress(30);
    dialog.show();
    EXPECT_EQ(dialog.findChild<QProgressBar *>("m_barProgress")->value(), 0);
}

TEST(ProgressDlg, SizesFollowTheScale)
{
    for (double s : { 1.0, 2.0 }) {
        ScopedAppProperty scale("scalefactor", s);
        KsProgressDlg dialog;
        // At scale 2.0 the minimum size is 932 by 240, since the 20 added to each side is not
        // scaled.
        EXPECT_EQ(dialog.minimumSize(), QSize(int(456 * s) + 20, int(110 * s) + 20));
        EXPECT_EQ(dialog.findChild<QPushButton *>("m_pbCancel")->minimumSize(), QSize(int(28 * s), int(20 * s)));
        EXPECT_EQ(dialog.findChild<QLabel *>("m_lbProgress")->minimumWidth(), int(70 * s));
        EXPECT_FALSE(dialog.findChild<QProgressBar *>("m_barProgress")->isTextVisible());
    }
}

// One drag scenario: the rect that allows dragging, the press point and button, the buttons held
// during the move, and the expected shift.
struct DragCase
{
    const char *name;
    QRect dragRect;
    QPoint press;
    Qt::MouseButton pressButton;
    Qt::MouseButtons heldWhileMoving;
    QPoint expectedShift;
};

void PrintTo(const DragCase &c, std::ostream *os)
{
    *os << c.name;
}

class MovableDlgDrag : public ::testing::TestWithParam<DragCase>
{
};

TEST_P(MovableDlgDrag, MovesOnlyForLeftButtonInsideTheDragRect)
{
    const DragCase c = GetParam();
    KsMovableDlg dialog;
    dialog.resize(200, 100);
    dialog.move(300, 300);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    dialog.setDragRect(c.dragRect);
    const QPoint start = dialog.pos();

    sendMouse(&dialog, QEvent::MouseButtonPress, c.press, c.pressButton, c.pressButton);
    // The move travels 25 by 15 from the press point, which is the whole shift when a drag
    // applies.
    sendMouse(&dialog, QEvent::MouseMove, c.press + QPoint(25, 15), Qt::NoButton, c.heldWhileMoving);
    sendMouse(&dialog, QEvent::MouseButtonRelease, c.press + QPoint(25, 15), c.pressButton, Qt::NoButton);
    EXPECT_EQ(dialog.pos() - start, c.expectedShift) << c.name;

    // After the release a move drags nothing.
    const QPoint afterRelease = dialog.pos();
    // A stray move reporting the left button after the release must not restart the drag.
    sendMouse(&dialog, QEvent::MouseMove, QPoint(90, 90), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(dialog.pos(), afterRelease) << c.name;
}

// A null rect lets the whole dialog drag. A press outside a set rect, the right button, or left
// with right also held all leave the dialog in place.
INSTANTIATE_TEST_SUITE_P(Cases, MovableDlgDrag,
    ::testing::Values(DragCase { "null rect", QRect(), QPoint(50, 50), Qt::LeftButton, Qt::LeftButton, QPoint(25, 15) },
        DragCase {
            "inside rect", QRect(0, 0, 200, 30), QPoint(10, 10), Qt::LeftButton, Qt::LeftButton, QPoint(25, 15) },
        DragCase { "outside rect", QRect(0, 0, 200, 30), QPoint(10, 60), Qt::LeftButton, Qt::LeftButton, QPoint(0, 0) },
        DragCase { "right button", QRect(), QPoint(50, 50), Qt::RightButton, Qt::RightButton, QPoint(0, 0) },
        DragCase { "left and right held", QRect(), QPoint(50, 50), Qt::LeftButton, Qt::LeftButton | Qt::RightButton,
            QPoint(0, 0) }));

TEST(MovableDlg, IsFramelessAndTranslucent)
{
    KsMovableDlg dialog;
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(dialog.testAttribute(Qt::WA_TranslucentBackground));
}

} // namespace
