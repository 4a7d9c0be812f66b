/*
 * Drives the tip dialogs through exec() and checks the codes they return, which buttons show, the
 * style sheet of each button, the size at each scale, and how long tips are laid out. execWith
 * queues the action with a zero timer, so it runs inside exec()'s event loop once the dialog is
 * up. The parameterised suites turn their cases into readable test names through PrintTo.
 */
#include "KsTipDialog.h"
#include "KsTipOnlyDialog.h"
#include "WidgetTestSupport.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <ostream>

#include <gtest/gtest.h>

namespace {

// Runs exec() and, once the dialog is up, performs the action on it.
template <typename Dialog, typename Action> int execWith(Dialog &dialog, Action action)
{
    // A zero-delay single shot fires only once exec() has entered its event loop. Using the dialog
    // as context drops the call if the dialog is destroyed first.
    QTimer::singleShot(0, &dialog, [&dialog, action] { action(dialog); });
    return dialog.exec();
}

QPushButton *button(QWidget &dialog, const char *name)
{
    // Returns nullptr when no child has that object name; most callers use the result directly.
    return dialog.findChild<QPushButton *>(name);
}

// Captions for the left, centre and right buttons, where an empty caption hides that button. It
// also holds whether the close button shows, the object name of the button to click, and the code
// exec() must return.
struct AnswerCase
{
    const char *left;
    const char *center;
    const char *right;
    bool closeVisible;
    const char *clicked;
    int expected;
};

// Produces names such as "pbRight_of_LCRX": the clicked button, a letter for each non-empty
// caption, and X when close is visible.
void PrintTo(const AnswerCase &c, std::ostream *os)
{
    *os << c.clicked << "_of_" << (*c.left ? "L" : "") << (*c.center ? "C" : "") << (*c.right ? "R" : "")
        << (c.closeVisible ? "X" : "");
}

class TipDialogAnswers : public ::testing::TestWithParam<AnswerCase>
{
};

TEST_P(TipDialogAnswers, ExecGivesTheCodeOfTheClickedButton)
{
    const AnswerCase c = GetParam();
    KsTipDialog dialog;
    dialog.setInfo("tip", c.left, c.center, c.right, c.closeVisible);
    const int result = execWith(dialog, [&c](KsTipDialog &d) {
        QPushButton *target = button(d, c.clicked);
        ASSERT_NE(target, nullptr);
        EXPECT_TRUE(target->isVisible());
        QTest::mouseClick(target, Qt::LeftButton);
    });
    // Left, centre, right and close return 1 to 4 whatever other buttons are shown.
    EXPECT_EQ(result, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Combinations, TipDialogAnswers,
    ::testing::Values(AnswerCase { "Yes", "No", "Cancel", true, "pbLeft", 1 },
        AnswerCase { "Yes", "No", "Cancel", true, "pbCenter", 2 },
        AnswerCase { "Yes", "No", "Cancel", true, "pbRight", 3 },
        AnswerCase { "Yes", "No", "Cancel", true, "pbClose", 4 }, AnswerCase { "Yes", "No", "", false, "pbCenter", 2 },
        AnswerCase { "Yes", "", "Cancel", true, "pbRight", 3 }, AnswerCase { "OK", "", "", true, "pbLeft", 1 },
        AnswerCase { "OK", "", "", true, "pbClose", 4 }));

TEST(TipDialog, EscapeRejectsWithZeroEvenWithoutCloseButton)
{
    for (bool closeVisible : { true, false }) {
        KsTipDialog dialog;
        // The three-argument setInfo takes the tip, one caption and the close button's visibility.
        dialog.setInfo("tip", "OK", closeVisible);
        const int result = execWith(dialog, [](KsTipDialog &d) { QTest::keyClick(&d, Qt::Key_Escape); });
        // Escape rejects with 0 whether or not the close button is shown.
        EXPECT_EQ(result, 0) << "close visible " << closeVisible;
    }
}

TEST(TipDialog, EmptyCaptionsHideTheirButtons)
{
    KsTipDialog dialog;
    dialog.setInfo("question", "Yes", "", "Cancel", false);
    dialog.show();
    EXPECT_TRUE(button(dialog, "pbLeft")->isVisible());
    EXPECT_FALSE(button(dialog, "pbCenter")->isVisible());
    EXPECT_TRUE(button(dialog, "pbRight")->isVisible());
    EXPECT_FALSE(button(dialog, "pbClose")->isVisible());
    EXPECT_EQ(dialog.findChild<QLabel *>("lbTip")->text(), "question");
    // This short tip stays on one line without word wrap.
    EXPECT_FALSE(dialog.findChild<QLabel *>("lbTip")->wordWrap());

    // Filling it again shows what the new captions ask for.
    dialog.setInfo("again", "A", "B", "C", true);
    EXPECT_TRUE(button(dialog, "pbCenter")->isVisible());
    EXPECT_TRUE(button(dialog, "pbClose")->isVisible());
}

// Expected style sheets per button; nullptr means the button keeps an empty style sheet.
struct StyleCase
{
    const char *left;
    const char *center;
    const char *right;
    double scale;
    const char *leftStyle;
    const char *centerStyle; // nullptr: not restyled
    const char *rightStyle; // nullptr: not restyled
};

void PrintTo(const StyleCase &c, std::ostream *os)
{
    *os << (*c.left ? "L" : "") << (*c.center ? "C" : "") << (*c.right ? "R" : "") << "_at_" << c.scale;
}

class TipDialogButtonStyles : public ::testing::TestWithParam<StyleCase>
{
};

TEST_P(TipDialogButtonStyles, VisibleRowKeepsRoundedOuterCorners)
{
    const StyleCase c = GetParam();
    ScopedAppProperty scale("scalefactor", c.scale);
    KsTipDialog dialog;
    dialog.setInfo("tip", c.left, c.center, c.right, true);
    // The style sheets are compared as exact strings, so any change in spacing or order fails the
    // test.
    EXPECT_EQ(button(dialog, "pbLeft")->styleSheet().toStdString(), c.leftStyle);
    EXPECT_EQ(button(dialog, "pbCenter")->styleSheet().toStdString(), c.centerStyle ? c.centerStyle : "");
    EXPECT_EQ(button(dialog, "pbRight")->styleSheet().toStdString(), c.rightStyle ? c.rightStyle : "");
}

// The separator width is int(1·s) px and the corner radius int(8·s) px: 2 px and 16 px at scale 2,
// and 0 px and 6 px at 0.8, since int(6.4) = 6. The last visible button takes the bottom-right
// corner, and a lone visible button takes both corners. With the left caption empty, the
// single-button sheet is expected on pbLeft and nothing on the other two.
INSTANTIATE_TEST_SUITE_P(Captions, TipDialogButtonStyles,
    ::testing::Values(
        StyleCase { "a", "b", "c", 1.0,
            "QPushButton#pbLeft{border-top: 1px solid #2F2F2F;border-bottom-left-radius:8px;}",
            "QPushButton#pbCenter{border-top: 1px solid #2F2F2F;border-left: 1px solid #2F2F2F;border-right: "
            "1px solid #2F2F2F;}",
            "QPushButton#pbRight{border-top: 1px solid #2F2F2F;border-bottom-right-radius:8px;}" },
        StyleCase { "a", "b", "", 1.0,
            "QPushButton#pbLeft{border-top: 1px solid #2F2F2F;border-bottom-left-radius:8px;}",
            "QPushButton#pbCenter{border-top: 1px solid #2F2F2F;border-bottom-right-radius:8px;}", nullptr },
        StyleCase { "a", "", "c", 2.0,
            "QPushButton#pbLeft{border-top: 2px solid #2F2F2F;border-bottom-left-radius:16px;}", nullptr,
            "QPushButton#pbRight{border-top: 2px solid #2F2F2F;border-bottom-right-radius:16px;}" },
        StyleCase { "a", "", "", 1.0,
            "QPushButton#pbLeft{border-top: 1px solid #2F2F2F;border-bottom-left-radius:8px;"
            "border-bottom-right-radius:8px;}",
            nullptr, nullptr },
        StyleCase { "", "b", "c", 1.0,
            "QPushButton#pbLeft{border-top: 1px solid #2F2F2F;border-bottom-left-radius:8px;"
            "border-bottom-right-radius:8px;}",
            nullptr, nullptr },
        // Below scale 1 the separators are 0 px wide.
        StyleCase { "a", "b", "c", 0.8,
            "QPushButton#pbLeft{border-top: 0px solid #2F2F2F;border-bottom-left-radius:6px;}",
            "QPushButton#pbCenter{border-top: 0px solid #2F2F2F;border-left: 0px solid #2F2F2F;border-right: "
            "0px solid #2F2F2F;}",
            "QPushButton#pbRight{border-top: 0px solid #2F2F2F;border-bottom-right-radius:6px;}" }));

TEST(TipDialog, SizeAndShadowMarginFollowTheScale)
{
    struct Case
    {
        double scale;
        QSize size;
        int margin;
    };
    // The sizes fit int(300·s)+20 by int(186·s)+20, while the margin is 10·s; for example, 0.8
    // gives 240+20 = 260 by 148+20 = 168 with a margin of 8.
    for (const Case &c :
        { Case { 1.0, QSize(320, 206), 10 }, Case { 0.8, QSize(260, 168), 8 }, Case { 2.0, QSize(620, 392), 20 } }) {
        ScopedAppProperty scale("scalefactor", c.scale);
        KsTipDialog dialog;
        EXPECT_EQ(dialog.minimumSize(), c.size) << c.scale;
        EXPECT_EQ(dialog.maximumSize(), c.size) << c.scale;
        // Equal margins on all sides leave room around the frame for the shadow.
        EXPECT_EQ(dialog.layout()->contentsMargins(), QMargins(c.margin, c.margin, c.margin, c.margin));
        EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(dialog.windowFlags() & Qt::Tool);
        EXPECT_TRUE(dialog.testAttribute(Qt::WA_TranslucentBackground));
        EXPECT_EQ(dialog.objectName(), "this");
    }
}

// Every tip the dialog shows can be read whole: a text that fits keeps the size and one line, a
// longer one wraps inside the label, clear of the close button, and the dialog grows to hold it.
TEST(TipDialog, TheLongestTextsFitTheirLabel)
{
    struct Case
    {
        double scale;
        QString text;
        bool wraps;
        bool grows;
    };
    const QString recovery = QString::fromUtf8("项目\"未命名项目\"上次未正常关闭，是否恢复？");
    const QString longName
        = QString::fromUtf8("项目\"第三单元 分数的加减法 第二课时 例题讲解与练习\"上次未正常关闭，是否恢复？");
    QString missing = QString::fromUtf8("素材文件不存在，无法导出视频：");
    for (int i = 0; i < 4; ++i)
        missing += QStringLiteral("\n/home/teacher/Documents/Corvisa/TavoZeb/lesson-%1.mp4").arg(i);
    // The first text fits on one line and needs neither wrapping nor growth. The other
    // single-paragraph texts must wrap while the dialog keeps its size. Only the text followed by
    // four path lines must make the dialog taller.
    const Case cases[] = {
        { 1.0, QString::fromUtf8("当前项目已修改，是否保存？"), false, false },
        { 1.0, QString::fromUtf8("还有素材未加载完成，暂时无法导出视频"), true, false },
        { 1.0, recovery, true, false },
        { 0.8, recovery, true, false },
        { 2.0, recovery, true, false },
        { 1.0, longName, true, false },
        { 1.0, missing, true, true },
    };
    for (const Case &c : cases) {
        ScopedAppProperty scale("scalefactor", c.scale);
        KsTipDialog dialog;
        // The fixed size at this scale, taken before setInfo can change it.
        const QSize base = dialog.size();
        dialog.setInfo(c.text, "OK", "Cancel", true);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        auto *label = dialog.findChild<QLabel *>("lbTip");
        const QRect room = label->contentsRect();
        const QFontMetrics metrics(label->font());
        // The rectangle the text needs when centred in the label's room; it must lie wholly inside
        // that room.
        const QRect needed = metrics.boundingRect(room, Qt::AlignCenter, label->text());
        EXPECT_TRUE(room.contains(needed))
            << c.text.toStdString() << " at " << c.scale << ": needs " << needed.width() << "x" << needed.height()
            << ", has " << room.width() << "x" << room.height();
        EXPECT_EQ(dialog.width(), base.width());
        EXPECT_EQ(dialog.height() > base.height(), c.grows) << c.text.toStdString() << " at " << c.scale;
        // Growth is capped at the screen's available height.
        EXPECT_LE(dialog.height(), dialog.screen()->availableGeometry().height());
        // Only line breaks are added: every character of the text is shown.
        EXPECT_EQ(label->text().count('\n') > c.text.count('\n'), c.wraps) << c.text.toStdString();
        const auto bare = [](QString text) { return text.remove('\n').remove(' '); };
        // Removing newlines and spaces from both sides checks that no character is lost, even
        // where a break takes the place of a space.
        EXPECT_EQ(bare(label->text()), bare(c.text));
        // The close button keeps its corner, above the text.
        auto *close = button(dialog, "pbClose");
        const QRect closeRect(close->mapTo(label, QPoint(0, 0)), close->size());
        // The gap to the label's right edge is int(8·s): 8 px at scale 1 and 6 px at 0.8.
        EXPECT_EQ(label->width() - closeRect.right() - 1, int(8 * c.scale)) << c.scale;
        EXPECT_EQ(closeRect.top(), int(8 * c.scale)) << c.scale;
        EXPECT_FALSE(closeRect.intersects(needed)) << c.text.toStdString();
    }
}

TEST(TipOnlyDialog, OkAcceptsAndEscapeRejects)
{
    KsTipOnlyDialog dialog;
    dialog.setInfo("Title", "A long text that the dialog wraps over several lines when it does not fit.");
    EXPECT_EQ(dialog.findChild<QLabel *>("lbTitle")->text(), "Title");
    EXPECT_TRUE(dialog.findChild<QLabel *>("lbTip")->wordWrap());
    // The same dialog runs twice: OK returns 1, then Escape returns 0.
    EXPECT_EQ(execWith(dialog, [](KsTipOnlyDialog &d) { QTest::mouseClick(button(d, "pbOK"), Qt::LeftButton); }), 1);
    EXPECT_EQ(execWith(dialog, [](KsTipOnlyDialog &d) { QTest::keyClick(&d, Qt::Key_Escape); }), 0);
}

TEST(TipOnlyDialog, SizeFollowsTheScale)
{
    for (double s : { 1.0, 2.0 }) {
        ScopedAppProperty scale("scalefactor", s);
        KsTipOnlyDialog dialog;
        // At scale 2 this gives 816+20 = 836 by 400+20 = 420.
        EXPECT_EQ(dialog.minimumSize(), QSize(int(408 * s) + 20, int(200 * s) + 20));
        // The OK button's height is int(26·s), so 52 at scale 2.
        EXPECT_EQ(button(dialog, "pbOK")->minimumHeight(), int(26 * s));
    }
}

} // namespace
