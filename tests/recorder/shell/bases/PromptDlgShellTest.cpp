/*
 * Exercises KsPromptDlgShell, a dialog that holds one content widget in a layout together with a
 * child named m_pTitleWidget. Several tests run exec() and end it from a zero-delay single-shot
 * timer, which only fires once exec's own event loop is running. They check the result code, the
 * replacement of the content, dragging limited to the title bar, and centring on the primary
 * screen. Content gives each case a fixed 300x160 inner widget, so the sizes do not depend on
 * layout hints.
 */
#include "KsPromptDlgShell.h"
#include "KsPromptDlgShellInnerWidget.h"
#include "WidgetTestSupport.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

class Content : public KsPromptDlgShellInnerWidget
{
public:
    Content() { setFixedSize(300, 160); }
};

TEST(PromptDlgShell, InnerWidgetConfirmsOrCancels)
{
    struct Case
    {
        bool confirm;
        int result;
    };
    // Each pass builds a fresh dialog. Confirming must make exec return 1 and cancelling must make
    // it return 0, and in both cases the dialog ends up hidden.
    for (const Case &c : { Case { true, 1 }, Case { false, 0 } }) {
        KsPromptDlgShell dialog("Settings");
        auto *content = new Content;
        dialog.setContentWidget(content);
        // The timer uses content as its context, so the lambda is dropped if content is destroyed
        // first. c is captured by reference, which is fine because exec blocks until the lambda
        // has run.
        QTimer::singleShot(0, content, [content, &c] {
            if (c.confirm)
                emit content->sigConfirm();
            else
                emit content->sigCancel();
        });
        EXPECT_EQ(dialog.exec(), c.result);
        EXPECT_FALSE(dialog.isVisible());
    }
}

TEST(PromptDlgShell, CloseButtonAndReplacedContent)
{
    KsPromptDlgShell dialog("About");
    EXPECT_EQ(dialog.windowModality(), Qt::ApplicationModal);
    auto *first = new Content;
    auto *second = new Content;
    dialog.setContentWidget(first);
    dialog.setContentWidget(second);
    // The content layout is reached through the title widget's parent. Index 1 for second means
    // the newest content sits right after the title.
    QLayout *content = dialog.findChild<QWidget *>("m_pTitleWidget")->parentWidget()->layout();
    EXPECT_EQ(content->indexOf(first), -1);
    EXPECT_EQ(content->indexOf(second), 1);
    EXPECT_NE(first->parent(), nullptr); // removed from the layout, not deleted

    // Clicking the button named exitBtn from inside exec's loop must end the dialog with 0, the
    // same code as a cancel.
    QTimer::singleShot(
        0, &dialog, [&dialog] { QTest::mouseClick(dialog.findChild<QPushButton *>("exitBtn"), Qt::LeftButton); });
    EXPECT_EQ(dialog.exec(), 0);
}

TEST(PromptDlgShell, DragsByTheTitleBarOnly)
{
    // Sets the application's scalefactor property to 1.0 so the title bar is exactly 40 pixels
    // high.
    ScopedAppProperty scale("scalefactor", 1.0);
    KsPromptDlgShell dialog("Settings");
    dialog.setContentWidget(new Content);
    dialog.move(200, 200);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    QSignalSpy moved(&dialog, &KsPromptDlgShell::sigMoved);
    QWidget *title = dialog.findChild<QWidget *>("m_pTitleWidget");
    ASSERT_EQ(title->height(), 40);

    // Inside the content, below the title bar: no drag.
    const QPoint start = dialog.pos();
    // (50, 80) in title coordinates lies 40 pixels below a 40-pixel title bar, so it is inside the
    // content. mapTo converts it to the dialog coordinates that sendMouse expects.
    const QPoint below = title->mapTo(&dialog, QPoint(50, 80));
    sendMouse(&dialog, QEvent::MouseButtonPress, below, Qt::LeftButton, Qt::LeftButton);
    sendMouse(&dialog, QEvent::MouseMove, below + QPoint(20, 10), Qt::NoButton, Qt::LeftButton);
    sendMouse(&dialog, QEvent::MouseButtonRelease, below + QPoint(20, 10), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(dialog.pos(), start);
    EXPECT_EQ(moved.count(), 0);

    // The bottom edge of the title bar still drags.
    const QPoint onTitle = title->mapTo(&dialog, QPoint(50, 38));
    // y = 38 lies within the title's rows 0 to 39. The drag therefore moves the dialog by the full
    // (20, 10), and sigMoved reports that offset.
    sendMouse(&dialog, QEvent::MouseButtonPress, onTitle, Qt::LeftButton, Qt::LeftButton);
    sendMouse(&dialog, QEvent::MouseMove, onTitle + QPoint(20, 10), Qt::NoButton, Qt::LeftButton);
    sendMouse(&dialog, QEvent::MouseButtonRelease, onTitle + QPoint(20, 10), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(dialog.pos(), start + QPoint(20, 10));
    ASSERT_EQ(moved.count(), 1);
    EXPECT_EQ(moved.at(0).at(0).toPoint(), QPoint(20, 10));
}

TEST(PromptDlgShell, ShowsOnTheScreenCentre)
{
    KsPromptDlgShell dialog("Centre");
    dialog.setContentWidget(new Content);
    dialog.adjustSize();
    dialog.showOnGlobalCenter();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The expected position uses integer division and ignores the screen's own origin, so it
    // assumes a primary screen at (0, 0). For example, a 340-wide dialog on a 1920-wide screen
    // lands at x = (1920 - 340) / 2 = 790.
    EXPECT_EQ(dialog.pos(), QPoint((screen.width() - dialog.width()) / 2, (screen.height() - dialog.height()) / 2));
}

} // namespace
