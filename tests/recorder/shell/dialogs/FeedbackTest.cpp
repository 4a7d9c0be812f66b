/*
 * Tests the feedback dialog: the 300-character comment limit and its counter, the 60-character
 * contact limit, which contacts are valid, and what submit and close do. Before each test the
 * fixture resets the fake cloud's record, builds the dialog, finds its text field, contact field
 * and counter by object name and shows it. clickAnswering arms whenModalOpens before clicking,
 * because a tip dialog's modal loop keeps the click from returning until it is answered; the
 * answer keeps the tip's text and whether either field was still enabled. feedbacks() then shows
 * what reached the cloud.
 */
#include "DialogTestSupport.h"
#include "FakeClound.h"
#include "FakeCloundInstance.h"
#include "KsFeedbackWidget.h"
#include "KsTipDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QToolTip>

#include <memory>

#include <gtest/gtest.h>

namespace {

class Feedback : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Reset before each dialog is built, so feedbacks() holds only this test's submissions.
        fakeCloundInstance().reset();
        dialog = std::make_unique<KsFeedbackWidget>();
        text = dialog->findChild<QTextEdit *>("m_teText");
        contact = dialog->findChild<QLineEdit *>("m_leContactInfo");
        count = dialog->findChild<QLabel *>("m_lbCount");
        // Stops here if a name changed, before any null pointer is used.
        ASSERT_TRUE(text && contact && count);
        dialog->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    }
    void TearDown() override { QToolTip::hideText(); }

    // Clicks a button of the dialog; a tip dialog it opens is answered with the given
    // button and its text is kept.
    void clickAnswering(const char *button, const char *answer)
    {
        // Armed before the click, since the click returns only after the tip's modal loop ends.
        whenModalOpens(dialog.get(), [this, answer](QWidget *modal) {
            auto *tip = qobject_cast<KsTipDialog *>(modal);
            if (!tip)
                return;
            tipText = tip->findChild<QLabel *>("lbTip")->text();
            // True if either field was still enabled while the tip showed.
            fieldsEnabledDuringTip = text->isEnabled() || contact->isEnabled();
            tip->findChild<QPushButton *>(answer)->click();
        });
        dialog->findChild<QPushButton *>(button)->click();
    }
    void setCursor(int position)
    {
        // textCursor returns a copy, so it is moved and then set back on the field.
        QTextCursor cursor = text->textCursor();
        cursor.setPosition(position);
        text->setTextCursor(cursor);
    }

    std::unique_ptr<KsFeedbackWidget> dialog;
    QTextEdit *text = nullptr;
    QLineEdit *contact = nullptr;
    QLabel *count = nullptr;
    QString tipText;
    bool fieldsEnabledDuringTip = true;
};

TEST_F(Feedback, CounterStartsEmptyAndCounts)
{
    // The counter reads "typed/300".
    EXPECT_EQ(count->text(), "0/300");
    QTest::keyClicks(text, "abc");
    EXPECT_EQ(count->text(), "3/300");
}

TEST_F(Feedback, ThreeHundredAndFirstCharacterAtTheEndIsRemoved)
{
    // With 300 characters and the cursor at the end, a typed "b" is dropped, the cursor stays at
    // 300 and the limit tooltip shows.
    text->setPlainText(QString(300, 'a'));
    setCursor(300);
    QTest::keyClicks(text, "b");
    EXPECT_EQ(text->toPlainText(), QString(300, 'a'));
    EXPECT_EQ(text->textCursor().position(), 300);
    EXPECT_EQ(count->text(), "300/300");
    EXPECT_EQ(QToolTip::text().toStdString(), "ID_COUNT_ERROR");
}

TEST_F(Feedback, CharacterTypedInTheMiddleStaysAndTheLastIsDropped)
{
    text->setPlainText(QString(300, 'a'));
    setCursor(100);
    QTest::keyClicks(text, "X");
    // Typing in the middle keeps the new character and drops the last one: 100 + 1 + 199 = 300.
    EXPECT_EQ(text->toPlainText(), QString(100, 'a') + "X" + QString(199, 'a'));
    EXPECT_EQ(text->textCursor().position(), 100);
    EXPECT_EQ(count->text(), "300/300");
}

TEST_F(Feedback, ContactIsCutToSixtyCharacters)
{
    // Inserting 80 characters leaves the first 60, the cursor at 60 and the limit tooltip.
    contact->insert(QString(80, '7'));
    EXPECT_EQ(contact->text(), QString(60, '7'));
    EXPECT_EQ(contact->cursorPosition(), 60);
    EXPECT_EQ(QToolTip::text().toStdString(), "ID_COUNT_ERROR");

    contact->setText(QString(60, '1'));
    contact->setCursorPosition(10);
    QTest::keyClicks(contact, "9");
    // At the limit, a typed "9" stays at position 10 and the last character goes: 10 + 1 + 49 =
    // 60.
    EXPECT_EQ(contact->text(), QString(10, '1') + "9" + QString(49, '1'));
    EXPECT_EQ(contact->cursorPosition(), 10);
}

TEST(FeedbackContact, MobileNumbersAndMailAddresses)
{
    struct Case
    {
        const char *contact;
        bool valid;
    };
    // As the cases show: empty is valid; a number needs exactly 11 digits starting with 1; a mail
    // address needs a local part not starting with a dot, a domain label of at least two
    // characters and an ending of 2 to 14 letters, with no trailing space.
    for (const Case &c : { Case { "", true }, Case { "12345678901", true }, Case { "2345678901", false },
             Case { "23456789012", false }, Case { "1234567890", false }, Case { "123456789012", false },
             Case { "1234567890a", false }, Case { "zhang.san+cn@mail.example.com", true }, Case { "a@bc.de", true },
             Case { "a-b_c@x-y.org", true }, Case { "a@b.com", false }, Case { "a@bc.d", false },
             Case { "a@bc.abcdefghijklmno", false }, Case { "a@bc.abcdefghijklmn", true }, Case { "@bc.com", false },
             Case { "a@bc", false }, Case { "a@bc.com ", false }, Case { ".a@bc.com", false } })
        EXPECT_EQ(KsFeedbackWidget::isValidContact(c.contact), c.valid) << c.contact;
}

TEST_F(Feedback, SubmitHandsTextAndContactToTheCloudAndCloses)
{
    QTest::keyClicks(text, "It works");
    QTest::keyClicks(contact, "12345678901");
    // A valid submission is accepted and closes, and both fields are emptied.
    dialog->findChild<QPushButton *>("m_pbSubmit")->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_FALSE(dialog->isVisible());
    ASSERT_EQ(fakeCloundInstance().feedbacks().size(), 1);
    EXPECT_EQ(fakeCloundInstance().feedbacks()[0].first, "It works");
    EXPECT_EQ(fakeCloundInstance().feedbacks()[0].second, "12345678901");
    EXPECT_TRUE(text->toPlainText().isEmpty());
    EXPECT_TRUE(contact->text().isEmpty());
}

TEST_F(Feedback, RefusedSubmissionsStayOpenWithTheirContent)
{
    struct Case
    {
        const char *text;
        const char *contact;
        const char *notice;
    };
    for (const Case &c :
        { Case { "", "12345678901", "ID_SUBMIT_EMPTY" }, Case { "Too quiet", "2345678901", "ID_SUBMIT_FORMAT_ERROR" },
            Case { "Too quiet", "me@x.c", "ID_SUBMIT_FORMAT_ERROR" } }) {
        text->setPlainText(c.text);
        contact->setText(c.contact);
        tipText.clear();
        // The tip's left button only dismisses it; the dialog and its content stay.
        clickAnswering("m_pbSubmit", "pbLeft");
        EXPECT_EQ(tipText.toStdString(), c.notice);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(text->toPlainText(), c.text);
        EXPECT_EQ(contact->text(), c.contact);
    }
    EXPECT_TRUE(fakeCloundInstance().feedbacks().isEmpty());
}

TEST_F(Feedback, OnlySpacesAreStillAComment)
{
    // Text of only spaces is not empty, so it is sent unchanged, with an empty contact.
    text->setPlainText("   ");
    dialog->findChild<QPushButton *>("m_pbSubmit")->click();
    ASSERT_EQ(fakeCloundInstance().feedbacks().size(), 1);
    EXPECT_EQ(fakeCloundInstance().feedbacks()[0].first, "   ");
    EXPECT_EQ(fakeCloundInstance().feedbacks()[0].second, "");
}

TEST_F(Feedback, CloseWithoutTextClosesAtOnce)
{
    contact->setText("12345678901");
    // With no comment the dialog closes without asking, and the contact is cleared anyway.
    dialog->findChild<QPushButton *>("m_pbClose")->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_TRUE(contact->text().isEmpty());
}

TEST_F(Feedback, CloseWithTextAsksAndTheCentreAnswerKeepsIt)
{
    text->setPlainText("half a thought");
    // The centre answer keeps the dialog and its text; both fields are disabled while the tip
    // shows and enabled again after.
    clickAnswering("m_pbClose", "pbCenter");
    EXPECT_EQ(tipText.toStdString(), "ID_CHOOSE_EXIT_FEEDBACK");
    EXPECT_FALSE(fieldsEnabledDuringTip);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(text->toPlainText(), "half a thought");
    EXPECT_TRUE(text->isEnabled());
    EXPECT_TRUE(contact->isEnabled());

    // The left answer closes the dialog, clears the text and submits nothing.
    clickAnswering("m_pbClose", "pbLeft");
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_TRUE(text->toPlainText().isEmpty());
    EXPECT_TRUE(fakeCloundInstance().feedbacks().isEmpty());
}

} // namespace
