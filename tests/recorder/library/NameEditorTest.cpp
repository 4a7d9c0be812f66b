/*
 * Tests KsLineEdit, the file-name editor, together with the upload button and the option bar.
 * EditingEditor sets an editor up in a fixed order: a 22-unit limit, a name and suffix, editing
 * on, then a focus-in. From then on the text holds only the name, and the limit is 18 for .mp4.
 * Parameterised suites check the character filter and the drawing of the upload arc. The last test
 * types and pastes with hand-made key events to check each refusal's reason and the byte counter.
 */
#include "KsFileOptWidget.h"
#include "KsLineEdit.h"
#include "KsUploadButton.h"
#include "LibraryTestSupport.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>
#include <QVector>

#include <gtest/gtest.h>

#include <string>

namespace {

// An editor as every owner sets it up, in editing mode with the focus already in.
struct EditingEditor
{
    KsLineEdit edit;

    EditingEditor(const QString &name, const QString &suffix)
    {
        edit.setMaxNameLength(22);
        edit.setFileName(name, suffix);
        edit.setEditing(true);
        // The focus-in starts the edit; before it, the text still carries the suffix.
        focusIn();
    }
    void focusIn()
    {
        QFocusEvent in(QEvent::FocusIn, Qt::OtherFocusReason);
        QApplication::sendEvent(&edit, &in);
    }
    void focusOut()
    {
        QFocusEvent out(QEvent::FocusOut, Qt::OtherFocusReason);
        QApplication::sendEvent(&edit, &out);
    }
};

// One byte per ASCII character and two per CJK character, so a录b counts 1 + 2 + 1 = 4.
TEST(LibraryNameEdit, CountsNameBytesAsGbk)
{
    EXPECT_EQ(KsLineEdit::localByteCount(QStringLiteral("abc_1")), 5);
    // Two bytes per CJK character, as the limits were made for.
    EXPECT_EQ(KsLineEdit::localByteCount(QStringLiteral("录屏")), 4);
    EXPECT_EQ(KsLineEdit::localByteCount(QStringLiteral("a录b")), 4);
}

struct TypingCase
{
    const char *typed;
    const char *expected;
};

class LibraryNameEditTyping : public ::testing::TestWithParam<TypingCase>
{
};

TEST_P(LibraryNameEditTyping, KeepsOnlyAllowedCharacters)
{
    EditingEditor e(QStringLiteral("ab"), QStringLiteral(".mp4"));
    ASSERT_EQ(e.edit.text(), QStringLiteral("ab"));
    // Moves the cursor behind ab, so typed characters append.
    e.edit.end(false);
    QTest::keyClicks(&e.edit, QString::fromUtf8(GetParam().typed));
    EXPECT_EQ(e.edit.text(), QString::fromUtf8(GetParam().expected)) << GetParam().typed;
}

// Only letters, digits and underscore get through: x.y z-1 keeps abxyz1, while dot, space, dash
// and slashes are dropped.
INSTANTIATE_TEST_SUITE_P(Validator, LibraryNameEditTyping,
    ::testing::Values(TypingCase { ".", "ab" }, TypingCase { " ", "ab" }, TypingCase { "-", "ab" },
        TypingCase { "x.y z-1", "abxyz1" }, TypingCase { "_9Z", "ab_9Z" }, TypingCase { "/\\", "ab" }),
    CaseName());

// An empty name with .mp4 gets the limit 22 − 4 = 18; exactly 18 letters fit and raise no tip.
TEST(LibraryNameEdit, ByteLimitRefusesTheNineteenthCharacterWithTip)
{
    EditingEditor e(QString(), QStringLiteral(".mp4"));
    ASSERT_EQ(e.edit.maxNameLength(), 18);
    QTest::keyClicks(&e.edit, QStringLiteral("abcdefghijklmnopqr"));
    EXPECT_EQ(e.edit.text(), QStringLiteral("abcdefghijklmnopqr"));
    EXPECT_FALSE(QToolTip::isVisible());

    QTest::keyClicks(&e.edit, QStringLiteral("s"));
    EXPECT_EQ(e.edit.text(), QStringLiteral("abcdefghijklmnopqr"));
    // The cursor was behind the 19th character (19 > 18): it goes to the limit.
    EXPECT_EQ(e.edit.cursorPosition(), 18);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("ID_NAME_MAX_LEN"));
    // The tooltip is global, so each test hides it before the next one checks isVisible.
    QToolTip::hideText();
}

TEST(LibraryNameEdit, OverLimitInsertInsideTheNameMovesCursorBackOne)
{
    // Nine CJK characters take the 18 bytes; one more letter in the middle is refused.
    EditingEditor e(QStringLiteral("一二三四五六七八九"), QStringLiteral(".mp4"));
    // The cursor sits after the third CJK character. Typing a would leave it at 4, and the refusal
    // puts it back at 3.
    e.edit.setCursorPosition(3);
    QTest::keyClicks(&e.edit, QStringLiteral("a"));
    EXPECT_EQ(e.edit.text(), QStringLiteral("一二三四五六七八九"));
    EXPECT_EQ(e.edit.cursorPosition(), 3);
    QToolTip::hideText();
}

// The first setFileName is kept even at 26 letters, with a tip. A later over-long name is refused,
// and short.mp4 stays, again with a tip.
TEST(LibraryNameEdit, FirstTextStaysEvenWhenTooLongLaterOnesAreReplaced)
{
    KsLineEdit edit;
    edit.setMaxNameLength(22);
    const QString longName = QStringLiteral("abcdefghijklmnopqrstuvwxyz");
    edit.setFileName(longName, QStringLiteral(".mp4"));
    EXPECT_EQ(edit.text(), longName + QStringLiteral(".mp4"));
    EXPECT_TRUE(QToolTip::isVisible());
    QToolTip::hideText();

    edit.setFileName(QStringLiteral("short"), QStringLiteral(".mp4"));
    EXPECT_EQ(edit.text(), QStringLiteral("short.mp4"));
    edit.setFileName(longName, QStringLiteral(".mp4"));
    EXPECT_EQ(edit.text(), QStringLiteral("short.mp4"));
    EXPECT_TRUE(QToolTip::isVisible());
    QToolTip::hideText();
}

TEST(LibraryNameEdit, EmptiedEditRestoresTheNameAndStillReportsTheEnd)
{
    EditingEditor e(QStringLiteral("lesson"), QStringLiteral(".mp4"));
    QSignalSpy finished(&e.edit, &QLineEdit::editingFinished);
    e.edit.clear();
    e.focusOut();
    // An emptied edit restores lesson.mp4, still emits editingFinished, and turns the editor off:
    // disabled, not editing, no focus.
    EXPECT_EQ(e.edit.text(), QStringLiteral("lesson.mp4"));
    EXPECT_EQ(e.edit.name(), QStringLiteral("lesson"));
    EXPECT_GE(finished.count(), 1);
    EXPECT_FALSE(e.edit.isEnabled());
    EXPECT_FALSE(e.edit.isEditing());
    EXPECT_EQ(e.edit.focusPolicy(), Qt::NoFocus);
}

TEST(LibraryNameEdit, EditedNameGetsItsSuffixBackAndLimitIsBalanced)
{
    EditingEditor e(QStringLiteral("old"), QStringLiteral(".mp4"));
    e.edit.selectAll();
    QTest::keyClicks(&e.edit, QStringLiteral("new_1"));
    e.focusOut();
    EXPECT_EQ(e.edit.text(), QStringLiteral("new_1.mp4"));
    // Leaving restores the limit to 22, which was 18 during the edit.
    EXPECT_EQ(e.edit.maxNameLength(), 22);

    // A focus-in outside editing changes nothing, over and over.
    e.focusIn();
    e.focusIn();
    EXPECT_EQ(e.edit.maxNameLength(), 22);
    EXPECT_EQ(e.edit.text(), QStringLiteral("new_1.mp4"));
    // A focus-out that follows no edit keeps the text whole (no doubled suffix).
    e.focusOut();
    EXPECT_EQ(e.edit.text(), QStringLiteral("new_1.mp4"));
    EXPECT_EQ(e.edit.maxNameLength(), 22);
}

TEST(LibraryNameEdit, WindowDeactivationReportedOnlyWhileEnabled)
{
    KsLineEdit edit;
    QSignalSpy deactivated(&edit, &KsLineEdit::sigDeactivate);
    QEvent event(QEvent::WindowDeactivate);
    edit.setEditing(false);
    QApplication::sendEvent(&edit, &event);
    EXPECT_EQ(deactivated.count(), 0);
    edit.setEditing(true);
    QApplication::sendEvent(&edit, &event);
    EXPECT_EQ(deactivated.count(), 1);
}

// Pixels of the arc: the top of the circle and its bottom-left part (reached last, clockwise).
struct ArcCase
{
    // Whether setIdle(true) follows the progress, which resets progress to 0 and leaves no arc
    // drawn.
    bool idle;
    int progress;
    QRgb top;
    QRgb lowerLeft;
};

class LibraryUploadArc : public ::testing::TestWithParam<ArcCase>
{
};

// Matches channel by channel within 39 levels, so antialiasing does not fail the pixel checks.
bool near(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) < 40 && qAbs(qGreen(a) - qGreen(b)) < 40 && qAbs(qBlue(a) - qBlue(b)) < 40;
}

TEST_P(LibraryUploadArc, DrawsGreyCircleAndBlueArc)
{
    // At scale 1 the 24-pixel button gets the 18-pixel square arc at (3,3).
    ScopedScale scale(1.0);
    KsUploadButton button;
    button.setObjectName(QStringLiteral("pbUpload"));
    button.setFixedSize(24, 24);
    // Made busy first, since an idle button has an empty arc rectangle, as the bar test shows.
    button.setIdle(false);
    EXPECT_EQ(button.arcRect(), QRect(3, 3, 18, 18));
    button.setProgress(GetParam().progress);
    if (GetParam().idle)
        button.setIdle(true);
    EXPECT_EQ(button.progress(), GetParam().idle ? 0 : GetParam().progress);

    // Drawn on black so the picture of the look does not hide the arc.
    QImage image(24, 24, QImage::Format_ARGB32);
    image.fill(Qt::black);
    button.setStyleSheet(QStringLiteral("KsUploadButton{border:none;background:transparent;}"));
    button.render(&image);
    const QRect r = button.arcRect();
    const QRgb top = image.pixel(r.center().x(), r.top());
    // 225 degrees clockwise from the top lies the lower left.
    const QPoint lowerLeft(
        r.center().x() - int(r.width() / 2 * 0.7071) - 0, r.center().y() + int(r.height() / 2 * 0.7071));
    const QRgb ll = image.pixel(lowerLeft);
    EXPECT_TRUE(near(top, GetParam().top)) << std::hex << top;
    EXPECT_TRUE(near(ll, GetParam().lowerLeft)) << std::hex << ll;
}

const QRgb kGrey = qRgb(151, 151, 151);
const QRgb kBlue = qRgb(127, 221, 240);
const QRgb kBlack = qRgb(0, 0, 0);

// At 0 the ring is all grey. At 50 the arc covers the top but not the lower left. At 100 both are
// blue. An idle button draws nothing over the black.
INSTANTIATE_TEST_SUITE_P(Progress, LibraryUploadArc,
    ::testing::Values(ArcCase { false, 0, kGrey, kGrey }, ArcCase { false, 50, kBlue, kGrey },
        ArcCase { false, 100, kBlue, kBlue }, ArcCase { true, 100, kBlack, kBlack }),
    CaseName());

// At scale 2, the 48-high bar lays its four 48-pixel square buttons out 72 pixels apart, which
// leaves a 24-pixel gap.
TEST(LibraryFileOptBar, FourSquareButtonsInOrderWithTips)
{
    ScopedScale scale(2.0);
    KsFileOptWidget bar(48);
    bar.resize(bar.sizeHint());
    bar.layout()->activate();
    const QList<QPushButton *> buttons { bar.pbEdit, bar.pbUpload, bar.pbLocate, bar.pbDelete };
    const QStringList names { "pbEdit", "pbUpload", "pbLocate", "pbDelete" };
    const QStringList tips { "ID_TIP_EDIT", "ID_UPLOAD", "ID_LOCATE", "ID_DEL" };
    EXPECT_EQ(bar.height(), 48);
    for (int i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i]->objectName(), names[i]);
        EXPECT_EQ(buttons[i]->size(), QSize(48, 48));
        EXPECT_EQ(buttons[i]->toolTip(), tips[i]);
        if (i > 0) {
            EXPECT_EQ(buttons[i]->x() - buttons[i - 1]->x(), 48 + 24) << "spacing 12 s";
        }
    }
    // A fresh bar's upload button is idle, with no arc to draw.
    EXPECT_TRUE(bar.pbUpload->isIdle());
    EXPECT_TRUE(bar.pbUpload->arcRect().isEmpty());
}

} // namespace

// Key presses carrying each character, as the keyboard or an input method sends them.
static void typeText(QWidget *widget, const QString &text)
{
    // Splits by code point rather than by UTF-16 unit, so a character beyond the 16-bit range
    // arrives as one key press carrying its whole surrogate pair.
    const QVector<uint> points = text.toUcs4();
    for (uint point : points) {
        const QString one = QString::fromUcs4(&point, 1);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, one);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, one);
        QApplication::sendEvent(widget, &release);
    }
}

// Every name the editor turns away says why, by the field; the length limit is in sight.
TEST(LibraryNameEdit, EveryRefusalIsToldAndTheCounterShowsTheLimit)
{
    const struct
    {
        const char *name;
        QString typed;
        bool paste;
        const char *key; // empty: accepted without a word
        QString kept;
    } cases[] = {
        { "emoji", QString::fromUtf8("\xF0\x9F\x98\x80"), false, "ID_NAME_INVALID_CHAR", "" },
        { "path escape", "../../escaped", true, "ID_NAME_INVALID_CHAR", "" },
        { "slash", "a/b", true, "ID_NAME_INVALID_CHAR", "" },
        { "space", "a b", false, "ID_NAME_INVALID_CHAR", "ab" },
        { "200 letters pasted", QString(200, QLatin1Char('k')), true, "ID_NAME_MAX_LEN", "" },
        { "typed past the limit", QString(19, QLatin1Char('k')), false, "ID_NAME_MAX_LEN", QString(18, 'k') },
        { "fine", QString::fromUtf8("第一课_1"), false, "", QString::fromUtf8("第一课_1") },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The name is emptied first, so the text left is only what the case let in.
        EditingEditor e("old", ".mp4");
        e.edit.selectAll();
        e.edit.del();
        QSignalSpy refused(&e.edit, &KsLineEdit::sigRefused);
        // insert takes the whole string at once, like a paste. A bad or over-long paste is refused
        // whole and leaves empty text, while typing past the limit keeps the first 18 characters.
        if (c.paste)
            e.edit.insert(c.typed);
        else
            typeText(&e.edit, c.typed);
        EXPECT_EQ(e.edit.text(), c.kept);
        if (*c.key) {
            ASSERT_FALSE(refused.isEmpty()) << "refused without a word";
            // The editor keeps the text of its last refusal, compared here to the translated key.
            EXPECT_EQ(e.edit.lastRefusal(), QObject::tr(c.key));
        } else {
            EXPECT_TRUE(refused.isEmpty());
        }
        // The counter counts the bytes of the local encoding against the 18 of a name.
        ASSERT_TRUE(e.edit.counter()->isVisibleTo(&e.edit));
        // After 第一课_1 the counter reads 8/18: three CJK characters at 2 bytes each plus two ASCII
        // bytes.
        EXPECT_EQ(e.edit.counter()->text(), QStringLiteral("%1/18").arg(KsLineEdit::localByteCount(e.edit.text())));
    }

    // The name set by the program (with its suffix) is no refusal, and leaving with an empty
    // name keeps the old one and says so.
    EditingEditor e("old", ".mp4");
    EXPECT_TRUE(e.edit.lastRefusal().isEmpty());
    e.edit.selectAll();
    e.edit.del();
    e.focusOut();
    EXPECT_EQ(e.edit.text(), QStringLiteral("old.mp4"));
    // Leaving with an empty name sets ID_NAME_EMPTY as the refusal, even though the old name comes
    // back.
    EXPECT_EQ(e.edit.lastRefusal(), QObject::tr("ID_NAME_EMPTY"));
    EXPECT_FALSE(e.edit.counter()->isVisibleTo(&e.edit)) << "the counter only while editing";
}
