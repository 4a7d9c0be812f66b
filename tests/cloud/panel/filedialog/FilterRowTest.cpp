/*
 * Checks the file dialog's filter row: the name edit, the filter combo box and the OK and Cancel
 * buttons. Each fixture test builds a fresh row at scale 1.0 with an empty OK text and reaches its
 * children by object name, so the tests depend on those names. The tests cover sizes at each
 * dialog scale, the name validator for typed and pasted text, filter parsing and its change
 * signal, read-only and enabled states of the name, the OK button's colour, wheel handling, the
 * completer model and selecting the whole name on the first click.
 */
#include "FileDialogTestSupport.h"
#include "KsComboBox.h"
#include "KsFileDialogFilter.h"
#include "KsFilterLineEdit.h"

#include <QClipboard>
#include <QCompleter>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// Types each character as a key press carrying its text (any script).
void typeText(QWidget *widget, const QString &text)
{
    // Each character becomes one KeyPress with key code 0 and the character as its text, so the
    // line edit's input path, validator included, sees it; no KeyRelease is sent.
    for (const QChar ch : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(widget, &press);
    }
}

class FilterRowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setUpFileDialogTest();
        row = std::make_unique<KsFileDialogFilter>(nullptr, 1.0);
        // OkFollowsTheTextPaleOrGreen still expects the button's default text after this empty
        // setting.
        row->setOkText(QString());
        edit = row->findChild<KsFilterLineEdit *>("filenameedit");
        ok = row->findChild<QPushButton *>("okbtn");
        box = row->findChild<QComboBox *>("filtercomb");
        // An ASSERT in SetUp stops the test when any child is missing, so no test body touches a
        // null pointer.
        ASSERT_TRUE(edit && ok && box);
    }

    // The colour is read from the style sheet text; the tests pair one colour with an enabled OK
    // and the other with a disabled one.
    bool okIsGreen() const { return ok->styleSheet().contains("#00b266"); }
    bool okIsPale() const { return ok->styleSheet().contains("#94DBBD"); }

    std::unique_ptr<KsFileDialogFilter> row;
    KsFilterLineEdit *edit = nullptr;
    QPushButton *ok = nullptr;
    QComboBox *box = nullptr;
};

} // namespace

TEST(FilterRowSizes, ScaleWithTheDialog)
{
    setUpFileDialogTest();
    for (double s : dialogScales()) {
        KsFileDialogFilter row(nullptr, s);
        row.setOkText(QString());
        row.setFilters("Video (*.mp4);;All (*.*)");
        // int() truncates, so at scale 0.8 the edit is 438 by 19 (548*0.8 = 438.4, 24*0.8 = 19.2)
        // and the buttons 67 wide.
        const int w = int(548 * s), h = int(24 * s);
        EXPECT_EQ(row.findChild<QLineEdit *>("filenameedit")->size(), QSize(w, h)) << s;
        EXPECT_EQ(row.findChild<QComboBox *>("filtercomb")->size(), QSize(w, h)) << s;
        EXPECT_EQ(row.findChild<QPushButton *>("okbtn")->size(), QSize(int(84 * s), h)) << s;
        EXPECT_EQ(row.findChild<QPushButton *>("cancelbtn")->size(), QSize(int(84 * s), h)) << s;
        // Every label named basetitle must have the scaled width, e.g. 116 at scale 2.0.
        for (QLabel *label : row.findChildren<QLabel *>("basetitle"))
            EXPECT_EQ(label->width(), int(58 * s)) << s;
        const QMargins margins = row.layout()->contentsMargins();
        EXPECT_EQ(margins, QMargins(int(56 * s), int(20 * s), int(20 * s), int(20 * s))) << s;
        // Screenshots are kept only for 1.0 and 2.0; the exact comparison with 0.8 holds because
        // the loop takes that same literal from dialogScales.
        if (s != 0.8) {
            row.setFileName("lesson.mp4");
            row.show();
            keepScreenshot(&row, "filter_row", s);
        }
    }
}

TEST_F(FilterRowTest, ValidatorRefusesTheNineCharactersTypedOrPasted)
{
    struct Case
    {
        const char *typed;
        const char *expected;
    };
    // Each case is typed one character at a time and expects the refused characters dropped; the
    // cases cover nine of them, the full-width colon included, while a dot, even at the end,
    // stays.
    const Case cases[] = {
        {"lesson", "lesson"},     {"lesson.mp4", "lesson.mp4"}, {"a?b", "ab"}, {"a<b>c", "abc"},
        {"x|y\\z\"*", "xyz"},     {"a:b", "ab"},                {"课程：一", "课程一"}, {"lesson.", "lesson."},
    };
    for (const Case &c : cases) {
        edit->clear();
        typeText(edit, QString::fromUtf8(c.typed));
        EXPECT_EQ(edit->text(), QString::fromUtf8(c.expected)) << c.typed;
    }

    // A paste is all or nothing: "a:b" over the selected text leaves "kept" rather than inserting
    // "ab", while a valid name with a space replaces the selection.
    edit->setText("kept");
    QApplication::clipboard()->setText("a:b");
    edit->selectAll();
    edit->paste();
    EXPECT_EQ(edit->text(), "kept");
    QApplication::clipboard()->setText("lesson two.mp4");
    edit->selectAll();
    edit->paste();
    EXPECT_EQ(edit->text(), "lesson two.mp4");
}

TEST_F(FilterRowTest, FiltersEmitTheFirstEntryOnceAndEmptyTextsNothing)
{
    // setFilters emits sgl_ChangeFilter once, carrying the first entry of the ';;'-separated list.
    QSignalSpy changed(row.get(), &KsFileDialogFilter::sgl_ChangeFilter);
    row->setFilters("Video (*.mp4);;All (*.*)");
    EXPECT_EQ(box->count(), 2);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), "Video (*.mp4)");

    changed.clear();
    // An empty string still leaves one empty entry in the box and emits nothing.
    row->setFilters("");
    EXPECT_EQ(box->count(), 1);
    EXPECT_EQ(box->currentText(), "");
    EXPECT_EQ(changed.count(), 0);

    // "Video;;;;All" splits into three entries with an empty one in the middle; the spy is cleared
    // after setFilters so only the index changes below are counted.
    row->setFilters("Video;;;;All");
    changed.clear();
    box->setCurrentIndex(1); // the empty entry between two ";;"
    // Selecting the empty entry emits nothing, while moving to "All" emits its text.
    EXPECT_EQ(changed.count(), 0);
    box->setCurrentIndex(2);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toString(), "All");
}

TEST_F(FilterRowTest, NameWithSlashIsReadOnlyAndAPlainNameEditableAgain)
{
    // A slash joins several names, as the list view's multi-selection does; the edit turns
    // read-only, fileName returns the text unchanged and OK is enabled and green.
    row->setFileName("a.mp4/b.mp4");
    EXPECT_TRUE(edit->isReadOnly());
    EXPECT_EQ(row->fileName(), "a.mp4/b.mp4");
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_TRUE(okIsGreen());
    row->setFileName("plain");
    EXPECT_FALSE(edit->isReadOnly());
}

TEST_F(FilterRowTest, OkFollowsTheTextPaleOrGreen)
{
    // With the empty name from SetUp, OK starts disabled and pale.
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_TRUE(okIsPale());
    EXPECT_EQ(ok->text(), QString::fromUtf8("确定"));
    typeText(edit, "x");
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_TRUE(okIsGreen());
    row->clearFileName();
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_TRUE(okIsPale());
}

TEST_F(FilterRowTest, DisabledNameKeepsOkGreenUntilTheTextChanges)
{
    // Disabling the name turns OK on and green even with no text, and enabling it again does not
    // turn OK off; only a later text change re-evaluates OK.
    row->setFileNameEnabled(false);
    EXPECT_FALSE(row->isFileNameEnabled());
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_TRUE(okIsGreen());
    row->setFileNameEnabled(true);
    EXPECT_TRUE(ok->isEnabled());
    EXPECT_TRUE(okIsGreen());
    row->setFileName("a");
    row->clearFileName();
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_TRUE(okIsPale());
}

TEST_F(FilterRowTest, OkAndCancelAreSignalled)
{
    QSignalSpy accepted(row.get(), &KsFileDialogFilter::sgl_Ok);
    QSignalSpy cancelled(row.get(), &KsFileDialogFilter::sgl_Cancle);
    // A name is set first so OK is enabled; clicking a disabled button would emit nothing.
    row->setFileName("a.mp4");
    ok->click();
    row->findChild<QPushButton *>("cancelbtn")->click();
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_EQ(cancelled.count(), 1);
}

TEST_F(FilterRowTest, WheelLeavesTheFilterToThePage)
{
    row->setFilters("Video;;Audio;;All");
    box->setCurrentIndex(1);
    // One notch down (angle delta -120) over the combo box.
    QWheelEvent wheel(QPointF(5, 5), box->mapToGlobal(QPoint(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // Accepted beforehand, so the check below proves the box ignored it, leaving it to propagate
    // to the page, and the index stays 1.
    wheel.accept();
    QApplication::sendEvent(box, &wheel);
    EXPECT_EQ(box->currentIndex(), 1);
    EXPECT_FALSE(wheel.isAccepted());
}

TEST_F(FilterRowTest, NullCompleterModelChangesNothing)
{
    QStringListModel model(QStringList{"a.mp4"});
    // A null model after a real one is ignored and the completer keeps the first model.
    row->setCompleterModel(&model);
    row->setCompleterModel(nullptr);
    ASSERT_NE(edit->completer(), nullptr);
    EXPECT_EQ(edit->completer()->model(), &model);
}

TEST_F(FilterRowTest, FirstClickAfterAChangeSelectsTheWholeName)
{
    // Shown so the clicks reach a visible edit.
    row->show();
    row->setFileName("lesson.mp4");
    // The first click after setFileName selects the whole name, the second clears the selection
    // like a normal click, and a new name re-arms the select-all.
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(10, edit->height() / 2));
    EXPECT_EQ(edit->selectedText(), "lesson.mp4");
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(10, edit->height() / 2));
    EXPECT_TRUE(edit->selectedText().isEmpty());
    row->setFileName("other.mp4");
    QTest::mouseClick(edit, Qt::LeftButton, Qt::NoModifier, QPoint(10, edit->height() / 2));
    EXPECT_EQ(edit->selectedText(), "other.mp4");
}
