/*
 * Checks KsMessageWidget as the file dialog configures it: sizes at each scale, keyboard handling,
 * the ways it closes, the detail text height and where a lone OK button sits. makeBox builds the
 * box with the dialog's arguments and title, and the translator installed by setUpFileDialogTest
 * supplies its texts. Return and Enter act through sigReturnKeyPressed and a visible OK, Escape is
 * ignored, and Ctrl+W, the close button and Cancel all reject.
 */
#include "FileDialogTestSupport.h"
#include "KsMessageWidget.h"
#include "KsPushButton.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

// The box as the file dialog makes it.
std::unique_ptr<KsMessageWidget> makeBox(double scale)
{
    auto box = std::make_unique<KsMessageWidget>(nullptr, scale, 2, true);
    box->setCloseIcon(":/rc/icon/ID_CLOSED_TITLEBAR");
    // The title is a translation id looked up in the KsFileDialog context.
    box->setTitle(QCoreApplication::translate("KsFileDialog", "ID_MEDIA_EXPORT_FAIL_TIP"));
    return box;
}

void pressKey(QWidget *widget, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

void showActive(QWidget *widget)
{
    widget->show();
    // Made the active window and waited for, since the Ctrl+W check needs keyboard input to reach
    // an active window; a failing ASSERT here returns only from this helper, not from the calling
    // test.
    QApplication::setActiveWindow(widget);
    ASSERT_TRUE(QTest::qWaitForWindowActive(widget));
}

} // namespace

TEST(MessageBoxSizes, BoxIncludesTheShadowMargins)
{
    setUpFileDialogTest();
    for (double s : dialogScales()) {
        auto box = makeBox(s);
        // The size includes the shadow margins, e.g. 740 by 524 at scale 2.0, as checked again
        // below.
        EXPECT_EQ(box->size(), QSize(int(370 * s), int(262 * s))) << s;
        EXPECT_EQ(box->okButton()->size(), QSize(int(108 * s), int(32 * s))) << s;
        EXPECT_EQ(box->bottomBar()->height(), int(56 * s)) << s;
        EXPECT_EQ(box->closeButton()->size(), QSize(int(38 * s), int(38 * s))) << s;
    }
    EXPECT_EQ(makeBox(2.0)->size(), QSize(740, 524));
}

TEST(MessageBoxTest, ReturnClicksOnlyAVisibleOk)
{
    setUpFileDialogTest();
    auto box = makeBox(1.0);
    box->setCancelVisible(false);
    box->setPixmapMessage(QString(), QString(), "message");
    box->show();
    QSignalSpy ok(box.get(), &KsMessageWidget::sigOK);
    QSignalSpy returned(box.get(), &KsMessageWidget::sigReturnKeyPressed);
    // With OK hidden, Return only emits sigReturnKeyPressed and the box stays open.
    box->okButton()->hide();
    pressKey(box.get(), Qt::Key_Return);
    EXPECT_EQ(returned.count(), 1);
    EXPECT_EQ(ok.count(), 0);
    EXPECT_TRUE(box->isVisible());

    box->okButton()->show();
    // Enter counts like Return: with OK visible it clicks it, which accepts and hides the box.
    pressKey(box.get(), Qt::Key_Enter);
    EXPECT_EQ(returned.count(), 2);
    EXPECT_EQ(ok.count(), 1);
    EXPECT_EQ(box->result(), QDialog::Accepted);
    EXPECT_FALSE(box->isVisible());
}

TEST(MessageBoxTest, EscapeKeepsItOpenAndCtrlWCloseAndCancelReject)
{
    setUpFileDialogTest();
    {
        auto box = makeBox(1.0);
        showActive(box.get());
        // Escape, which closes a plain QDialog, leaves this box open.
        pressKey(box.get(), Qt::Key_Escape);
        EXPECT_TRUE(box->isVisible());
        // The result is set to Accepted first so the Rejected check proves Ctrl+W set it; the
        // close may come later, hence the wait of up to two seconds.
        box->setResult(QDialog::Accepted);
        QTest::keyClick(box.get(), Qt::Key_W, Qt::ControlModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !box->isVisible(); }, 2000));
        EXPECT_EQ(box->result(), QDialog::Rejected);
    }
    {
        auto box = makeBox(1.0);
        box->show();
        box->setResult(QDialog::Accepted);
        // The close button rejects as well.
        box->closeButton()->click();
        EXPECT_FALSE(box->isVisible());
        EXPECT_EQ(box->result(), QDialog::Rejected);
    }
    {
        auto box = makeBox(1.0);
        box->show();
        QSignalSpy cancelled(box.get(), &KsMessageWidget::sigCancle);
        // Cancel rejects, hides the box and emits sigCancle once.
        box->cancelButton()->click();
        EXPECT_FALSE(box->isVisible());
        EXPECT_EQ(box->result(), QDialog::Rejected);
        EXPECT_EQ(cancelled.count(), 1);
    }
}

TEST(MessageBoxTest, DetailLinesAreCappedAt204Pixels)
{
    setUpFileDialogTest();
    auto many = makeBox(1.0);
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines.append(QStringLiteral("detail line %1").arg(i));
    many->setMessage(QString(), QString(), lines);
    auto *edit = many->findChild<QTextEdit *>("errorinfo");
    ASSERT_NE(edit, nullptr);
    // Forty lines would be far taller, but the detail edit stops at 204 pixels.
    EXPECT_EQ(edit->height(), 204);

    auto one = makeBox(1.0);
    one->setMessage(QString(), QString(), {QCoreApplication::translate("KsFileDialog", "ID_RES_LISTNULL")});
    auto *short_ = one->findChild<QTextEdit *>("errorinfo");
    ASSERT_NE(short_, nullptr);
    // One line keeps the edit short, between 4 and 60 pixels, well under the cap.
    EXPECT_LT(short_->height(), 60);
    EXPECT_GT(short_->height(), 4);
    one->show();
    keepScreenshot(one.get(), "message_box_question", 1.0);
}

TEST(MessageBoxTest, OkAloneStandsInTheMiddle)
{
    setUpFileDialogTest();
    for (double s : {1.0, 2.0}) {
        auto box = makeBox(s);
        box->setCancelVisible(false);
        box->setPixmapMessage(QString(), QString(), "The file could not be opened.");
        box->show();
        // Events are processed so the layout has placed the buttons before their geometry is read.
        QApplication::processEvents();
        EXPECT_TRUE(box->bottomBar()->isVisible());
        const int okCentre = box->okButton()->geometry().center().x();
        // With Cancel hidden, OK's centre lies within 2 pixels of the bar's middle.
        EXPECT_NEAR(okCentre, box->bottomBar()->width() / 2, 2) << s;
        EXPECT_EQ(box->okButton()->text(), QString::fromUtf8("确定"));
        keepScreenshot(box.get(), "message_box", s);
    }
}
