/*
 * Builds the account-registration page: phone, SMS code, password and confirmation fields, an
 * error label, a voice-code row and the register, login and agreement rows, all sized through
 * px(value, m_scale) and colored from the settings map. Two KsCodeCountdown objects drive the text
 * of the send-code and voice-code buttons by calling tick() on each timeout. User actions leave as
 * signals to the dialog, and the dialog's answers come back through the slots, which show errors,
 * stop countdowns and move focus. initWidget must run before any slot, since only resetPage and
 * setError test whether the widgets exist.
 */
#include "KsRegisterPage.h"

#include "KsCodeCountdown.h"
#include "KsLineEdit.h"
#include "KsLoginPageSheets.h"
#include "KsLoginUtils.h"
#include "KsLoginWidgetStyle.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace KsLoginPageSheets;
using KsLoginWidgetStyle::decimal;
using KsLoginWidgetStyle::px;

namespace {

// The server's text when it matches one of the keys' texts, mapped to that key's text; else fallback.
QString mappedMessage(const QString &message, std::initializer_list<const char *> keys, const char *fallback)
{
    // Each key is translated before comparing, so the match is against the current language's
    // text. A message equal to tr("ID_TOOMANY") comes back as it is, while text matching no key
    // becomes tr(fallback), so unknown server wording is never shown.
    for (const char *key : keys) {
        if (message == QObject::tr(key))
            return QObject::tr(key);
    }
    return QObject::tr(fallback);
}

} // namespace

KsRegisterPage::KsRegisterPage(double scale, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
    , m_dialog(parent)
    , m_smsCountdown(new KsCodeCountdown(this))
    , m_voiceCountdown(new KsCodeCountdown(this))
{
    // String-based connections are checked only at run time, so a renamed slot gives a warning
    // rather than a build error. Both countdowns are children of this page and are deleted with
    // it.
    connect(m_smsCountdown, SIGNAL(timeout()), this, SLOT(slotTimemark()));
    connect(m_voiceCountdown, SIGNAL(timeout()), this, SLOT(slotTimeVoiceCode()));
}

KsRegisterPage::~KsRegisterPage() = default;

QString KsRegisterPage::setting(const char *key) const
{
    // A missing key yields an invalid QVariant, whose toString() is an empty string, so unset
    // colors reach the style sheets as empty text.
    return m_settings.value(QString::fromLatin1(key)).toString();
}

void KsRegisterPage::initWidget(const QMap<QString, QVariant> &settings)
{
    // Settings must be stored before buildBody, which reads the colors and showRegisterAgreeMent
    // through them. The caps-lock notice is created last, after the rows it is later placed
    // beside.
    m_settings = settings;
    buildBody();
    m_capsLockNotice.create(m_scale, m_dialog, this);
}

KsLineEdit *KsRegisterPage::createEdit(const QString &hint, const QString &name, QWidget *parent)
{
    auto *edit = new KsLineEdit(m_scale, hint, parent);
    edit->setObjectName(QStringLiteral("lineEdit"));
    edit->setAccessibleName(name);
    // Every edit starts at 314 by 40 units; addCodeRow narrows the code edit to 208 afterwards.
    edit->setFixedSize(px(314, m_scale), px(40, m_scale));
    edit->setStyleSheet(lineEditSheet(m_scale, setting("hoverColor"), setting("pressColor")));
    return edit;
}

void KsRegisterPage::buildBody()
{
    auto *bodyWidget = new QWidget(this);
    // The body is fixed at 500 by 472 units at the page's origin. Each row below puts its 314-unit
    // control between 92-unit spacings on both sides: 92 + 314 + 92 = 498.
    bodyWidget->setFixedSize(px(500, m_scale), px(472, m_scale));
    bodyWidget->setStyleSheet(QStringLiteral("QWidget{background-color:#ffffff;border-radius:0px;}"));
    bodyWidget->move(0, 0);
    auto *body = new QVBoxLayout(bodyWidget);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->setAlignment(Qt::AlignCenter);

    auto *title = new QLabel(QObject::tr("ID_REG_ACCOUNT"), bodyWidget);
    title->setStyleSheet(labelSheet(m_scale, 20, setting("color")));
    title->setFixedWidth(px(500, m_scale));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    body->addWidget(title);
    body->addSpacing(px(47, m_scale));
    addInputRows(body);
    addErrorAndVoiceRows(body);
    body->addStretch();
    addLinkRows(body);
}

void KsRegisterPage::addInputRows(QBoxLayout *body)
{
    QWidget *parent = body->parentWidget();
    QBoxLayout *phoneRow = addRow(body, m_scale, 500, 40);
    m_phoneEdit = createEdit(QObject::tr("ID_PHONE"), QStringLiteral("phone"), parent);
    // The validator lets only digits in and the length stops at 11, so a pasted number with spaces
    // or a leading plus is refused.
    m_phoneEdit->setMaxLength(11);
    m_phoneEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]+$")), m_phoneEdit));
    connect(m_phoneEdit, SIGNAL(textChanged(QString)), this, SLOT(sltLinePhoneTextChanged(QString)));
    phoneRow->addSpacing(px(92, m_scale));
    phoneRow->addWidget(m_phoneEdit);
    phoneRow->addSpacing(px(92, m_scale));
    body->addSpacing(px(20, m_scale));

    addCodeRow(body);
    body->addSpacing(px(20, m_scale));

    QBoxLayout *passwordRow = addRow(body, m_scale, 500, 40, &m_passwordRow);
    m_passwordEdit = createEdit(QObject::tr("ID_PASSWORD_TIP"), QStringLiteral("password"), parent);
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    // 16 matches the upper bound in checkInputValid. The confirmation edit has no such cap, so a
    // longer confirmation fails the equality check instead.
    m_passwordEdit->setMaxLength(16);
    connect(m_passwordEdit, SIGNAL(textChanged(QString)), this, SLOT(sltLinePwdTextChanged(QString)));
    passwordRow->addSpacing(px(92, m_scale));
    passwordRow->addWidget(m_passwordEdit);
    passwordRow->addSpacing(px(92, m_scale));
    body->addSpacing(px(20, m_scale));

    QBoxLayout *confirmRow = addRow(body, m_scale, 500, 40, &m_confirmRow);
    m_confirmEdit = createEdit(QObject::tr("ID_PASSWORD_CONFIRMTIP"), QStringLiteral("confirmation"), parent);
    m_confirmEdit->setEchoMode(QLineEdit::Password);
    connect(m_confirmEdit, SIGNAL(textChanged(QString)), this, SLOT(sltLinePwdConfirmTextChanged(QString)));
    confirmRow->addSpacing(px(92, m_scale));
    confirmRow->addWidget(m_confirmEdit);
    confirmRow->addSpacing(px(92, m_scale));
    body->addSpacing(px(5, m_scale));

    // Both password edits share these slots; slotCapsLockState tells them apart through sender(),
    // and sltSetToastPos through the text it receives.
    for (KsLineEdit *edit : { m_passwordEdit, m_confirmEdit }) {
        connect(edit, SIGNAL(sigCapsLockState(bool)), this, SLOT(slotCapsLockState(bool)));
        connect(edit, SIGNAL(sigSetToastPos(QString)), this, SLOT(sltSetToastPos(QString)));
    }
}

void KsRegisterPage::addCodeRow(QBoxLayout *body)
{
    QWidget *parent = body->parentWidget();
    QBoxLayout *codeRow = addRow(body, m_scale, 500, 40);
    m_codeEdit = createEdit(QObject::tr("ID_INPUT_VERCODE"), QStringLiteral("code"), parent);
    // 208 + 12 + 90 = 310 units sit between the 92-unit margins, close to the 314 of the other
    // rows.
    m_codeEdit->setFixedSize(px(208, m_scale), px(40, m_scale));
    connect(m_codeEdit, SIGNAL(textChanged(QString)), this, SLOT(sltCodeTextChanged(QString)));

    m_sendCodeButton = new QPushButton(QObject::tr("ID_SEND_CODE"), parent);
    m_sendCodeButton->setObjectName(QStringLiteral("sendCodeBtn"));
    m_sendCodeButton->setFixedSize(px(90, m_scale), px(40, m_scale));
    m_sendCodeButton->setStyleSheet(
        sendCodeSheet(m_scale, setting("color"), setting("hoverColor"), setting("pressColor")));
    // Starts disabled; sltLinePhoneTextChanged and slotCheckMobileFormatReturn turn it on once the
    // number passes a check.
    m_sendCodeButton->setEnabled(false);
    connect(m_sendCodeButton, SIGNAL(clicked(bool)), this, SLOT(slotClickedSendCode(bool)));

    codeRow->addSpacing(px(92, m_scale));
    codeRow->addWidget(m_codeEdit);
    codeRow->addSpacing(px(12, m_scale));
    codeRow->addWidget(m_sendCodeButton);
    codeRow->addSpacing(px(92, m_scale));
}

QPushButton *KsRegisterPage::createTextButton(const QString &text, double fontSize, int height, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setStyleSheet(
        textButtonSheet(m_scale, fontSize, setting("color"), setting("hoverColor"), setting("pressColor")));
    button->setFixedHeight(px(height, m_scale));
    return button;
}

void KsRegisterPage::addErrorAndVoiceRows(QBoxLayout *body)
{
    QWidget *parent = body->parentWidget();
    QWidget *errorRowWidget = nullptr;
    QBoxLayout *errorRow = addRow(body, m_scale, 500, 0, &errorRowWidget);
    errorRowWidget->setStyleSheet(errorRowSheet(m_scale));
    m_errorLabel = new QLabel(errorRowWidget);
    m_errorLabel->setObjectName(QStringLiteral("errorLabel"));
    // Server messages are shown as they come: never as rich text.
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setStyleSheet(labelSheet(m_scale, 14, QStringLiteral("#FF4141")));
    m_errorLabel->setFixedWidth(px(314, m_scale));
    m_errorLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_errorLabel->setWordWrap(true);
    errorRow->addSpacing(px(92, m_scale));
    errorRow->addWidget(m_errorLabel);
    errorRow->addSpacing(px(92, m_scale));

    QBoxLayout *voiceRow = addRow(body, m_scale, 500, 40);
    m_voiceHintLabel = new QLabel(QObject::tr("ID_MESSAGE_ERROR"), parent);
    m_voiceHintLabel->setObjectName(QStringLiteral("voiceHintLabel"));
    m_voiceHintLabel->setStyleSheet(labelSheet(m_scale, 12, QStringLiteral("#465240")));
    m_voiceHintLabel->setFixedHeight(px(40, m_scale));
    m_voiceHintLabel->setAlignment(Qt::AlignCenter);
    // The voice row stays hidden until the SMS countdown reaches zero in slotTimemark.
    m_voiceHintLabel->hide();
    m_voiceCodeButton = createTextButton(QObject::tr("ID_SPEECH_CODE"), 12, 40, parent);
    m_voiceCodeButton->setObjectName(QStringLiteral("voiceCodeBtn"));
    m_voiceCodeButton->hide();
    connect(m_voiceCodeButton, SIGNAL(clicked(bool)), this, SLOT(slotClickedSpeechCode(bool)));
    voiceRow->addStretch();
    voiceRow->addWidget(m_voiceHintLabel);
    voiceRow->addWidget(m_voiceCodeButton);
    voiceRow->addSpacing(px(92, m_scale));
}

void KsRegisterPage::addLinkRows(QBoxLayout *body)
{
    QWidget *parent = body->parentWidget();
    QBoxLayout *registerRow = addRow(body, m_scale, 500, 0);
    auto *registerButton = new QPushButton(QObject::tr("ID_REG"), parent);
    registerButton->setObjectName(QStringLiteral("nextBtn"));
    registerButton->setFixedSize(px(314, m_scale), px(40, m_scale));
    registerButton->setCursor(Qt::PointingHandCursor);
    registerButton->setStyleSheet(
        mainButtonSheet(m_scale, setting("color"), setting("hoverColor"), setting("pressColor")));
    connect(registerButton, SIGNAL(clicked(bool)), this, SLOT(slotClickedNextButton(bool)));
    registerRow->addSpacing(px(92, m_scale));
    registerRow->addWidget(registerButton);
    registerRow->addSpacing(px(92, m_scale));

    QBoxLayout *loginRow = addRow(body, m_scale, 500, 0);
    auto *haveAccount = new QLabel(QObject::tr("ID_HAVE_ACCOUNT"), parent);
    haveAccount->setStyleSheet(labelSheet(m_scale, 14, QStringLiteral("#465240")));
    haveAccount->setFixedHeight(px(30, m_scale));
    haveAccount->setAlignment(Qt::AlignCenter);
    QPushButton *loginNow = createTextButton(QObject::tr("ID_LOGIN_NOW"), 14, 30, parent);
    loginNow->setObjectName(QStringLiteral("loginNowBtn"));
    loginNow->setCursor(Qt::PointingHandCursor);
    loginNow->setFocusPolicy(Qt::NoFocus);
    connect(loginNow, SIGNAL(clicked(bool)), this, SLOT(slotClickedLoginNow(bool)));
    loginRow->addStretch();
    loginRow->addWidget(haveAccount);
    loginRow->addWidget(loginNow);
    loginRow->addStretch();

    QWidget *agreementRowWidget = nullptr;
    QBoxLayout *agreementRow = addRow(body, m_scale, 500, 0, &agreementRowWidget);
    agreementRowWidget->setObjectName(QStringLiteral("agreementRow"));
    auto *agree = new QLabel(QObject::tr("ID_REGISTER_AGREE"), parent);
    agree->setStyleSheet(labelSheet(m_scale, 14, QStringLiteral("#465240")));
    agree->setFixedHeight(px(30, m_scale));
    agree->setAlignment(Qt::AlignCenter);
    agree->setWordWrap(true);
    QPushButton *agreement = createTextButton(QObject::tr("ID_REGISTER_AGREEMENT"), 14, 30, parent);
    agreement->setObjectName(QStringLiteral("agreementBtn"));
    agreement->setCursor(Qt::PointingHandCursor);
    agreement->setFocusPolicy(Qt::NoFocus);
    connect(agreement, SIGNAL(clicked(bool)), this, SLOT(slotClickedOpenAgreement(bool)));
    agreementRow->addStretch();
    agreementRow->addWidget(agree);
    agreementRow->addWidget(agreement);
    agreementRow->addStretch();

    const bool showAgreement = m_settings.value(QStringLiteral("showRegisterAgreeMent")).toBool();
    agreementRowWidget->setVisible(showAgreement);
    body->addSpacing(px(showAgreement ? 10 : 20, m_scale));
}

void KsRegisterPage::setPageVisible(bool visible)
{
    setVisible(visible);
    // Hiding also hides the caps-lock notice. Showing the page does not bring it back until a new
    // caps-lock state arrives.
    if (!visible)
        m_capsLockNotice.hide();
}

void KsRegisterPage::resetPage()
{
    if (!m_phoneEdit)
        return; // never built
    // Both helpers use the edits and buttons without null tests, hence the guard above.
    clearInputs();
    stopCountdowns();
}

void KsRegisterPage::setError(const QString &text)
{
    if (m_errorLabel)
        m_errorLabel->setText(text);
}

QString KsRegisterPage::codeRequestError(const QString &message) const
{
    // Chinese shows the server's text unchanged. Other languages go through mappedMessage, so an
    // unknown reason becomes tr("ID_VERIFICATION_FAILURE").
    if (setting("language") == QLatin1String("zh_CN"))
        return message;
    return mappedMessage(message, { "ID_REG_ALREADY", "ID_TOOMANY" }, "ID_VERIFICATION_FAILURE");
}

QString KsRegisterPage::registrationError(const QString &message) const
{
    if (setting("language") == QLatin1String("zh_CN"))
        return message;
    // Same rule for the registration answer, with its own keys and tr("ID_REG_ERROR") as the
    // fallback.
    return mappedMessage(message, { "ID_CODE_ERROR", "ID_REG_ALREADY_L", "ID_INPUT_PASSWORD_REG_TIP" }, "ID_REG_ERROR");
}

void KsRegisterPage::sltLinePhoneTextChanged(QString text)
{
    // Any phone edit cancels a running countdown first. The setEnabled below runs after that, so
    // the button ends up following the new text's validity. A number failing the local check is
    // also sent for a server check, whose answer arrives in slotCheckMobileFormatReturn.
    stopCountdowns();
    const bool valid = isValidMobileNumber(text);
    setError(QString());
    m_sendCodeButton->setEnabled(valid);
    if (!valid)
        emit sigCheckMobileFormatByApi(text);
}

void KsRegisterPage::slotCheckMobileFormatReturn(bool flag, QString mobile, QString message)
{
    Q_UNUSED(message)
    // Answers for texts typed before the current one are stale.
    if (m_phoneEdit && mobile == m_phoneEdit->text())
        m_sendCodeButton->setEnabled(flag);
}

void KsRegisterPage::slotClickedSendCode(bool)
{
    const QString phone = m_phoneEdit->text();
    m_phoneEdit->setFocus(Qt::OtherFocusReason);
    setError(QString());
    // The button is disabled and the countdown started before the request leaves, so a second
    // click cannot send another code while the first is pending.
    m_sendCodeButton->setEnabled(false);
    m_smsCountdown->start();
    emit sglSendCheckCode(phone, true, QStringLiteral("reg"));
}

void KsRegisterPage::slotTimemark()
{
    // tick() returns the seconds left. Above zero only the label changes; at zero the button comes
    // back and the voice-code row appears.
    const int seconds = m_smsCountdown->tick();
    if (seconds > 0) {
        m_sendCodeButton->setText(KsCodeCountdown::text(seconds));
        return;
    }
    m_sendCodeButton->setEnabled(true);
    m_sendCodeButton->setText(QObject::tr("ID_SEND_CODE"));
    m_voiceHintLabel->setVisible(true);
    m_voiceCodeButton->setVisible(true);
}

void KsRegisterPage::slotCheckCode(int result, QString message)
{
    // A nonzero result is the success path and only moves focus to the code edit. Zero shows the
    // mapped error, stops the countdown and leaves the button disabled with its plain label until
    // the phone text changes again.
    if (result != 0) {
        m_codeEdit->setFocus(Qt::OtherFocusReason);
        return;
    }
    setError(codeRequestError(message));
    m_smsCountdown->stop();
    m_sendCodeButton->setEnabled(false);
    m_sendCodeButton->setText(QObject::tr("ID_SEND_CODE"));
    m_phoneEdit->setFocus(Qt::OtherFocusReason);
}

void KsRegisterPage::slotClickedSpeechCode(bool)
{
    const QString phone = m_phoneEdit->text();
    setError(QString());
    // The second argument is always an empty string here, and both buttons stay disabled while the
    // voice countdown runs.
    emit sigSendVoiceCode(phone, QString());
    m_voiceHintLabel->setText(QObject::tr("ID_SPEECH_CODE_TIP"));
    m_voiceCodeButton->setText(QString());
    m_voiceCountdown->start();
    m_voiceCodeButton->setEnabled(false);
    m_sendCodeButton->setEnabled(false);
}

void KsRegisterPage::showVoiceIdle()
{
    // Used when the voice countdown ends, fails or is stopped. It re-enables only the voice
    // button; each caller sets the send button itself.
    m_voiceHintLabel->setText(QObject::tr("ID_MESSAGE_ERROR") + QLatin1Char(' '));
    m_voiceCodeButton->setText(QObject::tr("ID_SPEECH_CODE"));
    m_voiceCodeButton->setEnabled(true);
}

void KsRegisterPage::slotTimeVoiceCode()
{
    const int seconds = m_voiceCountdown->tick();
    if (seconds > 0) {
        m_voiceCodeButton->setText(KsCodeCountdown::text(seconds));
        return;
    }
    showVoiceIdle();
    // A finished voice countdown re-enables sending by SMS, while a failure in
    // slotGetSendVoiceCode keeps it off until the phone text changes.
    m_sendCodeButton->setEnabled(true);
}

void KsRegisterPage::slotGetSendVoiceCode(bool ok, QString message)
{
    if (ok) {
        m_codeEdit->setFocus(Qt::OtherFocusReason);
        return;
    }
    m_voiceCountdown->stop();
    showVoiceIdle();
    m_sendCodeButton->setEnabled(false);
    setError(codeRequestError(message));
    m_phoneEdit->setFocus(Qt::OtherFocusReason);
}

bool KsRegisterPage::checkInputValid()
{
    setError(QString());
    const QString password = m_passwordEdit->text();
    const char *failure = nullptr;
    // Checks run in this order and the first failure wins. With password and confirmation both
    // "abc", the error is tr("ID_PASSWORD_LEN"), since the length check of 6 to 16 UTF-16 units
    // comes before the equality check.
    if (m_phoneEdit->text().isEmpty())
        failure = "ID_INPUT_PHONEOREMAIL";
    else if (m_codeEdit->text().isEmpty())
        failure = "ID_INPUT_CODE";
    else if (password.isEmpty())
        failure = "ID_INPUT_YOURPASSWORD";
    else if (password.size() < 6 || password.size() > 16)
        failure = "ID_PASSWORD_LEN";
    else if (password != m_confirmEdit->text())
        failure = "ID_PASSWORD_CONFIRM_UNSAME";
    if (failure)
        setError(QObject::tr(failure));
    // Returns true only when no check failed; the error label is cleared first, so a passing run
    // leaves it empty.
    return failure == nullptr;
}

void KsRegisterPage::slotClickedNextButton(bool)
{
    if (checkInputValid())
        emit sigGotoDoReg(m_phoneEdit->text(), m_codeEdit->text(), m_passwordEdit->text(), 1);
}

void KsRegisterPage::slotDoReg(int result, QString message, QString mobile)
{
    Q_UNUSED(mobile)
    if (result != 0)
        emit sigGoToNoGeneralTips(QObject::tr("ID_DOREG_OK"), QStringLiteral("reg"));
    else
        setError(registrationError(message));
}

void KsRegisterPage::slotHttpNetError(bool ok, QString message)
{
    Q_UNUSED(ok)
    setError(message);
    stopCountdowns();
}

void KsRegisterPage::stopCountdowns()
{
    // The send button is reset only when stop() returns true. In both branches it is left
    // disabled, so the next phone edit decides whether it comes back.
    if (m_smsCountdown->stop()) {
        m_sendCodeButton->setEnabled(false);
        m_sendCodeButton->setText(QObject::tr("ID_SEND_CODE"));
    }
    if (m_voiceCountdown->stop()) {
        showVoiceIdle();
        m_sendCodeButton->setEnabled(false);
    }
}

void KsRegisterPage::clearInputs()
{
    // Clearing the phone edit emits textChanged, which runs sltLinePhoneTextChanged again for the
    // empty text; each edit also gets back its translated placeholder.
    const std::pair<KsLineEdit *, const char *> edits[]
        = { { m_codeEdit, "ID_INPUT_VERCODE" }, { m_phoneEdit, "ID_PHONE" },
              { m_confirmEdit, "ID_PASSWORD_CONFIRMTIP" }, { m_passwordEdit, "ID_PASSWORD_TIP" } };
    for (const auto &edit : edits) {
        edit.first->clear();
        edit.first->setPlaceholderText(QObject::tr(edit.second));
    }
}

void KsRegisterPage::sltCodeTextChanged(QString)
{
    setError(QString());
}

void KsRegisterPage::sltLinePwdTextChanged(QString)
{
    setError(QString());
    m_capsLockNotice.hide();
}

void KsRegisterPage::sltLinePwdConfirmTextChanged(QString text)
{
    // The confirmation edit shares the password edit's reaction: clear the error and hide the
    // caps-lock notice.
    sltLinePwdTextChanged(text);
}

void KsRegisterPage::slotClickedLoginNow(bool)
{
    setError(QString());
    emit sigGoToLoginPage();
}

void KsRegisterPage::slotClickedOpenAgreement(bool)
{
    emit sigOpenAgreement();
}

void KsRegisterPage::slotCapsLockState(bool state)
{
    m_capsLockNotice.showState(state, sender());
}

void KsRegisterPage::sltSetToastPos(QString type)
{
    // The type text is compared with the translated password hint, so any other text places the
    // notice beside the confirmation row. A null row leaves the notice where it is.
    QWidget *row = type == QObject::tr("ID_PASSWORD_TIP") ? m_passwordRow : m_confirmRow;
    if (row)
        m_capsLockNotice.placeBeside(row->y());
}

void KsRegisterPage::sltPosChanged(int dx, int dy)
{
    // dx and dy are applied as a shift from the notice's current place, not as a new position.
    m_capsLockNotice.moveBy(dx, dy);
}
