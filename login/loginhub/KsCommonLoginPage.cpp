// The account view of the account login page: inputs, remember password, Caps Lock bubble, the
// password login with its answers, and the links to the other pages.
#include "KsCommonLoginPage.h"

#include "KsLineEdit.h"
#include "KsLoginTimings.h"

#include <QLabel>
#include <QNetworkAccessManager>
#include <QPushButton>

namespace {

// True only for an exact, case-sensitive match with one of the three names listed;
// slotClickedBottomOperator sends these apps to the download page instead of registration.
bool isEvaluationApp(const QString &appName)
{
    return appName == QLatin1String("Gradeon") || appName == QLatin1String("Ostrelle")
        || appName == QLatin1String("Pavinder");
}

} // namespace

// The avatar timeout starts from KsLoginTimings and can be changed later through
// setAvatarTimeoutMs.
KsCommonLoginPage::KsCommonLoginPage(double scale, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
    , m_dialog(parent)
    , m_network(new QNetworkAccessManager(this))
    , m_avatarTimeoutMs(KsLoginTimings::avatarTimeoutMs())
{
    setObjectName(QStringLiteral("KsCommonLoginPage"));
    // Every reply of m_network, whether it succeeded or failed, reaches slotAvatarFinished through
    // this one string-based connection, which Qt checks only at run time.
    connect(m_network, SIGNAL(finished(QNetworkReply *)), this, SLOT(slotAvatarFinished(QNetworkReply *)));
}

KsCommonLoginPage::~KsCommonLoginPage() = default;

void KsCommonLoginPage::setPageVisible(bool visible)
{
    setVisible(visible);
    if (visible)
        setError(QString());
    else
        m_capsLockNotice.hide();
}

// Null until initWidget builds the label, and setPageVisible or a slot may run before that, so the
// call then does nothing.
void KsCommonLoginPage::setError(const QString &text)
{
    if (m_errorLabel)
        m_errorLabel->setText(text);
}

// The flag is kept even before the check box exists; only the picture waits for the button to be
// built.
void KsCommonLoginPage::setRemember(bool remember)
{
    m_rememberPassword = remember;
    if (m_checkBox)
        setCheckBoxStyle(remember);
}

// Undoes what slotClickedLoginButton does to the button, so the user can try again after a failed
// check, a failed login or a network error.
void KsCommonLoginPage::setLoginButtonIdle()
{
    if (!m_loginButton)
        return;
    m_loginButton->setEnabled(true);
    m_loginButton->setText(QObject::tr("ID_USER_LOGIN"));
}

// --- inputs ------------------------------------------------------------------------------

void KsCommonLoginPage::sltLinePhoneTextChanged(QString text)
{
    // textChanged also fires when code sets the text, so only text that differs from the
    // taken-over name resets anything. Example: with "12345" taken over, deleting one digit gives
    // "1234", which clears the password and the remember flag.
    if (text != m_rememberedUserName) {
        // Another account than the one taken over: its remembered password must not go with it.
        setDefaultAvatar(true);
        m_rememberedUserName = text;
        m_passwordEdit->clear();
        m_passwordEdit->setPlaceholderText(QObject::tr("ID_PASSWORD"));
        setRemember(false);
    }
    setError(QString());
}

void KsCommonLoginPage::sltLinePwdTextChanged(QString text)
{
    // Any change to the password hides the Caps Lock bubble until slotCapsLockState shows it
    // again.
    m_capsLockNotice.hide();
    m_passwordText = text;
    setError(QString());
}

// The same password reset as a changed account name, but the avatar and the account stay as they
// are.
void KsCommonLoginPage::clearPassword()
{
    m_passwordEdit->clear();
    m_passwordEdit->setPlaceholderText(QObject::tr("ID_PASSWORD"));
    setRemember(false);
}

void KsCommonLoginPage::clearInputs()
{
    setDefaultAvatar(true);
    m_accountEdit->clear();
    m_accountEdit->setPlaceholderText(QObject::tr("ID_PHONE"));
    m_passwordEdit->clear();
    m_passwordEdit->setPlaceholderText(QObject::tr("ID_PASSWORD"));
    setRemember(false);
}

// The account is checked first, so with both edits empty only the username message shows. The
// label is emptied first, so a stale error does not survive a valid input.
bool KsCommonLoginPage::checkInputValid()
{
    setError(QString());
    if (m_accountEdit->text().isEmpty()) {
        setError(QObject::tr("ID_INPUT_USERNAME"));
        return false;
    }
    if (m_passwordEdit->text().isEmpty()) {
        setError(QObject::tr("ID_INPUT_PASSWORD"));
        return false;
    }
    return true;
}

// The clicked button's own state is ignored and the page flag is toggled, so the picture button
// and the text button beside it behave alike.
void KsCommonLoginPage::slotClickedCheckButton(bool)
{
    setRemember(!m_rememberPassword);
}

// --- Caps Lock bubble --------------------------------------------------------------------

void KsCommonLoginPage::slotCapsLockState(bool state)
{
    // sender() is the object whose signal called this slot, here the password edit; on a direct
    // call it is null.
    m_capsLockNotice.showState(state, sender());
}

void KsCommonLoginPage::sltSetToastPos(QString)
{
    // The bubble is placed from the password row's vertical position, and that row exists only
    // once initWidget has run.
    if (m_passwordRow)
        m_capsLockNotice.placeBeside(m_passwordRow->y());
}

void KsCommonLoginPage::sltEditingFinished()
{
    m_capsLockNotice.hide();
}

void KsCommonLoginPage::sltPosChanged(int dx, int dy)
{
    m_capsLockNotice.moveBy(dx, dy);
}

// --- password login ----------------------------------------------------------------------

void KsCommonLoginPage::slotClickedLoginButton(bool)
{
    // A null m_accountView means the views are not built yet. The button is disabled before the
    // existence check starts, so a second click or an Enter shortcut cannot start another one
    // while the first runs.
    if (!m_accountView || !checkInputValid())
        return;
    m_loginButton->setEnabled(false);
    m_loginButton->setText(QObject::tr("ID_LOGINING"));
    // The chain runs from here to slotCheckUserExist, which emits sigLoginProcess; the answer then
    // arrives in slotLoginResult or slotHttpNetError.
    emit sigCheckUserExist(m_accountEdit->text());
}

void KsCommonLoginPage::slotCheckUserExist(bool exists, QString)
{
    if (!m_accountView)
        return;
    if (!exists) {
        setLoginButtonIdle();
        setError(QObject::tr("ID_UNREG"));
        return;
    }
    if (!checkInputValid()) {
        // An edit was emptied while the check ran: the user must be able to try again.
        setLoginButtonIdle();
        return;
    }
    setError(QString());
    // rememberMe is sent as 1 or 0, and this call always passes false for issign.
    emit sigLoginProcess(m_accountEdit->text(), m_passwordEdit->text(), m_rememberPassword ? 1 : 0, false);
}

// Returns a message unchanged when it equals one of the five known translated texts; anything else
// becomes the generic failure text. Example: a message equal to tr("ID_TOKEN_ERROR") comes back as
// that same text, and slotLoginResult then switches to another account.
QString KsCommonLoginPage::loginFailureText(const QString &message) const
{
    for (const char *key : { "ID_USERNAME_PASSWORD_ERROR", "ID_USERNAME_PASSWORD_ERROR_TOMANY",
             "ID_USERNAME_NOACTIVATED", "ID_TOKEN_ERROR", "ID_USERNAME_DISABLE" }) {
        if (message == QObject::tr(key))
            return QObject::tr(key);
    }
    return QObject::tr("ID_USERNAME_LOGINFAILURE");
}

void KsCommonLoginPage::slotLoginResult(bool success, QString message)
{
    if (!m_accountView)
        return;
    if (success) {
        // After success, the password is wiped from both the stored copy and the edit before the
        // window is asked to close.
        m_passwordText.clear();
        m_passwordEdit->clear();
        m_passwordEdit->setPlaceholderText(QObject::tr("ID_PASSWORD"));
        emit sigCloseWindow(false);
        return;
    }
    setLoginButtonIdle();
    if (!m_accountView->isHidden()) {
        // The language "zh_CN" shows the server message as it comes; every other language shows
        // only the known texts or the generic failure text.
        if (m_language == QLatin1String("zh_CN")) {
            setError(message);
        } else {
            const QString text = loginFailureText(message);
            if (text == QObject::tr("ID_TOKEN_ERROR"))
                slotUserOtherUserAccount();
            else
                setError(text);
        }
    }
    // The quick view's label always gets the raw server message, whatever the language.
    if (!m_quickView->isHidden())
        m_quickErrorLabel->setText(message);
}

void KsCommonLoginPage::slotHttpNetError(bool, QString text)
{
    if (!m_accountView)
        return;
    setLoginButtonIdle();
    // View mode 2 sends the text to the quick view's label; every other mode sends it to the
    // account view's label.
    if (m_viewMode == 2)
        m_quickErrorLabel->setText(text);
    else
        setError(text);
}

// --- links -------------------------------------------------------------------------------

void KsCommonLoginPage::slotClickedForgetPassword(bool)
{
    emit sigGoToRetrievePasswordPage();
}

void KsCommonLoginPage::slotClickedBottomOperator(bool)
{
    if (isEvaluationApp(m_appName))
        emit sigGoToDownloadAppCodePage();
    else
        emit sigGoToRegisterPage();
}

void KsCommonLoginPage::slotClickedBottomUseDirectOperator(bool)
{
    // The choice is announced before sigCloseWindow, so receivers learn it before the window
    // closes.
    emit sigUseDirect();
    emit sigCloseWindow(false);
}

void KsCommonLoginPage::slotClickedBottomGovementLoginOperator(bool)
{
    emit sigGovementLogin();
    emit sigCloseWindow(false);
}

void KsCommonLoginPage::slotClickedBottomSwitchOperator(bool)
{
    // The type string is echoed back in sltNetworkStatus, which uses it to tell which request the
    // answer belongs to.
    emit siggetNetworkStatusbythread(QStringLiteral("GoToFaceLogin"));
}

void KsCommonLoginPage::sltNetworkStatus(bool reachable, QString type)
{
    // An unreachable network shows the error whatever the type; a reachable one acts only on
    // "GoToFaceLogin" and ignores every other type.
    if (!reachable)
        setError(QObject::tr("ID_NetWork_Connect_Error"));
    else if (type == QLatin1String("GoToFaceLogin"))
        emit sigGoToFaceLogin();
}
