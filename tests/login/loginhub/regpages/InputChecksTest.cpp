// The local checks of each page, the texts of the service's refusals in each language, what a
// reset clears, and the number and code handed on after an accepted check.
#include "KsLineEdit.h"
#include "PageFixture.h"

#include <QMetaObject>
#include <QSignalSpy>

namespace {

using Page = FakeDialog::Page;

// Adds one helper to the shared page fixture; every test here builds its page through makePage, so
// the fake dialog records what the page asks of it.
class InputChecksTest : public PageFixture
{
protected:
    // Sets each named field with setText in the order given, so any textChanged handler of the
    // page runs once per field and in that order. Tests that watch clearing connect their
    // recorders only after filling, so these setText calls are not counted.
    void fill(QWidget *page, const std::vector<std::pair<const char *, QString>> &fields)
    {
        for (const auto &field : fields)
            pageEdit(page, field.first)->setText(field.second);
    }
};

// The cases fix the order of the checks. An empty number with a filled code reports the number, so
// the number comes before the code. "abc12" against "zz" reports the length and not the mismatch,
// so length comes before equality. The two passing cases show the bounds: 6 and 16 characters are
// accepted.
TEST_F(InputChecksTest, RegistrationTestsInOrderAndLengthBeforeEquality)
{
    QWidget *page = makePage(Page::Register);
    struct Case
    {
        const char *phone, *code;
        QString password, confirmation;
        const char *error; // nullptr: the registration goes out
    };
    // The shortest accepted password; five characters ("abc12") fail.
    const QString six = QStringLiteral("abc123");
    // The longest accepted password; the field itself cuts anything longer to this length.
    const QString sixteen = QStringLiteral("abcdefgh12345678");
    const Case cases[] = {
        { "", "1234", six, six, "ID_INPUT_PHONEOREMAIL" },
        { "", "", QString(), QString(), "ID_INPUT_PHONEOREMAIL" },
        { "13812345678", "", six, six, "ID_INPUT_CODE" },
        { "13812345678", "1234", QString(), six, "ID_INPUT_YOURPASSWORD" },
        { "13812345678", "1234", "abc12", "abc12", "ID_PASSWORD_LEN" },
        { "13812345678", "1234", "abc12", "zz", "ID_PASSWORD_LEN" },
        { "13812345678", "1234", six, QString(), "ID_PASSWORD_CONFIRM_UNSAME" },
        { "13812345678", "1234", six, six + "7", "ID_PASSWORD_CONFIRM_UNSAME" },
        { "13812345678", "1234", sixteen, sixteen + "9", "ID_PASSWORD_CONFIRM_UNSAME" },
        { "138", "1", six, six, nullptr }, // neither the number's form nor the code's length
        { "13812345678", "1234", sixteen, sixteen, nullptr },
    };
    for (const Case &c : cases) {
        // Labels any failure with the expected key, or "passes", so a broken case can be told
        // apart within the loop.
        SCOPED_TRACE(c.error ? c.error : "passes");
        // Cleared for each case so callsTo sees only the request of this click.
        m_dialog.calls.clear();
        fill(page,
            { { "phone", c.phone }, { "code", c.code }, { "password", c.password },
                { "confirmation", c.confirmation } });
        pageButton(page, "nextBtn")->click();
        const auto sent = m_dialog.callsTo("slotGotoDoReg");
        EXPECT_EQ(errorText(page), c.error ? QString(c.error) : QString());
        // ASSERT rather than EXPECT, so sent[0] below is never read from an empty list.
        ASSERT_EQ(sent.size(), c.error ? 0 : 1);
        if (!c.error) {
            // The request carries number, code and password as typed, followed by the int 1, which
            // the cloud test sees again as usertype "1".
            EXPECT_EQ(sent[0].args, QVariantList({ QString(c.phone), QString(c.code), c.password, 1 }));
        }
    }
    // The password field holds 16 characters, the confirmation any number.
    pageEdit(page, "password")->setText(sixteen + "xyz");
    pageEdit(page, "confirmation")->setText(sixteen + "xyz");
    // setText is cut to the field's maximum length: nineteen characters in, the first sixteen
    // kept.
    EXPECT_EQ(pageEdit(page, "password")->text(), sixteen);
    // The confirmation has no such limit, so all nineteen characters stay.
    EXPECT_EQ(pageEdit(page, "confirmation")->text(), sixteen + "xyz");
    for (const char *name : { "password", "confirmation" })
        EXPECT_EQ(pageEdit(page, name)->echoMode(), QLineEdit::Password) << name;
}

// Here equality is checked first: "abc" against "abd" reports the mismatch although three
// characters are too short. Length counts UTF-16 units and does not trim: nine faces are 18 units
// and fail, three are 6 and pass, and sixteen spaces pass.
TEST_F(InputChecksTest, ConfirmPageTestsEqualityFirstAndCountsUtf16UnitsUntrimmed)
{
    QWidget *page = makePage(Page::Confirm);
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80"); // two UTF-16 units
    struct Case
    {
        QString password, confirmation;
        const char *error;
    };
    const Case cases[] = {
        { QString(), "abcdef", "ID_INPUT_YOURPASSWORD" },
        { "abcdef", QString(), "ID_INPUT_CONFIRM_PASSWORD" },
        { "abc", "abd", "ID_PASSWORD_NOTEQUAL" },
        { "abcde", "abcde", "ID_PASSWORD_LEN" },
        { "abcdefghijklmnopq", "abcdefghijklmnopq", "ID_PASSWORD_LEN" },
        { face.repeated(9), face.repeated(9), "ID_PASSWORD_LEN" },
        { "abcdef", "abcdef", nullptr },
        { "abcdefghijklmnop", "abcdefghijklmnop", nullptr },
        { QString(16, QLatin1Char(' ')), QString(16, QLatin1Char(' ')), nullptr },
        { face.repeated(3), face.repeated(3), nullptr },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.error ? c.error : "passes");
        m_dialog.calls.clear();
        fill(page, { { "password", c.password }, { "confirmation", c.confirmation } });
        pageButton(page, "nextBtn")->click();
        EXPECT_EQ(errorText(page), c.error ? QString(c.error) : QString());
        const auto sent = m_dialog.callsTo("sltDoResetPwd");
        ASSERT_EQ(sent.size(), c.error ? 0 : 1);
        if (!c.error) {
            // The reset request carries only the new password; the number and code reach the
            // dialog from the retrieval page.
            EXPECT_EQ(sent[0].args, QVariantList({ c.password }));
        }
    }
    for (const char *name : { "password", "confirmation" })
        EXPECT_EQ(pageEdit(page, name)->echoMode(), QLineEdit::Password) << name;
}

// The number is checked before the code. "138" with "x" goes out, so this page checks neither the
// number's form nor the code's length before asking the dialog.
TEST_F(InputChecksTest, RetrievalNeedsANumberFirstThenACode)
{
    QWidget *page = makePage(Page::Retrieve);
    struct Case
    {
        const char *phone, *code, *error;
    };
    for (const Case &c : { Case { "", "1234", "ID_INPUT_USERNAME" }, Case { "", "", "ID_INPUT_USERNAME" },
             Case { "138", "", "ID_INPUT_CODE" }, Case { "138", "x", nullptr } }) {
        m_dialog.calls.clear();
        fill(page, { { "phone", c.phone }, { "code", c.code } });
        pageButton(page, "nextBtn")->click();
        EXPECT_EQ(errorText(page), c.error ? QString(c.error) : QString()) << c.phone << "/" << c.code;
        EXPECT_EQ(m_dialog.callsTo("slotCheckMobileOrEmailCode").size(), c.error ? 0 : 1);
    }
}

// One refusal answer of a page, the server's message and the language, and what the user reads.
struct Refusal
{
    // The page to build for this case.
    Page page;
    // Name of the page slot that takes the answer; deliver picks its argument list from it.
    const char *slot;
    // Passed as the "language" setting; "" stands for a language that is neither given as Chinese
    // nor as English.
    const char *language;
    // What the server sent, UTF-8.
    const char *message;
    // What the error label must read afterwards.
    const char *shown;
};

// Calls the answer slot by name with the argument list that slot takes. slotCheckCode and
// slotResetPwd take (int, QString), slotDoReg takes a number as a third QString, and the rest take
// (bool, QString). The status 0 or false makes every call a refusal.
void deliver(QWidget *page, const Refusal &r)
{
    const QString message = QString::fromUtf8(r.message);
    const QByteArray slot(r.slot);
    if (slot == "slotCheckCode" || slot == "slotResetPwd")
        QMetaObject::invokeMethod(page, r.slot, Q_ARG(int, 0), Q_ARG(QString, message));
    else if (slot == "slotDoReg")
        QMetaObject::invokeMethod(page, r.slot, Q_ARG(int, 0), Q_ARG(QString, message), Q_ARG(QString, "138"));
    else
        QMetaObject::invokeMethod(page, r.slot, Q_ARG(bool, false), Q_ARG(QString, message));
}

// In zh_CN the server's message is shown as it came. Otherwise a message that the slot knows is
// shown as that key, and any other becomes the slot's fallback. So ID_REG_ALREADY passes through
// slotCheckCode on registration but becomes ID_REG_ERROR through slotDoReg. The confirm page's
// network error shows ID_NetWork_Connect_Error even in Chinese.
TEST_F(InputChecksTest, RefusalsShowTheServersTextInChineseAndTheirOwnKeysOtherwise)
{
    // Tags and an entity: comparing the label with this raw text, together with PlainText, shows
    // it is neither rendered nor unescaped.
    const char *const markup = "<b>号码</b> &amp; <a href='x'>y</a>";
    const Refusal cases[] = {
        { Page::Register, "slotCheckCode", "zh_CN", markup, markup },
        { Page::Register, "slotCheckCode", "en_US", "ID_REG_ALREADY", "ID_REG_ALREADY" },
        { Page::Register, "slotCheckCode", "en_US", "ID_TOOMANY", "ID_TOOMANY" },
        { Page::Register, "slotCheckCode", "en_US", "something else", "ID_VERIFICATION_FAILURE" },
        { Page::Register, "slotGetSendVoiceCode", "zh_CN", "语音失败", "语音失败" },
        { Page::Register, "slotGetSendVoiceCode", "en_US", "ID_TOOMANY", "ID_TOOMANY" },
        { Page::Register, "slotGetSendVoiceCode", "", "x", "ID_VERIFICATION_FAILURE" },
        { Page::Register, "slotDoReg", "zh_CN", markup, markup },
        { Page::Register, "slotDoReg", "en_US", "ID_CODE_ERROR", "ID_CODE_ERROR" },
        { Page::Register, "slotDoReg", "en_US", "ID_REG_ALREADY_L", "ID_REG_ALREADY_L" },
        { Page::Register, "slotDoReg", "en_US", "ID_INPUT_PASSWORD_REG_TIP", "ID_INPUT_PASSWORD_REG_TIP" },
        { Page::Register, "slotDoReg", "en_US", "ID_REG_ALREADY", "ID_REG_ERROR" },
        { Page::Register, "slotHttpNetError", "en_US", "ID_Cloud_Authenticate_Error", "ID_Cloud_Authenticate_Error" },
        { Page::Retrieve, "slotCheckCode", "zh_CN", markup, markup },
        { Page::Retrieve, "slotCheckCode", "en_US", "ID_SENDINFO_TOOMANY", "ID_OPERATION_TOOMANY" },
        { Page::Retrieve, "slotCheckCode", "en_US", "ID_TOOMANY", "ID_OPERATION_TOOMANY" },
        { Page::Retrieve, "slotCheckCode", "en_US", "ID_PHONE_UN_EXIST", "ID_UNREG" },
        { Page::Retrieve, "slotCheckCode", "en_US", "ID_USER_UN_EXIST", "ID_UNREG" },
        { Page::Retrieve, "slotCheckCode", "en_US", "ID_REG_ALREADY", "ID_VERIFICATION_FAILURE" },
        { Page::Retrieve, "slotGetSendVoiceCode", "zh_CN", "语音失败", "语音失败" },
        { Page::Retrieve, "slotGetSendVoiceCode", "en_US", "ID_TOOMANY", "ID_VERIFICATION_FAILURE" },
        { Page::Retrieve, "slotHttpNetError", "en_US", "ID_Cloud_Authenticate_Error", "ID_Cloud_Authenticate_Error" },
        { Page::Confirm, "slotResetPwd", "zh_CN", markup, markup },
        { Page::Confirm, "slotResetPwd", "en_US", "ID_INPUT_PASSWORD_REG_TIP", "ID_INPUT_PASSWORD_REG_TIP" },
        { Page::Confirm, "slotResetPwd", "en_US", "ID_CODE_ERROR", "ID_OPERATION_FAILED" },
        { Page::Confirm, "slotHttpNetError", "zh_CN", "ID_Cloud_Authenticate_Error", "ID_NetWork_Connect_Error" },
    };
    for (const Refusal &r : cases) {
        SCOPED_TRACE(std::string(r.slot) + " " + r.language + " " + r.message);
        // Drops the connections of the previous case's page, as m_kind, before makePage replaces
        // m_page and so destroys that page.
        m_dialog.connectPage(m_kind, m_page.get(), false);
        // The case's language replaces makePage's en_US default, "" included.
        QWidget *page = makePage(r.page, { { "language", r.language } });
        deliver(page, r);
        EXPECT_EQ(errorText(page), QString::fromUtf8(r.shown));
        EXPECT_EQ(pageLabel(page, "errorLabel")->textFormat(), Qt::PlainText);
    }
}

// The check's answer carries no number or code, so the page must hand on the pair it sent,
// whatever the fields hold when the answer comes.
TEST_F(InputChecksTest, RetrievalHandsOnTheNumberAndCodeTheServiceChecked)
{
    QWidget *page = makePage(Page::Retrieve);
    QSignalSpy order(page, SIGNAL(sigGoToRetrievePasswordConfirmPage()));
    // An answer with no check out hands nothing on.
    QMetaObject::invokeMethod(page, "slotCheckMobileOrEmailCode", Q_ARG(bool, true), Q_ARG(QString, "ok"));
    EXPECT_TRUE(m_dialog.callsTo("sltonResetPwd").isEmpty());
    EXPECT_EQ(order.count(), 0);

    fill(page, { { "phone", "13812345678" }, { "code", "4321" } });
    pageButton(page, "nextBtn")->click();
    ASSERT_EQ(m_dialog.callsTo("slotCheckMobileOrEmailCode").size(), 1);
    // The user edits both fields while the check is out.
    fill(page, { { "phone", "13900000000" }, { "code", "9999" } });
    // The answer comes after the edits; the pair handed on is the one from the click, not
    // 13900000000 and 9999.
    QMetaObject::invokeMethod(page, "slotCheckMobileOrEmailCode", Q_ARG(bool, true), Q_ARG(QString, "ok"));
    const auto kept = m_dialog.callsTo("sltonResetPwd");
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(kept[0].args, QVariantList({ QString("13812345678"), QString("4321") }));
    // The request to move to the confirm page comes after the pair, so the dialog already holds
    // the pair when it switches pages.
    EXPECT_EQ(m_dialog.calls.last().slot, QString("slotGoToRetrievePasswordConfirmPage"));
    // Inputs stay; a second answer for the same check hands nothing on.
    EXPECT_EQ(pageEdit(page, "code")->text(), QString("9999"));
    // The check was answered once already, so a repeated answer is ignored.
    QMetaObject::invokeMethod(page, "slotCheckMobileOrEmailCode", Q_ARG(bool, true), Q_ARG(QString, "ok"));
    EXPECT_EQ(m_dialog.callsTo("sltonResetPwd").size(), 1);

    // A refused check leaves the page with its inputs and hands nothing on.
    pageButton(page, "nextBtn")->click();
    // A refused check with an en_US message key; the label shows the key unchanged.
    QMetaObject::invokeMethod(
        page, "slotCheckMobileOrEmailCode", Q_ARG(bool, false), Q_ARG(QString, "ID_CODE_ERROR_L"));
    EXPECT_EQ(errorText(page), QString("ID_CODE_ERROR_L"));
    EXPECT_EQ(m_dialog.callsTo("sltonResetPwd").size(), 1);
    EXPECT_EQ(pageEdit(page, "phone")->text(), QString("13900000000"));

    // A check lost to a network failure is not answered later by someone else's reply.
    pageButton(page, "nextBtn")->click();
    // The network error ends the check that is out, so the accepted answer after it matches
    // nothing.
    QMetaObject::invokeMethod(page, "slotHttpNetError", Q_ARG(bool, false), Q_ARG(QString, "net"));
    QMetaObject::invokeMethod(page, "slotCheckMobileOrEmailCode", Q_ARG(bool, true), Q_ARG(QString, "ok"));
    EXPECT_EQ(m_dialog.callsTo("sltonResetPwd").size(), 1);
}

// Reset clears each field before its partner (code before number, confirmation before password).
// Clearing the number makes one format request with the empty text; a second reset, with the
// number already empty, makes none.
TEST_F(InputChecksTest, RegistrationResetClearsInOrderAndAsksOnceForTheEmptyNumber)
{
    QWidget *page = makePage(Page::Register);
    fill(page, { { "phone", "13812345678" }, { "code", "1" }, { "password", "abcdef" }, { "confirmation", "abc" } });
    QStringList cleared;
    for (const char *name : { "phone", "code", "password", "confirmation" }) {
        KsLineEdit *edit = pageEdit(page, name);
        // Each clearing appends the field's name, so the list records the order in which reset
        // empties them.
        QObject::connect(edit, &QLineEdit::textChanged, [&cleared, name] { cleared << name; });
    }
    pageButton(page, "sendCodeBtn")->click();
    // tick expects the SMS count-down to be running before each of the 60 ticks, so this also
    // checks that the click started it and that it lasts that long.
    tick(page, 0, 60);
    m_dialog.calls.clear();
    resetPageOf(page);
    EXPECT_EQ(cleared, QStringList({ "code", "phone", "confirmation", "password" }));
    const auto checks = m_dialog.callsTo("slotCheckMobileFormatByApi");
    ASSERT_EQ(checks.size(), 1);
    EXPECT_EQ(checks[0].args, QVariantList({ QString() }));
    // After the reset, the voice hint and its button are expected to be visible.
    EXPECT_FALSE(pageLabel(page, "voiceHintLabel")->isHidden());
    EXPECT_FALSE(pageButton(page, "voiceCodeBtn")->isHidden());
    EXPECT_EQ(pageEdit(page, "phone")->placeholderText(), QString("ID_PHONE"));
    EXPECT_EQ(pageEdit(page, "password")->placeholderText(), QString("ID_PASSWORD_TIP"));

    // An empty number asks nothing.
    m_dialog.calls.clear();
    resetPageOf(page);
    EXPECT_TRUE(m_dialog.callsTo("slotCheckMobileFormatByApi").isEmpty());
}

// Same order as on registration, code first; the number was not empty, so clearing it asks for one
// format check.
TEST_F(InputChecksTest, RetrievalResetClearsCodeThenNumber)
{
    QWidget *page = makePage(Page::Retrieve);
    fill(page, { { "phone", "138" }, { "code", "1" } });
    QStringList cleared;
    for (const char *name : { "phone", "code" })
        QObject::connect(pageEdit(page, name), &QLineEdit::textChanged, [&cleared, name] { cleared << name; });
    m_dialog.calls.clear();
    resetPageOf(page);
    EXPECT_EQ(cleared, QStringList({ "code", "phone" }));
    ASSERT_EQ(m_dialog.callsTo("slotCheckMobileFormatByApi").size(), 1);
}

// The error from the mismatch stays while both fields are retyped to valid values and through a
// reset; only the link back to login clears it.
TEST_F(InputChecksTest, ConfirmPageKeepsItsErrorWhileTypingAndThroughAReset)
{
    QWidget *page = makePage(Page::Confirm);
    fill(page, { { "password", "abc" }, { "confirmation", "abd" } });
    pageButton(page, "nextBtn")->click();
    EXPECT_EQ(errorText(page), QString("ID_PASSWORD_NOTEQUAL"));
    fill(page, { { "password", "abcdef" }, { "confirmation", "abcdef" } });
    EXPECT_EQ(errorText(page), QString("ID_PASSWORD_NOTEQUAL"));

    QStringList cleared;
    for (const char *name : { "password", "confirmation" })
        QObject::connect(pageEdit(page, name), &QLineEdit::textChanged, [&cleared, name] { cleared << name; });
    resetPageOf(page);
    EXPECT_EQ(cleared, QStringList({ "confirmation", "password" }));
    EXPECT_EQ(errorText(page), QString("ID_PASSWORD_NOTEQUAL"));
    EXPECT_EQ(pageEdit(page, "confirmation")->placeholderText(), QString("ID_CONFIRM_PASSWORD"));

    pageButton(page, "loginNowBtn")->click();
    EXPECT_EQ(errorText(page), QString());
    EXPECT_EQ(m_dialog.callsTo("slotGoToLoginPage").size(), 1);
}

// Status 1 is an acceptance on both pages; the page asks the dialog for the notice with its
// message key and type and leaves the fields as they are.
TEST_F(InputChecksTest, AcceptedAnswersAskForTheTimedNotice)
{
    struct Case
    {
        Page page;
        const char *slot, *message, *type;
    };
    for (const Case &c : { Case { Page::Register, "slotDoReg", "ID_DOREG_OK", "reg" },
             Case { Page::Confirm, "slotResetPwd", "ID_PASSWORD_FINDOK", "findpassword" } }) {
        // Drops the connections of the previous page, if any, before makePage replaces it.
        m_dialog.connectPage(m_kind, m_page.get(), false);
        m_dialog.calls.clear();
        QWidget *page = makePage(c.page);
        pageEdit(page, "password")->setText("abcdef");
        if (c.page == Page::Register)
            QMetaObject::invokeMethod(page, c.slot, Q_ARG(int, 1), Q_ARG(QString, "ok"), Q_ARG(QString, "138"));
        else
            QMetaObject::invokeMethod(page, c.slot, Q_ARG(int, 1), Q_ARG(QString, "ok"));
        const auto tips = m_dialog.callsTo("slotGoToNoGeneralTips");
        ASSERT_EQ(tips.size(), 1) << c.slot;
        EXPECT_EQ(tips[0].args, QVariantList({ QString(c.message), QString(c.type) }));
        EXPECT_EQ(pageEdit(page, "password")->text(), QString("abcdef")) << "entries stay";
    }
}

// Clicking next on the empty page first puts an error in the label, so clearing it on the link
// click can be observed.
TEST_F(InputChecksTest, LinksAskTheDialogAndClearTheError)
{
    for (Page kind : { Page::Register, Page::Retrieve }) {
        m_dialog.connectPage(m_kind, m_page.get(), false);
        m_dialog.calls.clear();
        QWidget *page = makePage(kind);
        pageButton(page, "nextBtn")->click();
        EXPECT_FALSE(errorText(page).isEmpty());
        pageButton(page, "loginNowBtn")->click();
        EXPECT_EQ(errorText(page), QString());
        EXPECT_EQ(m_dialog.callsTo("slotGoToLoginPage").size(), 1);
    }
    // Drops the connections of the last page from the loop before it is replaced by a registration
    // page with the agreement enabled.
    QWidget *page = m_page.get();
    m_dialog.connectPage(m_kind, page, false);
    page = makePage(Page::Register, { { "showRegisterAgreeMent", true } });
    pageButton(page, "agreementBtn")->click();
    EXPECT_EQ(m_dialog.callsTo("slotOpenAgreement").size(), 1);
}

} // namespace
