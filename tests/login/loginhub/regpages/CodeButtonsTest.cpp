// The phone field, the send-code and voice-code buttons and their count-downs on the registration
// and the first password page: the same flow with the differences each page has.
#include "KsCodeCountdown.h"
#include "KsLineEdit.h"
#include "KsRegisterPage.h"
#include "KsRetrievePasswordPage.h"
#include "PageFixture.h"

#include <QMetaObject>
#include <QTest>

#include <functional>

namespace {

using Page = FakeDialog::Page;

// The local pattern accepts this 11-digit number: the send button turns on at its eleventh digit
// without any answer from the service.
const char kValid[] = "13812345678";

// Every test runs once on the registration page and once on the first password page. The page
// comes from GetParam(), and the widgets are looked up by object name.
class CodeButtonsTest : public PageFixture, public ::testing::WithParamInterface<Page>
{
public:
    void SetUp() override
    {
        PageFixture::SetUp();
        page = makePage(GetParam());
        phone = pageEdit(page, "phone");
        send = pageButton(page, "sendCodeBtn");
        hint = pageLabel(page, "voiceHintLabel");
        voice = pageButton(page, "voiceCodeBtn");
    }
    bool isRegister() const { return GetParam() == Page::Register; }
    // Returns the texts of the recorded format checks, in the order they were sent.
    QStringList formatChecks() const
    {
        QStringList texts;
        for (const FakeDialog::Call &call : m_dialog.callsTo("slotCheckMobileFormatByApi"))
            texts << call.args.value(0).toString();
        return texts;
    }
    // Calls the page slot directly, as if the dialog's signal had arrived. The Q_ARG types must
    // match the slot's signature exactly, so slotCheckCode gets an int and the other slots get a
    // bool.
    void answer(const char *slot, QVariant a, QVariant b)
    {
        if (QByteArray(slot) == "slotCheckCode")
            QMetaObject::invokeMethod(page, slot, Q_ARG(int, a.toInt()), Q_ARG(QString, b.toString()));
        else
            QMetaObject::invokeMethod(page, slot, Q_ARG(bool, a.toBool()), Q_ARG(QString, b.toString()));
    }

    QWidget *page = nullptr;
    KsLineEdit *phone = nullptr;
    QPushButton *send = nullptr;
    QLabel *hint = nullptr;
    QPushButton *voice = nullptr;
};

// Typing the number one digit at a time asks the service about each prefix from 1 to 10 digits,
// "1" up to "1381234567". It does not ask about the full number, which the local pattern accepts
// on its own.
TEST_P(CodeButtonsTest, TypingAValidNumberAsksTheServiceForTheFirstTenTextsOnly)
{
    const QString number = QString::fromLatin1(kValid);
    for (int i = 1; i <= number.size(); ++i) {
        QTest::keyClick(phone, number.at(i - 1).toLatin1());
        EXPECT_EQ(send->isEnabled(), i == number.size()) << i << " digits";
    }
    QStringList expected;
    for (int i = 1; i < number.size(); ++i)
        expected << number.left(i);
    EXPECT_EQ(formatChecks(), expected);

    // A late answer for an older text changes nothing.
    QMetaObject::invokeMethod(page, "slotCheckMobileFormatReturn", Q_ARG(bool, false), Q_ARG(QString, number.left(10)),
        Q_ARG(QString, QString("no")));
    // The refusal names the 10-digit text while the field holds 11 digits, so it does not match
    // and the button stays enabled.
    EXPECT_TRUE(send->isEnabled());
}

TEST_P(CodeButtonsTest, FieldTakesElevenDigitsAndNothingElse)
{
    // Only digits are kept, and only up to 11. The digits of this input are 13812345678999, which
    // the limit cuts to 13812345678.
    typeInto(phone, QStringLiteral("13a8-1234 5678999@x.cn"));
    EXPECT_EQ(phone->text(), QStringLiteral("13812345678"));
}

TEST_P(CodeButtonsTest, ANumberThePatternRejectsIsSendableOnlyWhenTheAnswerNamesTheFieldsText)
{
    const QString number = QStringLiteral("12012345678"); // a prefix the local pattern does not know
    typeInto(phone, number);
    // When the pattern rejects a number, the full 11-digit text is also sent to the service,
    // unlike the valid number, which sends only 10.
    EXPECT_EQ(formatChecks().size(), 11);
    EXPECT_EQ(formatChecks().last(), number);
    EXPECT_FALSE(send->isEnabled());

    QMetaObject::invokeMethod(page, "slotCheckMobileFormatReturn", Q_ARG(bool, true), Q_ARG(QString, number.left(10)),
        Q_ARG(QString, QString()));
    // The answer names an older prefix, so it does not enable the button.
    EXPECT_FALSE(send->isEnabled());
    QMetaObject::invokeMethod(
        page, "slotCheckMobileFormatReturn", Q_ARG(bool, true), Q_ARG(QString, number), Q_ARG(QString, QString()));
    EXPECT_TRUE(send->isEnabled());

    // Deleting a digit: the registration page disables at once, the retrieval page waits for a
    // refusal of exactly the text then in the field.
    QTest::keyClick(phone, Qt::Key_Backspace);
    // After the backspace the field holds number.left(10). The registration page disables at once,
    // while the retrieval page keeps the earlier acceptance.
    EXPECT_EQ(send->isEnabled(), !isRegister());
    QMetaObject::invokeMethod(
        page, "slotCheckMobileFormatReturn", Q_ARG(bool, false), Q_ARG(QString, number), Q_ARG(QString, QString()));
    // This refusal names the 11-digit text, which is no longer in the field, so the retrieval page
    // ignores it.
    EXPECT_EQ(send->isEnabled(), !isRegister());
    QMetaObject::invokeMethod(page, "slotCheckMobileFormatReturn", Q_ARG(bool, false), Q_ARG(QString, number.left(10)),
        Q_ARG(QString, QString()));
    EXPECT_FALSE(send->isEnabled());
}

// The second argument is true and the third argument names the page. The button keeps its label
// until the first tick, ticks 1 to 59 show 59 down to 1, and tick 60 ends the count. Index 0 is
// the SMS count-down and index 1 the voice one.
TEST_P(CodeButtonsTest, SendCodeCountsDownFromTheNextSecondThenOffersTheVoiceCall)
{
    typeInto(phone, kValid);
    send->click();
    const auto sent = m_dialog.callsTo("sltSendCheckCode");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].args, QVariantList({ QString(kValid), true, QString(isRegister() ? "reg" : "find") }));
    EXPECT_FALSE(send->isEnabled());
    EXPECT_EQ(send->text(), QStringLiteral("ID_SEND_CODE"));
    for (int second = 59; second >= 1; --second) {
        tick(page, 0);
        ASSERT_EQ(send->text(), QStringLiteral("ID_SURPLUS%1ID_SECOND").arg(second));
        ASSERT_FALSE(send->isEnabled());
        ASSERT_TRUE(hint->isHidden());
    }
    tick(page, 0);
    EXPECT_EQ(send->text(), QStringLiteral("ID_SEND_CODE"));
    EXPECT_TRUE(send->isEnabled());
    EXPECT_FALSE(countdown(page, 0)->isRunning());
    // When the count-down ends, it is reset to its full 60000 ms, ready for the next send.
    EXPECT_EQ(countdown(page, 0)->remainingMs(), 60000);
    EXPECT_FALSE(hint->isHidden());
    EXPECT_FALSE(voice->isHidden());
    EXPECT_EQ(voice->text(), QStringLiteral("ID_SPEECH_CODE"));

    voice->click();
    const auto voiceCalls = m_dialog.callsTo("slotSendVoiceCode");
    ASSERT_EQ(voiceCalls.size(), 1);
    // The voice request carries the number and an empty second argument.
    EXPECT_EQ(voiceCalls[0].args, QVariantList({ QString(kValid), QString() }));
    EXPECT_EQ(hint->text(), QStringLiteral("ID_SPEECH_CODE_TIP"));
    EXPECT_EQ(voice->text(), QString());
    tick(page, 1);
    EXPECT_EQ(voice->text(), QStringLiteral("ID_SURPLUS59ID_SECOND"));
    // Together with the tick above, these 59 ticks make 60 and end the voice count-down. The hint
    // then reads "ID_MESSAGE_ERROR " with a trailing space, unlike the "ID_MESSAGE_ERROR" the page
    // starts with.
    tick(page, 1, 59);
    EXPECT_EQ(voice->text(), QStringLiteral("ID_SPEECH_CODE"));
    EXPECT_EQ(hint->text(), QStringLiteral("ID_MESSAGE_ERROR "));
    EXPECT_TRUE(voice->isEnabled());
    EXPECT_TRUE(send->isEnabled());
}

TEST_P(CodeButtonsTest, CountDownsGoOnWhileThePageIsHidden)
{
    // With a 1 ms tick, the full count-down ends within the wait below using real timers, which
    // shows that hiding the page does not stop it.
    KsCodeCountdown::setTickIntervalMs(1);
    typeInto(phone, kValid);
    send->click();
    page->hide();
    EXPECT_TRUE(QTest::qWaitFor([&] { return send->isEnabled(); }, 10000));
    EXPECT_EQ(send->text(), QStringLiteral("ID_SEND_CODE"));
    EXPECT_FALSE(voice->isHidden());
}

// What the user sees of the two code buttons after each event.
struct Seen
{
    bool sendEnabled;
    const char *sendText;
    bool voiceShown;
    const char *hintText;
    bool voiceEnabled;
    const char *voiceText;
    bool smsRunning;
    bool voiceRunning;
};

// One step of the sequence: an action, then what the registration page and the retrieval page
// should each show afterwards.
struct Event
{
    const char *name;
    std::function<void(CodeButtonsTest &)> act;
    Seen registration;
    Seen retrieval;
};

// The events run in order on one page, each starting from the state the last one left. "number
// changes while counting" stops the SMS count-down only on the registration page, which is why
// "SMS code refused" clicks send only when no count-down is running. A refusal then leaves the
// retrieval page able to send again.
TEST_P(CodeButtonsTest, EachEventLeavesTheButtonsAsThePageWants)
{
    const char *const speech = "ID_SPEECH_CODE";
    const char *const idleHint = "ID_MESSAGE_ERROR ";
    const char *const left59 = "ID_SURPLUS59ID_SECOND";
    const Seen built { false, "ID_SEND_CODE", false, "ID_MESSAGE_ERROR", true, speech, false, false };
    const std::vector<Event> events = {
        { "built", [](CodeButtonsTest &) {}, built, built },
        { "valid number", [](CodeButtonsTest &t) { t.phone->setText(kValid); },
            { true, "ID_SEND_CODE", false, "ID_MESSAGE_ERROR", true, speech, false, false },
            { true, "ID_SEND_CODE", false, "ID_MESSAGE_ERROR", true, speech, false, false } },
        { "number fails the test", [](CodeButtonsTest &t) { t.phone->setText("1381234567"); },
            { false, "ID_SEND_CODE", false, "ID_MESSAGE_ERROR", true, speech, false, false },
            { true, "ID_SEND_CODE", false, "ID_MESSAGE_ERROR", true, speech, false, false } },
        { "send click, one tick",
            [](CodeButtonsTest &t) {
                t.phone->setText(kValid);
                t.send->click();
                tick(t.page, 0);
            },
            { false, left59, false, "ID_MESSAGE_ERROR", true, speech, true, false },
            { false, left59, false, "ID_MESSAGE_ERROR", true, speech, true, false } },
        { "number changes while counting", [](CodeButtonsTest &t) { t.phone->setText("138"); },
            { false, "ID_SEND_CODE", false, "ID_MESSAGE_ERROR", true, speech, false, false },
            { false, left59, false, "ID_MESSAGE_ERROR", true, speech, true, false } },
        { "SMS code refused",
            [](CodeButtonsTest &t) {
                t.phone->setText(kValid);
                if (!countdown(t.page, 0)->isRunning())
                    t.send->click();
                tick(t.page, 0);
                t.answer("slotCheckCode", 0, "no");
            },
            { false, "ID_SEND_CODE", false, "ID_MESSAGE_ERROR", true, speech, false, false },
            { true, "ID_SEND_CODE", false, "ID_MESSAGE_ERROR", true, speech, false, false } },
        { "count-down runs out",
            [](CodeButtonsTest &t) {
                t.phone->setText("1381234567");
                t.phone->setText(kValid);
                t.send->click();
                tick(t.page, 0, 60);
            },
            { true, "ID_SEND_CODE", true, "ID_MESSAGE_ERROR", true, speech, false, false },
            { true, "ID_SEND_CODE", true, "ID_MESSAGE_ERROR", true, speech, false, false } },
        { "voice click, one tick",
            [](CodeButtonsTest &t) {
                t.voice->click();
                tick(t.page, 1);
            },
            { false, "ID_SEND_CODE", true, "ID_SPEECH_CODE_TIP", false, left59, false, true },
            { false, "ID_SEND_CODE", true, "ID_SPEECH_CODE_TIP", false, left59, false, true } },
        { "voice code refused", [](CodeButtonsTest &t) { t.answer("slotGetSendVoiceCode", false, "no"); },
            { false, "ID_SEND_CODE", true, idleHint, true, speech, false, false },
            { true, "ID_SEND_CODE", true, idleHint, true, speech, false, false } },
        { "voice count-down runs out",
            [](CodeButtonsTest &t) {
                t.voice->click();
                tick(t.page, 1, 60);
            },
            { true, "ID_SEND_CODE", true, idleHint, true, speech, false, false },
            { true, "ID_SEND_CODE", true, idleHint, true, speech, false, false } },
        { "network failure while the SMS count-down runs",
            [](CodeButtonsTest &t) {
                t.send->click();
                tick(t.page, 0);
                t.answer("slotHttpNetError", false, "ID_NetWork_Connect_Error");
            },
            { false, "ID_SEND_CODE", true, idleHint, true, speech, false, false },
            { true, "ID_SEND_CODE", true, idleHint, true, speech, false, false } },
        { "network failure while both count",
            [](CodeButtonsTest &t) {
                t.phone->setText("1");
                t.phone->setText(kValid);
                t.send->click();
                tick(t.page, 0);
                t.voice->click();
                tick(t.page, 1);
                t.answer("slotHttpNetError", false, "ID_NetWork_Connect_Error");
            },
            { false, "ID_SEND_CODE", true, idleHint, true, speech, false, false },
            { true, "ID_SEND_CODE", true, idleHint, true, speech, false, false } },
        { "reset while counting",
            [](CodeButtonsTest &t) {
                t.phone->setText("1");
                t.phone->setText(kValid);
                t.send->click();
                tick(t.page, 0);
                t.voice->click();
                resetPageOf(t.page);
            },
            { false, "ID_SEND_CODE", true, idleHint, true, speech, false, false },
            { true, "ID_SEND_CODE", true, idleHint, true, speech, false, false } },
    };
    // The act runs before SCOPED_TRACE, so a failure reports the event whose checks failed.
    for (const Event &event : events) {
        event.act(*this);
        // The page under test decides which of the two expected states applies.
        const Seen &want = isRegister() ? event.registration : event.retrieval;
        SCOPED_TRACE(event.name);
        EXPECT_EQ(send->isEnabled(), want.sendEnabled);
        EXPECT_EQ(send->text(), QString(want.sendText));
        EXPECT_EQ(!hint->isHidden(), want.voiceShown);
        EXPECT_EQ(!voice->isHidden(), want.voiceShown);
        EXPECT_EQ(hint->text(), QString(want.hintText));
        EXPECT_EQ(voice->isEnabled(), want.voiceEnabled);
        EXPECT_EQ(voice->text(), QString(want.voiceText));
        EXPECT_EQ(countdown(page, 0)->isRunning(), want.smsRunning);
        EXPECT_EQ(countdown(page, 1)->isRunning(), want.voiceRunning);
    }
}

// Only the registration page moves the focus. A send click puts it on the phone field, an accepted
// code puts it on the code field, and a refused code puts it back on the phone field.
TEST_P(CodeButtonsTest, OnlyTheRegistrationPageMovesTheFocus)
{
    KsLineEdit *code = pageEdit(page, "code");
    typeInto(phone, kValid);
    // Focus is taken off the phone field first, so the first check proves the click moved it
    // rather than the typing.
    page->setFocus();
    send->click();
    EXPECT_EQ(page->window()->focusWidget() == phone, isRegister());
    answer("slotCheckCode", 1, "");
    EXPECT_EQ(page->window()->focusWidget() == code, isRegister());
    answer("slotCheckCode", 0, "no");
    EXPECT_EQ(page->window()->focusWidget() == phone, isRegister());
}

INSTANTIATE_TEST_SUITE_P(Pages, CodeButtonsTest, ::testing::Values(Page::Register, Page::Retrieve),
    [](const ::testing::TestParamInfo<Page> &info) {
        // The page name is used as the suffix of each test's name.
        return std::string(info.param == Page::Register ? "Registration" : "Retrieval");
    });

} // namespace
