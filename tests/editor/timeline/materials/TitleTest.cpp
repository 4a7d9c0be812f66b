/*
 * Checks the title page against the project that the action factory holds. Every visible edit of
 * text, corner, colour, font size or family triggers the title-changed action and leaves matching
 * TitleInfo in the project. SetUp releases sources, starts a new project, empties the fake-cloud
 * usage record and fetches the action whose triggered signal the tests count. projectTitle reads
 * the stored title back, and the style-sheet helpers tell pressed corner buttons and chosen colour
 * buttons apart by image name. Also covered are the 100-character limit, reset and hidden-page
 * edits, and restoring an opened title without marking the project edited.
 */
#include "FailOnConnectWarnings.h"
#include "FakeClound.h"
#include "FakeCloundInstance.h"
#include "IKsActionFactory.h"
#include "IKsCompTitle.h"
#include "IKsNleProject.h"
#include "KsTitleWidget.h"
#include "MaterialsTestSupport.h"

#include <QAction>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QToolTip>

#include <gtest/gtest.h>

using namespace MaterialsTest;

namespace {

class editor_materials_Title : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tavoFailOnConnectWarnings();
        factory()->toReleaseAllSource();
        factory()->newProject();
        fakeCloundInstance().reset();
        // Fetched with empty arguments; the tests use it only as the source of the triggered
        // signal they count.
        titleAction = factory()->getActionTitleChanged(QString(), QColor(), QRect(), 0, QString());
        ASSERT_NE(titleAction, nullptr);
    }
    static IKsActionFactory *factory() { return IKsActionFactory::getInstance(); }
    // The project's title; false when it has none.
    static bool projectTitle(TitleInfo &info)
    {
        std::shared_ptr<IKsCompTitle> title;
        factory()->getProject()->getTitle(title);
        // getTitleInfo reports success as 0; a missing title or any other code reads as no title.
        return title && title->getTitleInfo(&info) == 0;
    }
    static bool isPressed(QPushButton *button) { return button->styleSheet().contains("_pressed.png"); }
    static bool isChosen(QPushButton *button) { return button->styleSheet().contains("_selected.png"); }

    QAction *titleAction = nullptr;
};

} // namespace

TEST_F(editor_materials_Title, EveryChangeOnTheVisiblePageReachesTheProject)
{
    KsTitleWidget page;
    page.resize(600, 700);
    page.show();
    QSignalSpy sent(titleAction, &QAction::triggered);
    QTextEdit *text = page.textEdit();
    // keyClicks sends one key event per character, and each one reaches the page as a separate
    // change.
    QTest::keyClicks(text, "Hi");
    EXPECT_EQ(sent.count(), 2) << "one change per keystroke";
    TitleInfo info;
    ASSERT_TRUE(projectTitle(info));
    EXPECT_EQ(info.text, "Hi");
    EXPECT_EQ(info.fontColor, QColor("#FFFFFF"));
    EXPECT_EQ(QPoint(info.x, info.y), QPoint(-50, -50)) << "bottom right at start";
    EXPECT_EQ(info.cx, 0);
    EXPECT_EQ(info.cy, 0);
    EXPECT_EQ(info.fontSize, 24);
    EXPECT_EQ(info.fontName, page.fontTypeBox()->currentText());
    // The family fontconfig picks for the editor's font is current.
    const QString yahei = QFontInfo(QFont("Microsoft YaHei")).family();
    // Checked only when the resolved family is listed, so the test still passes on machines
    // without that font.
    if (page.fontTypeBox()->findText(yahei) >= 0)
        EXPECT_EQ(page.fontTypeBox()->currentText(), yahei);

    // The signs of x and y give the corner: positive x is left and negative x right; positive y is
    // top and negative y bottom. The start value (-50, -50) for bottom right fits this.
    const struct
    {
        const char *button;
        QPoint topLeft;
        const char *usage;
    } corners[] = { { "m_pbBL", { 50, -50 }, "id_click_titlepos_bl" }, { "m_pbTR", { -50, 50 }, "id_click_titlepos_tr" },
        { "m_pbTL", { 50, 50 }, "id_click_titlepos_tl" }, { "m_pbBR", { -50, -50 }, "id_click_titlepos_br" } };
    for (const auto &c : corners) {
        auto *button = page.findChild<QPushButton *>(c.button);
        button->click();
        ASSERT_TRUE(projectTitle(info));
        EXPECT_EQ(QPoint(info.x, info.y), c.topLeft) << c.button;
        EXPECT_TRUE(isPressed(button));
        // Only the newest usage name is compared, so events from earlier clicks don't matter.
        EXPECT_EQ(fakeCloundInstance().actionNames().last(), c.usage);
    }
    const struct
    {
        const char *button;
        const char *colour;
    } colours[] = { { "m_pbFFBE00", "#ffbe00" }, { "m_pbFF0000", "#ff0000" }, { "m_pb80D332", "#80d332" },
        { "m_pb00B2F6", "#00b2f6" }, { "m_pbFFFFFF", "#ffffff" } };
    for (const auto &c : colours) {
        auto *button = page.findChild<QPushButton *>(c.button);
        button->click();
        ASSERT_TRUE(projectTitle(info));
        EXPECT_EQ(info.fontColor.name(), c.colour) << c.button;
        EXPECT_TRUE(isChosen(button));
        // The text box's style sheet is expected to carry the chosen colour in upper case.
        EXPECT_TRUE(text->styleSheet().contains(QString(c.colour).toUpper().replace("#", "#")));
    }

    // Sizes: the box clamps to 5 .. 1000 and says so.
    QComboBox *size = page.fontSizeBox();
    // 3 is raised to 5 and 2000 lowered to 1000, each with a tooltip made of the translated
    // message followed by the limit; 1000 and 48 pass unchanged.
    const struct
    {
        const char *typed;
        const char *shown;
        const char *tip;
    } sizes[] = { { "3", "5", "ID_MIN_FONTSIZE" }, { "2000", "1000", "ID_MAX_FONTSIZE" }, { "1000", "1000", nullptr },
        { "48", "48", nullptr } };
    for (const auto &s : sizes) {
        // Hiding first stops a tip left over from the previous case from passing this one.
        QToolTip::hideText();
        size->setCurrentText(s.typed);
        EXPECT_EQ(size->currentText(), s.shown) << s.typed;
        ASSERT_TRUE(projectTitle(info));
        EXPECT_EQ(info.fontSize, QString(s.shown).toInt()) << s.typed;
        if (s.tip)
            EXPECT_EQ(QToolTip::text(), QCoreApplication::translate("KsTitleWidget", s.tip) + s.shown);
    }
    // Takes the second family when there is one, otherwise the only one, so the check holds even
    // with a single installed family.
    const int family = page.fontTypeBox()->count() > 1 ? 1 : 0;
    page.fontTypeBox()->setCurrentIndex(family);
    ASSERT_TRUE(projectTitle(info));
    EXPECT_EQ(info.fontName, page.fontTypeBox()->itemText(family));
}

TEST_F(editor_materials_Title, TextIsCutAtOneHundredCharacters)
{
    KsTitleWidget page;
    page.show();
    QTextEdit *text = page.textEdit();
    // setPlainText fills 99 characters without typing; the cursor is moved to the end so the key
    // presses append.
    text->setPlainText(QString(99, 'a'));
    text->moveCursor(QTextCursor::End);
    QTest::keyClicks(text, "b");
    // At exactly 100 characters the counter switches to its limit colour.
    EXPECT_EQ(page.counter()->text(), "100");
    EXPECT_TRUE(page.counter()->styleSheet().contains("#EB5656"));
    // A 101st character is cut: the text stays as 99 a's and a b, with the cursor still at 100.
    QTest::keyClicks(text, "c");
    EXPECT_EQ(text->toPlainText(), QString(99, 'a') + "b");
    EXPECT_EQ(text->textCursor().position(), 100);
    TitleInfo info;
    ASSERT_TRUE(projectTitle(info));
    EXPECT_EQ(info.text.size(), 100);
    // Back to 99 characters, the counter returns to its normal colour.
    QTest::keyClick(text, Qt::Key_Backspace);
    EXPECT_EQ(page.counter()->text(), "99");
    EXPECT_TRUE(page.counter()->styleSheet().contains("#999999"));
}

TEST_F(editor_materials_Title, ResetAndAHiddenPageSendNothing)
{
    KsTitleWidget page;
    // The page is never shown in this part, so its edits must neither send the action nor change
    // the project's title.
    QSignalSpy sent(titleAction, &QAction::triggered);
    TitleInfo info;
    // The baseline is the title of SetUp's new project, or empty if it has none.
    const QString before = projectTitle(info) ? info.text : QString();
    page.textEdit()->setPlainText("hidden");
    page.findChild<QPushButton *>("m_pbFF0000")->click();
    EXPECT_EQ(sent.count(), 0);
    EXPECT_EQ(projectTitle(info) ? info.text : QString(), before);

    page.show();
    page.textEdit()->moveCursor(QTextCursor::End);
    QTest::keyClicks(page.textEdit(), "x");
    // The first keystroke on the shown page sends the whole text, "hidden" plus "x".
    EXPECT_EQ(sent.count(), 1);
    page.findChild<QPushButton *>("m_pbTL")->click();
    // The corner click is the second send and reset adds none, so the count stays at 2. Reset
    // empties the text, selects white and selects corner 4, bottom right, while the project keeps
    // "hiddenx".
    page.reset();
    EXPECT_EQ(sent.count(), 2);
    EXPECT_TRUE(page.textEdit()->toPlainText().isEmpty());
    EXPECT_EQ(page.colorName(), "#FFFFFF");
    EXPECT_EQ(page.currentCorner(), 4);
    EXPECT_TRUE(isChosen(page.findChild<QPushButton *>("m_pbFFFFFF")));
    EXPECT_TRUE(isPressed(page.findChild<QPushButton *>("m_pbBR")));
    ASSERT_TRUE(projectTitle(info));
    EXPECT_EQ(info.text, "hiddenx") << "the project keeps its title";
}

TEST_F(editor_materials_Title, RestoreShowsTheOpenedTitleAndKeepsItsValues)
{
    KsTitleWidget page;
    page.show();
    QSignalSpy sent(titleAction, &QAction::triggered);
    // Corners as the page numbers them: 2 top right, 3 bottom left, 4 bottom right, and 0 for a
    // position that matches no corner. A colour that matches no button chooses none.
    const struct
    {
        const char *colour;
        QPoint topLeft;
        const char *colourButton; // nullptr: none chosen
        const char *cornerButton;
        int corner;
    } cases[] = {
        { "#80d332", { -50, 50 }, "m_pb80D332", "m_pbTR", 2 },
        { "#ffbe00", { 50, -50 }, "m_pbFFBE00", "m_pbBL", 3 },
        { "#123456", { 0, 0 }, nullptr, nullptr, 0 },
    };
    for (const auto &c : cases) {
        QRect rect;
        // Only the top-left matters; the default rect keeps its zero size.
        rect.moveTopLeft(c.topLeft);
        page.onTitleRestore("restored", c.colour, rect, 40, "Some Family");
        EXPECT_EQ(page.textEdit()->toPlainText(), "restored");
        EXPECT_EQ(page.fontSizeBox()->currentText(), "40");
        EXPECT_EQ(page.currentCorner(), c.corner);
        for (auto *button : page.findChildren<QPushButton *>()) {
            const QString name = button->objectName();
            // Corner buttons are the six-character m_pb names apart from m_pbAd; colour buttons
            // are the ten-character ones, such as m_pbFFBE00.
            if (name.size() == 6 && name.startsWith("m_pb") && name != "m_pbAd")
                EXPECT_EQ(isPressed(button), c.cornerButton && name == c.cornerButton) << qPrintable(name);
            if (name.size() == 10 && name.startsWith("m_pb"))
                EXPECT_EQ(isChosen(button), c.colourButton && name == c.colourButton) << qPrintable(name);
        }
        TitleInfo info;
        ASSERT_TRUE(projectTitle(info));
        EXPECT_EQ(info.text, "restored");
        EXPECT_EQ(info.fontColor.name(), c.colour) << "the project keeps the opened colour";
        EXPECT_EQ(QPoint(info.x, info.y), c.topLeft);
        EXPECT_EQ(info.fontSize, 40);
        EXPECT_EQ(info.fontName, "Some Family");
        EXPECT_EQ(page.color().name(), c.colour);
    }
    EXPECT_EQ(sent.count(), 0) << "a restore is no edit";
    EXPECT_FALSE(factory()->getProjectStatus().edited);
    // Typing after a title without a corner keeps it where it was.
    QTest::keyClicks(page.textEdit(), "!");
    TitleInfo info;
    ASSERT_TRUE(projectTitle(info));
    EXPECT_EQ(QPoint(info.x, info.y), QPoint(0, 0));
    // The restored colour stays, even though no colour button matches it.
    EXPECT_EQ(info.fontColor.name(), "#123456");
}
