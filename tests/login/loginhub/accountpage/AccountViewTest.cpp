// The account view: input rules, the password login with its answers, remembered users, the
// remember box and the Caps Lock bubble.
#include "AccountPageFixture.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

namespace {

class AccountViewTest : public AccountPageFixture
{
};

// Eleven digits, the most the account field takes, so typing it fills the field exactly.
const QString kAccount = QStringLiteral("13800000000");

TEST_F(AccountViewTest, AccountTakesOnlyDigitsAndAtMostEleven)
{
    makePage();
    QLineEdit *account = edit("account");
    // Letters are dropped as they are typed while the digit stays, so abc1 leaves 1. Ten more
    // digits reach eleven, and a twelfth key press changes nothing.
    typeInto(account, "abc1");
    EXPECT_EQ(account->text(), "1");
    typeInto(account, "3800000000");
    EXPECT_EQ(account->text(), kAccount);
    typeInto(account, "9");
    EXPECT_EQ(account->text(), kAccount) << "a twelfth digit is refused";
}

TEST_F(AccountViewTest, MissingInputShowsItsErrorAndSendsNothing)
{
    // Each case builds a new page. The first two cases show that an empty account is reported
    // before an empty password, and no case reaches the existence check.
    const struct
    {
        const char *account;
        const char *password;
        const char *error;
    } cases[] = {
        { "", "secret", "ID_INPUT_USERNAME" },
        { "", "", "ID_INPUT_USERNAME" },
        { "138", "", "ID_INPUT_PASSWORD" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.account) + "/" + c.password);
        makePage();
        typeInto(edit("account"), c.account);
        typeInto(edit("password"), c.password);
        button("nextBtn")->click();
        EXPECT_EQ(errorText(), c.error);
        // The button stays usable because validation fails before any login starts.
        EXPECT_TRUE(button("nextBtn")->isEnabled());
        EXPECT_EQ(m_dialog.count("sltCheckUserExist"), 0);
    }
}

TEST_F(AccountViewTest, LoginAsksWhetherTheAccountExistsThenLogsIn)
{
    makePage();
    typeInto(edit("account"), kAccount);
    typeInto(edit("password"), "secret");
    // The box is checked here, and the login step below expects 1 as the third argument of
    // sltLoginProcess.
    button("checkboxBtn")->click();
    button("nextBtn")->click();
    // Starting the login disables and relabels the button, and the first request only asks whether
    // the account exists.
    EXPECT_FALSE(button("nextBtn")->isEnabled());
    EXPECT_EQ(button("nextBtn")->text(), "ID_LOGINING");
    EXPECT_EQ(m_dialog.lastArgs("sltCheckUserExist"), QVariantList { kAccount });

    // Return while the login runs does nothing.
    m_host.activateWindow();
    // Return is sent only once the host is active. The count staying at 1 shows that a running
    // login ignores it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_host));
    QTest::keyClick(edit("password"), Qt::Key_Return);
    EXPECT_EQ(m_dialog.count("sltCheckUserExist"), 1);

    // A positive existence answer moves on to sltLoginProcess with account, password, the 1 for
    // the checked box, and false.
    emit m_dialog.sglCheckUserExist(true, QString());
    EXPECT_EQ(m_dialog.lastArgs("sltLoginProcess"), (QVariantList { kAccount, "secret", 1, false }));
    EXPECT_EQ(errorText(), "");
    // Saves a picture of the page mid-login into the working directory; nothing is compared
    // against it.
    m_page->grab().save(QStringLiteral("accountpage_logging_in.png"));

    // Success empties the password and asks the dialog to close with false.
    emit m_dialog.sigloginResult(true, "welcome");
    EXPECT_TRUE(edit("password")->text().isEmpty());
    EXPECT_EQ(m_dialog.lastArgs("sltCloseWindow"), QVariantList { false });
}

TEST_F(AccountViewTest, ReturnStartsTheLoginAndAMissingAccountEnablesTheButtonAgain)
{
    makePage();
    typeInto(edit("account"), kAccount);
    typeInto(edit("password"), "secret");
    m_host.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_host));
    QTest::keyClick(edit("password"), Qt::Key_Return);
    ASSERT_EQ(m_dialog.count("sltCheckUserExist"), 1);

    // A negative answer shows the page's own key, not the text sent with it, and restores the
    // button's state and label.
    emit m_dialog.sglCheckUserExist(false, "no such user");
    EXPECT_EQ(errorText(), "ID_UNREG");
    EXPECT_TRUE(button("nextBtn")->isEnabled());
    EXPECT_EQ(button("nextBtn")->text(), "ID_USER_LOGIN");
    EXPECT_EQ(m_dialog.count("sltLoginProcess"), 0);

    // The account exists, but the password was emptied while the check ran: the user can try again.
    button("nextBtn")->click();
    // The password is emptied after the click, so the existence check passes but the login step
    // stops with the password error and sends nothing.
    edit("password")->clear();
    emit m_dialog.sglCheckUserExist(true, QString());
    EXPECT_EQ(errorText(), "ID_INPUT_PASSWORD");
    EXPECT_EQ(m_dialog.count("sltLoginProcess"), 0);
    EXPECT_TRUE(button("nextBtn")->isEnabled());
    EXPECT_EQ(button("nextBtn")->text(), "ID_USER_LOGIN");
}

TEST_F(AccountViewTest, FailedLoginShowsTheServersTextOrItsOwnKey)
{
    const struct
    {
        const char *language;
        const char *message;
        const char *shown;
        bool inputsKept;
    } cases[] = {
        { "zh_CN", "密码错误", "密码错误", true },
        { "zh_CN", "ID_TOKEN_ERROR", "ID_TOKEN_ERROR", true },
        { "en_US", "ID_USERNAME_PASSWORD_ERROR", "ID_USERNAME_PASSWORD_ERROR", true },
        { "en_US", "ID_USERNAME_PASSWORD_ERROR_TOMANY", "ID_USERNAME_PASSWORD_ERROR_TOMANY", true },
        { "en_US", "ID_USERNAME_NOACTIVATED", "ID_USERNAME_NOACTIVATED", true },
        { "en_US", "ID_USERNAME_DISABLE", "ID_USERNAME_DISABLE", true },
        { "en_US", "wrong password", "ID_USERNAME_LOGINFAILURE", true },
        { "en_US", "ID_TOKEN_ERROR", "", false },
    };
    // Server text on a zh_CN page, and the known ID_ keys, are shown as sent. Other text on an
    // en_US page becomes ID_USERNAME_LOGINFAILURE. ID_TOKEN_ERROR on an en_US page is the one case
    // that empties both fields, unchecks the box and leaves the label empty.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.message);
        makePage({ { "language", c.language } });
        typeInto(edit("account"), kAccount);
        typeInto(edit("password"), "secret");
        button("checkboxBtn")->click();
        button("nextBtn")->click();
        emit m_dialog.sglCheckUserExist(true, QString());
        emit m_dialog.sigloginResult(false, QString::fromUtf8(c.message));
        EXPECT_EQ(errorText(), QString::fromUtf8(c.shown));
        EXPECT_TRUE(button("nextBtn")->isEnabled());
        EXPECT_EQ(edit("account")->text(), c.inputsKept ? kAccount : QString());
        EXPECT_EQ(edit("password")->text(), c.inputsKept ? QStringLiteral("secret") : QString());
        EXPECT_EQ(checkBoxLooksChecked(), c.inputsKept);
    }
}

TEST_F(AccountViewTest, TransportErrorsGoToTheLabelOfTheViewShown)
{
    makePage();
    typeInto(edit("account"), kAccount);
    typeInto(edit("password"), "secret");
    button("nextBtn")->click();
    // A network error during the login shows its text in errorLabel and enables the button again.
    emit m_dialog.sglHttpNetError(false, "ID_NetWork_Connect_Error");
    EXPECT_EQ(errorText(), "ID_NetWork_Connect_Error");
    EXPECT_TRUE(button("nextBtn")->isEnabled());

    // Once quick-login user info has arrived, a later network error goes to quickErrorLabel, and
    // errorLabel keeps its earlier text.
    emit m_dialog.sglSendQuckLoginUserInfo({ { "username", "13900000000" } });
    emit m_dialog.sglHttpNetError(false, "ID_Cloud_Authenticate_Error");
    EXPECT_EQ(label("quickErrorLabel")->text(), "ID_Cloud_Authenticate_Error");
    EXPECT_EQ(errorText(), "ID_NetWork_Connect_Error");
}

TEST_F(AccountViewTest, RememberedPasswordComesWholeAndGoesWithTheFirstKeystroke)
{
    // Fourteen characters, and they must reach both the field and sltLoginProcess unshortened.
    const QString password14 = QStringLiteral("abcdefghij1234");
    makePage();
    // The third argument is the token, which fills the password field because remPassword is 1.
    emit m_dialog.sglLoginUserData(rememberedUser(kAccount, "1", password14));
    EXPECT_EQ(edit("account")->text(), kAccount);
    EXPECT_EQ(edit("password")->text(), password14);
    EXPECT_TRUE(checkBoxLooksChecked());

    // Logging in sends the whole remembered password and the remember flag.
    button("nextBtn")->click();
    emit m_dialog.sglCheckUserExist(true, QString());
    EXPECT_EQ(m_dialog.lastArgs("sltLoginProcess"), (QVariantList { kAccount, password14, 1, false }));
    emit m_dialog.sigloginResult(false, "again");

    // Another account: the remembered password must not go with it.
    edit("account")->setCursorPosition(11);
    // With the cursor at the end, deleting the last digit changes the account. That empties the
    // remembered password and unchecks the box.
    QTest::keyClick(edit("account"), Qt::Key_Backspace);
    EXPECT_TRUE(edit("password")->text().isEmpty());
    EXPECT_FALSE(checkBoxLooksChecked());

    // With remPassword 0 the token is not used, so the password stays empty and the box unchecked.
    emit m_dialog.sglUserAccountForLogin(rememberedUser("13900000000", "0", "ignored"));
    EXPECT_EQ(edit("account")->text(), "13900000000");
    EXPECT_TRUE(edit("password")->text().isEmpty());
    EXPECT_FALSE(checkBoxLooksChecked());

    emit m_dialog.sglUserAccountForLogin(rememberedUser(kAccount, "1", password14));
    EXPECT_EQ(edit("password")->text(), password14);
    EXPECT_TRUE(checkBoxLooksChecked());
    // Choosing another account clears both fields and the box.
    emit m_dialog.sglUserOtherUserAccount();
    EXPECT_TRUE(edit("account")->text().isEmpty());
    EXPECT_TRUE(edit("password")->text().isEmpty());
    EXPECT_FALSE(checkBoxLooksChecked());
}

TEST_F(AccountViewTest, NoRememberedUserClearsATakenOverAccountOnlyAfterADeletion)
{
    const struct
    {
        const char *type;
        bool takenOver;
        bool cleared;
    } cases[] = {
        { "QueryAfterDel", true, true },
        { "QueryAfterDel", false, true },
        { "Query", true, false },
        { "Query", false, true },
    };
    // After QueryAfterDel the fields are emptied in both setups. After Query they are emptied only
    // for the typed account, while a taken-over account and its password stay.
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.type) + (c.takenOver ? " taken over" : " typed"));
        makePage();
        if (c.takenOver) {
            emit m_dialog.sglLoginUserData(rememberedUser(kAccount, "1", "secret"));
        } else {
            // Typed and then emptied: no account is taken over.
            typeInto(edit("account"), kAccount);
            // Only the password is left filled, so the check on it shows whether the page cleared
            // anything.
            edit("account")->clear();
            typeInto(edit("password"), "secret");
        }
        emit m_dialog.sglNullLoginUserData(c.type);
        EXPECT_EQ(edit("password")->text().isEmpty(), c.cleared);
        // The account is empty in every typed case since it was cleared by hand; only Query after
        // a takeover keeps kAccount.
        EXPECT_EQ(edit("account")->text(), c.cleared || !c.takenOver ? QString() : kAccount);
    }
}

TEST_F(AccountViewTest, RegisteredAccountStaysOfferedAndAResetPasswordIsCleared)
{
    makePage();
    // A just-registered account outranks later remembered users. Each sglLoginUserData leaves it
    // in the field with no password.
    emit m_dialog.sglRemRegAndFindPasswordUser("13911111111", "reg");
    for (const char *newest : { "13800000000", "13700000000" }) {
        emit m_dialog.sglLoginUserData(rememberedUser(newest, "1", "secret"));
        EXPECT_EQ(edit("account")->text(), "13911111111") << newest;
        EXPECT_TRUE(edit("password")->text().isEmpty()) << newest;
    }

    makePage();
    emit m_dialog.sglLoginUserData(rememberedUser(kAccount, "1", "secret"));
    // A reset password for the account shown empties the password and unchecks the box but keeps
    // the account.
    emit m_dialog.sglRemRegAndFindPasswordUser(kAccount, "findpassword");
    EXPECT_EQ(edit("account")->text(), kAccount);
    EXPECT_TRUE(edit("password")->text().isEmpty());
    EXPECT_FALSE(checkBoxLooksChecked());
    // A type other than reg or findpassword leaves the account as it is.
    emit m_dialog.sglRemRegAndFindPasswordUser(kAccount, "other");
    EXPECT_EQ(edit("account")->text(), kAccount);
}

TEST_F(AccountViewTest, CheckBoxPicturesFollowTheStyle)
{
    const struct
    {
        const char *style;
        const char *checkedPicture;
    } cases[] = {
        { "1", ":/login_widget/commonLogin/images/checkbox2_green.png" },
        { "2", ":/login_widget/commonLogin/images/checkbox2_blue.svg" },
        { "3", ":/login_widget/commonLogin/images/checkbox2_vardelt_green.svg" },
        { "4", ":/login_widget/commonLogin/images/checkbox2_vardelt_orange.svg" },
        { "5", "/tmp/boxes/on.png" },
        { "7", ":/login_widget/commonLogin/images/checkbox1.svg" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.style);
        makePage({ { "styleID", c.style }, { "checkedBox", "file:///tmp/boxes/on.png" },
            { "checkedBoxHover", "file:///tmp/boxes/hover.png" },
            { "checkedBoxPress", "file:///tmp/boxes/press.png" } });
        // rememberBtn toggles the same state as checkboxBtn. The second click returns it to the
        // unchecked picture.
        button("rememberBtn")->click();
        const QString sheet = button("checkboxBtn")->styleSheet();
        EXPECT_TRUE(sheet.contains(QStringLiteral("border-image: url(%1);").arg(c.checkedPicture)))
            << sheet.toStdString();
        // Style 5 also takes its pressed picture from the settings.
        if (QByteArray(c.style) == "5") {
            EXPECT_TRUE(sheet.contains("url(/tmp/boxes/press.png)")) << sheet.toStdString();
        }
        button("rememberBtn")->click();
        EXPECT_TRUE(button("checkboxBtn")->styleSheet().contains("checkbox1.svg"));
    }
    // Every picture the page names is there.
    for (const char *picture : { "checkbox1.svg", "checkbox2_green.png", "checkbox2_blue.svg",
             "checkbox2_vardelt_green.svg", "checkbox2_vardelt_orange.svg", "head_boy.png" })
        EXPECT_FALSE(QImage(QStringLiteral(":/login_widget/commonLogin/images/") + picture).isNull()) << picture;
}

TEST_F(AccountViewTest, CapsLockBubbleStandsBesideTheDialogAndFollowsIt)
{
    const double scale = 1.25;
    makePage({}, scale);
    QLineEdit *password = edit("password");
    QWidget *toast = nullptr;
    // The bubble is a child of the host, not the page. If there are several, the last
    // KsLineEditToast found is kept.
    for (QWidget *widget : m_host.findChildren<QWidget *>())
        if (widget->inherits("KsLineEditToast"))
            toast = widget;
    ASSERT_NE(toast, nullptr) << "the bubble belongs to the dialog";
    EXPECT_FALSE(toast->isVisible());

    // The field's signals are invoked by name: one reports Caps Lock on, the other asks for
    // placement for the ID_PASSWORD key.
    QMetaObject::invokeMethod(password, "sigCapsLockState", Q_ARG(bool, true));
    QMetaObject::invokeMethod(password, "sigSetToastPos", Q_ARG(QString, "ID_PASSWORD"));
    EXPECT_TRUE(toast->isVisible());
    // At scale 1.25, x is the host x plus int(752.5)=752, and y is the host y plus the field's
    // parent y plus int(57.5)=57. The size is 137 by 40.
    const QPoint placed(m_host.x() + int(602 * scale), m_host.y() + password->parentWidget()->y() + int(46 * scale));
    EXPECT_EQ(toast->pos(), placed);
    EXPECT_EQ(toast->size(), QSize(int(110 * scale), int(32 * scale)));

    // A dialog move of (30, -12) shifts the bubble by the same amount.
    emit m_dialog.sigPosChanged(30, -12);
    EXPECT_EQ(toast->pos(), placed + QPoint(30, -12));

    // Finishing the edit hides the bubble. Hiding the page does too, after Caps Lock shows it
    // again.
    QMetaObject::invokeMethod(password, "editingFinished");
    EXPECT_FALSE(toast->isVisible());
    QMetaObject::invokeMethod(password, "sigCapsLockState", Q_ARG(bool, true));
    ASSERT_TRUE(toast->isVisible());
    m_page->setPageVisible(false);
    EXPECT_FALSE(toast->isVisible());
}

TEST_F(AccountViewTest, BottomLinksFollowTheApplication)
{
    const struct
    {
        const char *app;
        const char *request;
        const char *buttonText;
        bool useDirectShown;
    } cases[] = {
        { "TavoZeb", "sltGoToRegisterPage", "ID_REG_NOW", false },
        { "Gradeon", "sltGoToDownloadAppCodePage", "ID_DOWNLOAD_NOW", false },
        { "Ostrelle", "sltGoToDownloadAppCodePage", "ID_REG_NOW", false },
        { "Pavinder", "sltGoToDownloadAppCodePage", "ID_REG_NOW", false },
        { "Ivantra", "sltGoToRegisterPage", "ID_REG_NOW", true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.app);
        // m_dialog lives across cases, so its calls are cleared for each case to count its own
        // request.
        m_dialog.clearCalls();
        makePage({ { "appname", c.app } });
        // The appname setting decides the register button's label, the request its click sends,
        // and whether useDirectBtn replaces noAccountLabel.
        EXPECT_EQ(button("registerBtn")->text(), c.buttonText);
        button("registerBtn")->click();
        EXPECT_EQ(m_dialog.count(c.request), 1);
        EXPECT_EQ(!button("useDirectBtn")->isHidden(), c.useDirectShown);
        EXPECT_EQ(label("noAccountLabel")->isHidden(), c.useDirectShown);
    }
    // After the loop the page is the last case's, where useDirectBtn is shown. Clicking it emits
    // sigUseDirect and closes with false.
    QSignalSpy useDirect(&m_dialog, SIGNAL(sigUseDirect()));
    button("useDirectBtn")->click();
    EXPECT_EQ(useDirect.count(), 1);
    EXPECT_EQ(m_dialog.lastArgs("sltCloseWindow"), QVariantList { false });
    button("forgetBtn")->click();
    EXPECT_EQ(m_dialog.count("sltGoToRetrievePasswordPage"), 1);
}

TEST_F(AccountViewTest, FaceLoginOnlyWithACameraAndAfterItsNetworkCheck)
{
    // The camera state is an application property read when the page is made; with no value, no
    // face login button is created.
    qApp->setProperty("brenuCameraDeviceState", QVariant());
    makePage();
    EXPECT_EQ(m_page->findChild<QPushButton *>("faceLoginBtn"), nullptr);

    qApp->setProperty("brenuCameraDeviceState", true);
    makePage();
    // The button survives the reset. Resetting keeps later tests from inheriting a camera.
    qApp->setProperty("brenuCameraDeviceState", QVariant());
    button("faceLoginBtn")->click();
    // The click first asks for a network check tagged GoToFaceLogin. A negative answer shows the
    // network error, and only a positive answer with that same tag goes on to sltGoToFaceLogin.
    EXPECT_EQ(m_dialog.lastArgs("sltGetNetworkStatusbythread"), QVariantList { "GoToFaceLogin" });
    emit m_dialog.sglNetworkStatus(false, "GoToFaceLogin");
    EXPECT_EQ(errorText(), "ID_NetWork_Connect_Error");
    emit m_dialog.sglNetworkStatus(true, "GeneratorLoginCode");
    EXPECT_EQ(m_dialog.count("sltGoToFaceLogin"), 0);
    emit m_dialog.sglNetworkStatus(true, "GoToFaceLogin");
    EXPECT_EQ(m_dialog.count("sltGoToFaceLogin"), 1);
}

} // namespace
