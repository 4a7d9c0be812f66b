/*
 * Checks KsPromptToast, a frameless, stays-on-top Tool window that shows a line of text,
 * optionally with an icon. The constructor takes the text, two integers, a scale and an icon flag.
 * The tests find the text label by its text and compare its size and the toast's size with values
 * derived from the scale. They also check that the toast deletes itself, either when built with 0
 * as its second argument or when clicked. QPointer turns null once the object is destroyed, which
 * is how deletion is observed.
 */
#include "KsPromptToast.h"
#include "WidgetTestSupport.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Returns the first child label whose text matches exactly, or null when none does, so a changed
// text fails the ASSERT_NE rather than crashing.
QLabel *textLabel(KsPromptToast &toast, const QString &text)
{
    for (QLabel *label : toast.findChildren<QLabel *>())
        if (label->text() == text)
            return label;
    return nullptr;
}

TEST(PromptToast, SizeFollowsTextIconAndScale)
{
    struct Case
    {
        double scale;
        bool icon;
        int heightBase;
    };
    // heightBase is the toast height at scale 1: 58 without the icon and 182 with it. At scale 0.8
    // with the icon the expected height is int(182 * 0.8) = 145.
    for (const Case &c :
        { Case { 1.0, false, 58 }, Case { 2.0, false, 58 }, Case { 1.0, true, 182 }, Case { 0.8, true, 182 } }) {
        KsPromptToast toast("Camera could not be opened", 60, 14, c.scale, c.icon);
        QLabel *label = textLabel(toast, "Camera could not be opened");
        ASSERT_NE(label, nullptr);
        // Measured in the font the style sheet gives the label.
        EXPECT_EQ(label->width(), QFontMetrics(label->font()).horizontalAdvance(label->text()));
        // The font pixel size is only checked at scales of 1 and above.
        if (c.scale >= 1.0)
            EXPECT_EQ(label->font().pixelSize(), int(14 * c.scale));
        EXPECT_EQ(label->height(), int(26 * c.scale));
        // The width is the measured label width plus 32 scaled pixels. At scale 2 that is 64 plus
        // the text width.
        EXPECT_EQ(toast.size(), QSize(int(32 * c.scale + label->width()), int(c.heightBase * c.scale)));
        EXPECT_TRUE(toast.windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_TRUE(toast.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_EQ(toast.windowType(), Qt::Tool);
    }
}

TEST(PromptToast, DeletesItselfWhenItsTimeIsUp)
{
    QPointer<KsPromptToast> toast = new KsPromptToast("bye", 0, 14, 1.0, false);
    toast->showCentered();
    EXPECT_FALSE(toast.isNull());
    // qWaitFor keeps processing events and timers until the toast is gone or 5000 ms have passed.
    QTest::qWaitFor([&] { return toast.isNull(); }, 5000);
    EXPECT_TRUE(toast.isNull());
}

TEST(PromptToast, AClickAnywhereDeletesIt)
{
    for (const char *where : { "label", "toast" }) {
        QPointer<KsPromptToast> toast = new KsPromptToast("click me", 60, 14, 1.0, true);
        toast->showCentered();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(toast.data()));
        // The label case checks that a click on the child label, not only on the toast's own area,
        // removes the toast.
        QWidget *target
            = std::string(where) == "label" ? static_cast<QWidget *>(textLabel(*toast, "click me")) : toast.data();
        QTest::mouseClick(target, Qt::LeftButton);
        QTest::qWaitFor([&] { return toast.isNull(); }, 5000);
        EXPECT_TRUE(toast.isNull()) << where;
    }
}

TEST(PromptToast, WithoutParentItIsCentredOnTheScreen)
{
    auto *toast = new KsPromptToast("centred", 60, 14, 1.0, false);
    toast->showCentered();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(toast->pos(), QPoint((screen.width() - toast->width()) / 2, (screen.height() - toast->height()) / 2));
    // This toast is built with a nonzero second argument and is never clicked, so the test deletes
    // it itself.
    delete toast;
}

} // namespace
