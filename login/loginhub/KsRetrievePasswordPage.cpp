/*
 * Builds the forgotten-password step that collects a mobile number and a code, turns user actions
 * into signals for the dialog and takes the answers back in its slots. initWidget must run before
 * anything touches the widgets, since buildBody creates every edit, button and label. Two
 * count-downs pace the buttons: the SMS one keeps the send button disabled until it runs out and
 * then reveals the voice row, and the voice one disables both buttons while it runs. Each press of
 * the next button queues the number and code it sent, and each check answer takes the oldest entry
 * off that queue; resets and network errors empty it.
 */
#include "KsRetrievePasswordPage.h"

#include "KsCodeCountdown.h"
#include "KsLineEdit.h"
#include "KsLoginPageSheets.h"
#include "KsLoginUtils.h"
#include "KsLoginWidgetStyle.h"
#include "KsRetrieveStepPictures.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using namespace KsLoginPageSheets;
using KsLoginWidgetStyle::px;

namespace {

// A server message matches only when it equals the translated text of one of the keys exactly; any
// other wording falls through to the caller's default.
bool equalsTextOf(const QString &message, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        if (message == QObject::tr(key))
            return true;
    }
    return false;
}

} // namespace

KsRetrievePasswordPage::KsRetrievePasswordPage(double scale, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
    , m_dialog(parent)
    , m_smsCountdown(new KsCodeCountdown(this))
    , m_voiceCountdown(new KsCodeCountdown(this))
{
    // Both count-downs are children of the page and report each step through timeout, which the
    // two slots turn into button text.
    connect(m_smsCountdown, SIGNAL(timeout()), this, SLOT(slotTimemark()));
    connect(m_voiceCountdown, SIGNAL(timeout()), this, SLOT(slotTimeVoiceCode()));
}

KsRetrievePasswordPage::~KsRetrievePasswordPage() = default;

QString KsRetrievePasswordPage::setting(const char *key) const
{
    return m_settings.value(QString::fromLatin1(key)).toString();
}

void KsRetrievePasswordPage::initWidget(const QMap<QString, QVariant> &settings)
{
    m_settings = settings;
    // The step-one image path is rewritten before buildBody, because stepOnePicture reads this
    // setting while the step rows are built.
    m_settings[QStringLiteral("retrievePassword_one_image")]
        = KsLoginWidgetStyle::stripFileScheme(setting("retrievePassword_one_image"));
    buildBody();
}

QString KsRetrievePasswordPage::stepOnePicture() const
{
    return KsRetrieveStepPictures::currentStepOne(setting("styleID"), setting("retrievePassword_one_image"));
}

KsLineEdit *KsRetrievePasswordPage::createEdit(const QString &hint, const QString &name, QWidget *parent)
{
    auto *edit = new KsLineEdit(m_scale, hint, parent);
    edit->setObjectName(QStringLiteral("lineEdit"));
    edit->setAccessibleName(name);
    edit->setFixedSize(px(314, m_scale), px(40, m_scale));
    // Every edit gets the same size and sheet; the code edit is narrowed afterwards to leave room
    // for the send button.
    edit->setStyleSheet(lineEditSheet(m_scale, setting("hoverColor"), setting("pressColor")));
    return edit;
}

void KsRetrievePasswordPage::buildBody()
{
    auto *bodyWidget = new QWidget(this);
    bodyWidget->setFixedSize(px(500, m_scale), px(472, m_scale));
    bodyWidget->setStyleSheet(QStringLiteral("QWidget{background-color:#ffffff;border-radius:0px;}"));
    bodyWidget->move(0, 0);
    auto *body = new QVBoxLayout(bodyWidget);
    body->setContentsMargins(0, 0, 0, 0);
    body->setAlignment(Qt::AlignCenter);

    auto *title = new QLabel(QObject::tr("ID_FIND_PASSWORD"), bodyWidget);
    title->setStyleSheet(labelSheet(m_scale, 20, setting("color")));
    title->setFixedWidth(px(500, m_scale));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    body->addWidget(title);
    body->addSpacing(px(20, m_scale));
    addStepRows(body);
    body->addSpacing(0);
    addInputRows(body);
    addErrorAndVoiceRows(body);
    body->addStretch();
    addLinkRows(body);
    body->addSpacing(px(40, m_scale));
    bodyWidget->show();
}

void KsRetrievePasswordPage::addStepRows(QBoxLayout *body)
{
    KsRetrieveStepPictures::addRows(body, m_scale, stepOnePicture(), KsRetrieveStepPictures::stepTwoToCome());
}

void KsRetrievePasswordPage::addInputRows(QBoxLayout *body)
{
    QWidget *parent = body->parentWidget();
    QBoxLayout *phoneRow = addRow(body, m_scale, 500, 40);
    m_phoneEdit = createEdit(QObject::tr("ID_PHONE"), QStringLiteral("phone"), parent);
    // At most 11 characters, and the validator lets only digits in.
    m_phoneEdit->setMaxLength(11);
    m_phoneEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]+$")), m_phoneEdit));
    connect(m_phoneEdit, SIGNAL(textChanged(QString)), this, SLOT(sltLinePhoneTextChanged(QString)));
    phoneRow->addSpacing(px(92, m_scale));
    phoneRow->addWidget(m_phoneEdit);
    phoneRow->addSpacing(px(92, m_scale));
    body->addSpacing(px(20, m_scale));

    QBoxLayout *codeRow = addRow(body, m_scale, 500, 40);
    m_codeEdit = createEdit(QObject::tr("ID_INPUT_VERCODE"), QStringLiteral("code"), parent);
    // 208 for the code, 12 of spacing and 90 for the button make 310 unscaled, close to the 314 of
    // the phone edit above, so both rows line up between the 92 margins.
    m_codeEdit->setFixedSize(px(208, m_scale), px(40, m_scale));
    connect(m_codeEdit, SIGNAL(textChanged(QString)), this, SLOT(sltCodeTextChanged(QString)));
    m_sendCodeButton = new QPushButton(QObject::tr("ID_SEND_CODE"), parent);
    m_sendCodeButton->setObjectName(QStringLiteral("sendCodeBtn"));
    m_sendCodeButton->setFixedSize(px(90, m_scale), px(40, m_scale));
    m_sendCodeButton->setStyleSheet(
        sendCodeSheet(m_scale, setting("color"), setting("hoverColor"), setting("pressColor")));
    // The send button stays disabled until the phone number is accepted, locally or by the format
    // check.
    m_sendCodeButton->setEnabled(false);
    connect(m_sendCodeButton, SIGNAL(clicked(bool)), this, SLOT(slotClickedSendCode(bool)));
    codeRow->addSpacing(px(92, m_scale));
    codeRow->addWidget(m_codeEdit);
    codeRow->addSpacing(px(12, m_scale));
    codeRow->addWidget(m_sendCodeButton);
    codeRow->addSpacing(px(92, m_scale));
    body->addSpacing(px(5, m_scale));
}

QPushButton *KsRetrievePasswordPage::createTextButton(const QString &text, double fontSize, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setStyleSheet(
        textButtonSheet(m_scale, fontSize, setting("color"), setting("hoverColor"), setting("pressColor")));
    button->setFixedHeight(px(40, m_scale));
    return button;
}

void KsRetrievePasswordPage::addErrorAndVoiceRows(QBoxLayout *body)
{
    QWidget *parent = body->parentWidget();
    QWidget *errorRowWidget = nullptr;
    QBoxLayout *errorRow = addRow(body, m_scale, 500, 32, &errorRowWidget);
    errorRowWidget->setStyleSheet(errorRowSheet(m_scale));
    m_errorLabel = new QLabel(errorRowWidget);
    m_errorLabel->setObjectName(QStringLiteral("errorLabel"));
    // Server messages are shown as they come: never as rich text.
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setStyleSheet(labelSheet(m_scale, 14, QStringLiteral("#FF4141")));
    m_errorLabel->setFixedSize(px(500, m_scale), px(32, m_scale));
    m_errorLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_errorLabel->setWordWrap(true);
    errorRow->addSpacing(px(92, m_scale));
    errorRow->addWidget(m_errorLabel);
    errorRow->addStretch();
    // The voice row reaches up over the lower part of the error row.
    body->addSpacing(-px(20, m_scale));

    QBoxLayout *voiceRow = addRow(body, m_scale, 500, 40);
    m_voiceHintLabel = new QLabel(QObject::tr("ID_MESSAGE_ERROR"), parent);
    m_voiceHintLabel->setObjectName(QStringLiteral("voiceHintLabel"));
    m_voiceHintLabel->setStyleSheet(labelSheet(m_scale, 12, QStringLiteral("#465240")));
    m_voiceHintLabel->setFixedHeight(px(40, m_scale));
    m_voiceHintLabel->setAlignment(Qt::AlignCenter);
    // The voice hint and button stay hidden until the first SMS count-down runs out; nothing hides
    // them again.
    m_voiceHintLabel->hide();
    m_voiceCodeButton = createTextButton(QObject::tr("ID_SPEECH_CODE"), 12, parent);
    m_voiceCodeButton->setObjectName(QStringLiteral("voiceCodeBtn"));
    m_voiceCodeButton->hide();
    connect(m_voiceCodeButton, SIGNAL(clicked(bool)), this, SLOT(slotClickedSpeechCode(bool)));
    voiceRow->addStretch();
    voiceRow->addWidget(m_voiceHintLabel);
    voiceRow->addSpacing(0);
    voiceRow->addWidget(m_voiceCodeButton);
    voiceRow->addSpacing(px(92, m_scale));
}

void KsRetrievePasswordPage::addLinkRows(QBoxLayout *body)
{
    QWidget *parent = body->parentWidget();
    QBoxLayout *nextRow = addRow(body, m_scale, 500, 0);
    auto *nextButton = new QPushButton(QObject::tr("ID_NEXT_STEP"), parent);
    nextButton->setObjectName(QStringLiteral("nextBtn"));
    nextButton->setFixedSize(px(314, m_scale), px(40, m_scale));
    nextButton->setStyleSheet(mainButtonSheet(m_scale, setting("color"), setting("hoverColor"), setting("pressColor")));
    connect(nextButton, SIGNAL(clicked(bool)), this, SLOT(slotClickedNextButton(bool)));
    nextRow->addSpacing(px(92, m_scale));
    nextRow->addWidget(nextButton);
    nextRow->addSpacing(px(92, m_scale));

    QBoxLayout *loginRow = addRow(body, m_scale, 500, 0);
    auto *remember = new QLabel(QObject::tr("ID_REMEMBER_PASSWORD"), parent);
    remember->setStyleSheet(labelSheet(m_scale, 14, QStringLiteral("#465240")));
    remember->setFixedHeight(px(40, m_scale));
    remember->setAlignment(Qt::AlignCenter);
    QPushButton *loginNow = createTextButton(QObject::tr("ID_LOGIN_NOW"), 14, parent);
    loginNow->setObjectName(QStringLiteral("loginNowBtn"));
    loginNow->setCursor(Qt::PointingHandCursor);
    loginNow->setFocusPolicy(Qt::NoFocus);
    connect(loginNow, SIGNAL(clicked(bool)), this, SLOT(slotClickedLoginNow(bool)));
    loginRow->addStretch();
    loginRow->addWidget(remember);
    loginRow->addSpacing(0);
    loginRow->addWidget(loginNow);
    loginRow->addStretch();
}

void KsRetrievePasswordPage::resetPage()
{
    // Before initWidget no widgets exist, so a reset then does nothing.
    if (!m_phoneEdit)
        return; // never built
    clearInputs();
    stopCountdowns();
    // Dropping the queued checks makes later answers to them find an empty queue and be ignored.
    m_checksOut.clear();
}

void KsRetrievePasswordPage::setError(const QString &text)
{
    if (m_errorLabel)
        m_errorLabel->setText(text);
}

QString KsRetrievePasswordPage::languageOr(const QString &message, const QString &mapped) const
{
    // With the zh_CN language the server's message is shown as it came; with any other language
    // the mapped translated text is shown instead.
    return setting("language") == QLatin1String("zh_CN") ? message : mapped;
}

void KsRetrievePasswordPage::sltLinePhoneTextChanged(QString text)
{
    setError(QString());
    // A number that passes the local check enables sending at once; any other text is handed to
    // the format-check API, whose answer decides in slotCheckMobileFormatReturn.
    if (isValidMobileNumber(text))
        m_sendCodeButton->setEnabled(true);
    else
        emit sigCheckMobileFormatByApi(text);
}

void KsRetrievePasswordPage::slotCheckMobileFormatReturn(bool flag, QString mobile, QString message)
{
    Q_UNUSED(message)
    // Answers for texts typed before the current one are stale.
    if (m_phoneEdit && mobile == m_phoneEdit->text())
        m_sendCodeButton->setEnabled(flag);
}

void KsRetrievePasswordPage::slotClickedSendCode(bool)
{
    const QString phone = m_phoneEdit->text();
    setError(QString());
    // The button is disabled before the request goes out, so a second press can't send twice while
    // the count-down runs.
    m_sendCodeButton->setEnabled(false);
    m_smsCountdown->start();
    // "find" tells the code request it is for a password retrieval.
    emit sglSendCheckCode(phone, true, QStringLiteral("find"));
}

void KsRetrievePasswordPage::slotTimemark()
{
    const int seconds = m_smsCountdown->tick();
    // While seconds remain the button shows the count; at zero it is usable again and the voice
    // row appears.
    if (seconds > 0) {
        m_sendCodeButton->setText(KsCodeCountdown::text(seconds));
        return;
    }
    m_sendCodeButton->setEnabled(true);
    m_sendCodeButton->setText(QObject::tr("ID_SEND_CODE"));
    m_voiceHintLabel->setVisible(true);
    m_voiceCodeButton->setVisible(true);
}

void KsRetrievePasswordPage::slotCheckCode(int result, QString message)
{
    // Only result 0 is handled as a failed send; any other result leaves the count-down running.
    if (result != 0)
        return;
    QString mapped = QObject::tr("ID_VERIFICATION_FAILURE");
    // Example: a message equal to the translated ID_TOOMANY shows ID_OPERATION_TOOMANY outside
    // zh_CN; one equal to ID_USER_UN_EXIST shows ID_UNREG; any other shows
    // ID_VERIFICATION_FAILURE.
    if (equalsTextOf(message, { "ID_SENDINFO_TOOMANY", "ID_TOOMANY" }))
        mapped = QObject::tr("ID_OPERATION_TOOMANY");
    else if (equalsTextOf(message, { "ID_PHONE_UN_EXIST", "ID_USER_UN_EXIST" }))
        mapped = QObject::tr("ID_UNREG");
    setError(languageOr(message, mapped));
    // A failed send ends the wait at once so the user can ask again.
    m_smsCountdown->stop();
    m_sendCodeButton->setEnabled(true);
    m_sendCodeButton->setText(QObject::tr("ID_SEND_CODE"));
}

void KsRetrievePasswordPage::slotClickedSpeechCode(bool)
{
    const QString phone = m_phoneEdit->text();
    setError(QString());
    // The voice request goes out with an empty uid; only the number identifies the account here.
    emit sigSendVoiceCode(phone, QString());
    m_voiceHintLabel->setText(QObject::tr("ID_SPEECH_CODE_TIP"));
    m_voiceCodeButton->setText(QString());
    m_voiceCountdown->start();
    // Both buttons stay disabled while the voice count-down runs, so SMS and voice requests can't
    // overlap.
    m_voiceCodeButton->setEnabled(false);
    m_sendCodeButton->setEnabled(false);
}

void KsRetrievePasswordPage::showVoiceIdle()
{
    // The hint gets a trailing space, unlike its first text set in addErrorAndVoiceRows.
    m_voiceHintLabel->setText(QObject::tr("ID_MESSAGE_ERROR") + QLatin1Char(' '));
    m_voiceCodeButton->setText(QObject::tr("ID_SPEECH_CODE"));
    m_voiceCodeButton->setEnabled(true);
    m_sendCodeButton->setEnabled(true);
}

void KsRetrievePasswordPage::slotTimeVoiceCode()
{
    const int seconds = m_voiceCountdown->tick();
    if (seconds > 0)
        m_voiceCodeButton->setText(KsCodeCountdown::text(seconds));
    else
        showVoiceIdle();
}

void KsRetrievePasswordPage::slotGetSendVoiceCode(bool ok, QString message)
{
    // A successful voice request changes nothing; the count-down keeps running until it ends.
    if (ok)
        return;
    m_voiceCountdown->stop();
    showVoiceIdle();
    setError(languageOr(message, QObject::tr("ID_VERIFICATION_FAILURE")));
}

bool KsRetrievePasswordPage::checkInputValid()
{
    setError(QString());
    const char *failure = nullptr;
    // The phone is checked first, so with both fields empty only the ID_INPUT_USERNAME error
    // shows.
    if (m_phoneEdit->text().isEmpty())
        failure = "ID_INPUT_USERNAME";
    else if (m_codeEdit->text().isEmpty())
        failure = "ID_INPUT_CODE";
    if (failure)
        setError(QObject::tr(failure));
    return failure == nullptr;
}

void KsRetrievePasswordPage::slotClickedNextButton(bool)
{
    if (!checkInputValid())
        return;
    // The pair is queued before the emit, so an answer delivered during the emit through a direct
    // connection already finds its entry.
    m_checksOut.enqueue({ m_phoneEdit->text(), m_codeEdit->text() });
    emit sigCheckMobileOrEmailCode(m_phoneEdit->text(), m_codeEdit->text());
}

void KsRetrievePasswordPage::slotCheckMobileOrEmailCode(bool ok, QString message)
{
    // An answer with no check of ours out (one sent before a reset, or someone else's) hands
    // nothing on.
    if (m_checksOut.isEmpty())
        return;
    // Answers are paired with checks in the order the checks were sent. Example: checks for A then
    // B, and the first answer is taken to be A's.
    const QPair<QString, QString> checked = m_checksOut.dequeue();
    if (ok) {
        // The number and code handed on are those the service checked, even if the fields changed
        // since.
        emit sigResetPwd(checked.first, checked.second);
        emit sigGoToRetrievePasswordConfirmPage();
        return;
    }
    // Only ID_CODE_ERROR_L keeps its own text outside zh_CN; any other failure is shown as
    // ID_VERIFICATION_FAILURE.
    const QString mapped = equalsTextOf(message, { "ID_CODE_ERROR_L" }) ? QObject::tr("ID_CODE_ERROR_L")
                                                                        : QObject::tr("ID_VERIFICATION_FAILURE");
    setError(languageOr(message, mapped));
}

void KsRetrievePasswordPage::slotHttpNetError(bool ok, QString message)
{
    Q_UNUSED(ok)
    setError(message);
    stopCountdowns();
    // The failed request may be a check that will never be answered.
    m_checksOut.clear();
}

void KsRetrievePasswordPage::stopCountdowns()
{
    // Each button is restored only when stop() reports true, so a count-down that was not running
    // leaves its button as it is.
    if (m_smsCountdown->stop()) {
        m_sendCodeButton->setEnabled(true);
        m_sendCodeButton->setText(QObject::tr("ID_SEND_CODE"));
    }
    if (m_voiceCountdown->stop())
        showVoiceIdle();
}

void KsRetrievePasswordPage::clearInputs()
{
    m_codeEdit->clear();
    // The hints are set again after clearing, so both edits show them on a blank page.
    m_codeEdit->setPlaceholderText(QObject::tr("ID_INPUT_VERCODE"));
    m_phoneEdit->clear();
    m_phoneEdit->setPlaceholderText(QObject::tr("ID_PHONE"));
}

void KsRetrievePasswordPage::sltCodeTextChanged(QString)
{
    setError(QString());
}

void KsRetrievePasswordPage::slotClickedLoginNow(bool)
{
    setError(QString());
    // The error is cleared first, so the page shows none when the dialog returns to it.
    emit sigGoToLoginPage();
}
