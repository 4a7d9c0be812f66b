// The pages against the fake cloud: the fake dialog relays their requests through the account
// operator, as the dialog does, and hands the answers back.
#include "FailOnConnectWarnings.h"
#include "FakeDialog.h"
#include "KsCodeCountdown.h"
#include "KsLineEdit.h"
#include "KsRegisterPage.h"
#include "KsRetrievePasswordPage.h"
#include "LoginApiFixture.h"
#include "PageWidgets.h"
#include "RetrievePasswordConfirmPage.h"

#include <QTest>

namespace {

using fakecloud::RecordedRequest;
using fakecloud::Reply;
using fakecloud::Route;

// An eleven-digit number accepted locally; the format route refuses it.
const char kNumber[] = "13812345678";

// The pages run against the fake cloud, with the operator from makeOperator set on the fake dialog
// so that requests go out and answers come back. The routes are set so that every request
// succeeds, except that the format check accepts only 12012345678.
class PagesCloudTest : public LoginApiFixture
{
protected:
    void SetUp() override
    {
        LoginApiFixture::SetUp();
        // Count-downs started by a send click do not tick during the test.
        KsCodeCountdown::setTickIntervalMs(3600 * 1000);
        m_operator = makeOperator();
        m_dialog.setOperator(m_operator.get());
        // The service accepts one number the local pattern does not know.
        Route format;
        // Echoes the mobile in the reply and answers success only for 12012345678; "138", for
        // example, gets success false.
        format.handler = [](const RecordedRequest &request) {
            Reply reply;
            const std::string mobile = request.field("mobile");
            reply.body = std::string(R"({"success":)") + (mobile == "12012345678" ? "true" : "false")
                + R"(,"message":"m","data":{"mobile":")" + mobile + R"("}})";
            return reply;
        };
        m_cloud->setRoute("GET", "/api/userstep/checkmobileformat", format);
        // Sending codes, the voice code, the code check and the reset all succeed.
        for (const char *path : { "/api/userstep/sendmcode", "/api/loginapp/SendVoiceCode",
                 "/api/loginapp/checkMobileOrEmailCode", "/api/loginapp/resetpwd" })
            m_cloud->setReply("POST", path, 200, R"({"success":true,"message":"ok"})");
        m_cloud->setReply(
            "POST", "/api/userstep/reg", 200, R"({"success":true,"message":"ok","data":{"mobile":"13812345678"}})");
    }
    void TearDown() override
    {
        KsCodeCountdown::setTickIntervalMs(KsCodeCountdown::kStepMs);
        LoginApiFixture::TearDown();
    }
    // Processes events for up to five seconds until the fake dialog has recorded at least count
    // calls to the slot.
    bool waitForCall(const char *slot, int count = 1)
    {
        return QTest::qWaitFor([&] { return m_dialog.callsTo(slot).size() >= count; }, 5000);
    }
    std::vector<RecordedRequest> seen(const char *path) { return requestsTo(*m_cloud, path); }

    FakeDialog m_dialog;
    std::unique_ptr<KsCloudOperator> m_operator;
};

TEST_F(PagesCloudTest, RegistrationFromTheFirstDigitToTheNotice)
{
    KsRegisterPage page(1.0, &m_dialog);
    page.initWidget({ { "language", "en_US" } });
    m_dialog.connectPage(FakeDialog::Page::Register, &page, true);
    m_dialog.show();
    page.setPageVisible(true);

    // Eleven keystrokes are expected to make exactly ten format requests, and the send button is
    // already enabled once they have arrived.
    QTest::keyClicks(pageEdit(&page, "phone"), kNumber);
    ASSERT_TRUE(m_cloud->waitForRequests(10, 5000));
    QPushButton *send = pageButton(&page, "sendCodeBtn");
    EXPECT_TRUE(send->isEnabled());
    // The ten answers for the shorter texts come back and change nothing.
    QTest::qWait(200);
    EXPECT_TRUE(send->isEnabled());
    EXPECT_EQ(seen("/api/userstep/checkmobileformat").size(), 10u);

    send->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen("/api/userstep/sendmcode").size() == 1; }, 5000));
    const RecordedRequest code = seen("/api/userstep/sendmcode")[0];
    EXPECT_EQ(code.field("mobile"), kNumber);
    EXPECT_EQ(code.field("type"), "reg");
    // The request passed the fake cloud's authentication check.
    EXPECT_TRUE(code.authOk);
    // After sending, focus moves to the code field, and the waiting lets the send's answer arrive.
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.focusWidget() == pageEdit(&page, "code"); }, 5000));

    pageEdit(&page, "code")->setText("2468");
    pageEdit(&page, "password")->setText("secret12");
    pageEdit(&page, "confirmation")->setText("secret12");
    pageButton(&page, "nextBtn")->click();
    ASSERT_TRUE(waitForCall("slotGoToNoGeneralTips"));
    EXPECT_EQ(
        m_dialog.callsTo("slotGoToNoGeneralTips")[0].args, QVariantList({ QString("ID_DOREG_OK"), QString("reg") }));
    const auto reg = seen("/api/userstep/reg");
    ASSERT_EQ(reg.size(), 1u);
    EXPECT_EQ(reg[0].field("username"), kNumber);
    EXPECT_EQ(reg[0].field("userpassword"), "secret12");
    // The int 1 that the page hands the dialog, as seen in the request.
    EXPECT_EQ(reg[0].field("usertype"), "1");
    EXPECT_EQ(reg[0].field("code"), "2468");
    // Disconnected before the page, a local, is destroyed at the end of the scope.
    m_dialog.connectPage(FakeDialog::Page::Register, &page, false);
}

// 12012345678 is expected to be enabled for sending only after the service's format check accepts
// it.
TEST_F(PagesCloudTest, ANumberTheServiceAcceptsBecomesSendable)
{
    KsRetrievePasswordPage page(1.0, &m_dialog);
    page.initWidget({ { "language", "en_US" } });
    m_dialog.connectPage(FakeDialog::Page::Retrieve, &page, true);
    m_dialog.show();
    pageEdit(&page, "phone")->setText("12012345678");
    ASSERT_TRUE(QTest::qWaitFor([&] { return pageButton(&page, "sendCodeBtn")->isEnabled(); }, 5000));
    m_dialog.connectPage(FakeDialog::Page::Retrieve, &page, false);
}

TEST_F(PagesCloudTest, RetrievalChecksTheCodeThenResetsWithTheCheckedPair)
{
    KsRetrievePasswordPage first(1.0, &m_dialog);
    first.initWidget({ { "language", "zh_CN" } });
    RetrievePasswordConfirmPage second(1.0, &m_dialog);
    second.initWidget({ { "language", "zh_CN" } });
    m_dialog.connectPage(FakeDialog::Page::Retrieve, &first, true);
    m_dialog.show();

    pageEdit(&first, "phone")->setText(kNumber);
    pageButton(&first, "sendCodeBtn")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return seen("/api/userstep/sendmcode").size() == 1; }, 5000));
    // The retrieval page sends its code request with type "find", where registration uses "reg".
    EXPECT_EQ(seen("/api/userstep/sendmcode")[0].field("type"), "find");
    pageEdit(&first, "code")->setText("1357");
    pageButton(&first, "nextBtn")->click();
    // Typing on while the check is out does not change what goes on.
    pageEdit(&first, "code")->setText("0000");
    ASSERT_TRUE(waitForCall("slotGoToRetrievePasswordConfirmPage"));
    const auto check = seen("/api/loginapp/checkMobileOrEmailCode");
    ASSERT_EQ(check.size(), 1u);
    EXPECT_EQ(check[0].field("mobileOrEmail"), kNumber);
    EXPECT_EQ(check[0].field("code"), "1357");

    // Switches the connections from the first page to the second, as the dialog does when it
    // changes pages.
    m_dialog.connectPage(FakeDialog::Page::Retrieve, &first, false);
    m_dialog.connectPage(FakeDialog::Page::Confirm, &second, true);
    second.setPageVisible(true);
    pageEdit(&second, "password")->setText("newpass9");
    pageEdit(&second, "confirmation")->setText("newpass9");
    pageButton(&second, "nextBtn")->click();
    ASSERT_TRUE(waitForCall("slotGoToNoGeneralTips"));
    EXPECT_EQ(m_dialog.callsTo("slotGoToNoGeneralTips")[0].args,
        QVariantList({ QString("ID_PASSWORD_FINDOK"), QString("findpassword") }));
    // The confirm page holds only passwords, so the number and code here come from the pair the
    // retrieval page handed the fake dialog after the check.
    const auto reset = seen("/api/loginapp/resetpwd");
    ASSERT_EQ(reset.size(), 1u);
    EXPECT_EQ(reset[0].field("emailormobile"), kNumber);
    EXPECT_EQ(reset[0].field("code"), "1357");
    EXPECT_EQ(reset[0].field("newpassword"), "newpass9");
    m_dialog.connectPage(FakeDialog::Page::Confirm, &second, false);
}

TEST_F(PagesCloudTest, RefusalsAndFailuresReachTheErrorLabel)
{
    KsRegisterPage page(1.0, &m_dialog);
    page.initWidget({ { "language", "zh_CN" } });
    m_dialog.connectPage(FakeDialog::Page::Register, &page, true);
    m_dialog.show();
    // The service's own words, shown as text even when they look like markup.
    m_cloud->setReply("POST", "/api/userstep/sendmcode", 200, R"({"success":false,"message":"<b>太频繁</b>"})");
    pageEdit(&page, "phone")->setText(kNumber);
    pageButton(&page, "sendCodeBtn")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !errorText(&page).isEmpty(); }, 5000));
    EXPECT_EQ(errorText(&page), QString::fromUtf8("<b>太频繁</b>"));
    // The refusal leaves the SMS count-down stopped.
    EXPECT_FALSE(countdown(&page, 0)->isRunning());

    // A request the service does not authenticate ends the count-downs with the dialog's text.
    Route refused;
    // A 401 that the route returns without first checking the request's authentication.
    refused.reply.status = 401;
    refused.checkAuth = false;
    m_cloud->setRoute("POST", "/api/userstep/sendmcode", refused);
    pageEdit(&page, "phone")->setText("13912345678");
    pageButton(&page, "sendCodeBtn")->click();
    // The click starts the count-down before any answer arrives.
    EXPECT_TRUE(countdown(&page, 0)->isRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return errorText(&page) == "ID_Cloud_Authenticate_Error"; }, 5000));
    EXPECT_FALSE(countdown(&page, 0)->isRunning());
    // After the authentication failure, the send button is expected to be disabled as well.
    EXPECT_FALSE(pageButton(&page, "sendCodeBtn")->isEnabled());
    m_dialog.connectPage(FakeDialog::Page::Register, &page, false);
}

} // namespace
