/*
 * Builds the page where the new password is typed twice, and handles the reply to the reset.
 * initWidget copies the settings, rewrites both step-image paths, builds the white body with its
 * rows and then creates the Caps Lock notice; until it runs no edits exist, and resetPage and
 * setError check for that. The OK button checks the two entries locally and emits sigDoResetPwd
 * with the password. The outcome comes back through slotResetPwd or slotHttpNetError, which write
 * to the error label. Each edit reports its Caps Lock state and a hint string, which place the
 * notice beside the right row.
 */
#include "RetrievePasswordConfirmPage.h"

#include "KsLineEdit.h"
#include "KsLoginPageSheets.h"
#include "KsLoginWidgetStyle.h"
#include "KsRetrieveStepPictures.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace KsLoginPageSheets;
using KsLoginWidgetStyle::px;

RetrievePasswordConfirmPage::RetrievePasswordConfirmPage(double scale, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
    , m_dialog(parent)
{ }

RetrievePasswordConfirmPage::~RetrievePasswordConfirmPage() = default;

// A missing key yields an empty string, so an unset colour or image reaches the style sheets and
// pictures as empty text.
QString RetrievePasswordConfirmPage::setting(const char *key) const
{
    return m_settings.value(QString::fromLatin1(key)).toString();
}

void RetrievePasswordConfirmPage::initWidget(const QMap<QString, QVariant> &settings)
{
    m_settings = settings;
    // Both image entries are rewritten in the stored map before buildBody reads them, so every
    // later setting() call sees the rewritten path.
    for (const char *key : { "retrievePasswordConfirm_one_image", "retrievePasswordConfirm_two_image" })
        m_settings[QString::fromLatin1(key)] = KsLoginWidgetStyle::stripFileScheme(setting(key));
    buildBody();
    m_capsLockNotice.create(m_scale, m_dialog, this);
}

// Both password entries come from here, so they share echo mode, size, style and the two Caps Lock
// connections; the slots tell them apart by sender() and by the hint string the edit reports.
KsLineEdit *RetrievePasswordConfirmPage::createEdit(const QString &hint, const QString &name, QWidget *parent)
{
    auto *edit = new KsLineEdit(m_scale, hint, parent);
    edit->setObjectName(QStringLiteral("lineEdit"));
    edit->setAccessibleName(name);
    edit->setEchoMode(QLineEdit::Password);
    edit->setFixedSize(px(314, m_scale), px(40, m_scale));
    edit->setStyleSheet(lineEditSheet(m_scale, setting("hoverColor"), setting("pressColor")));
    connect(edit, SIGNAL(sigCapsLockState(bool)), this, SLOT(slotCapsLockState(bool)));
    connect(edit, SIGNAL(sigSetToastPos(QString)), this, SLOT(sltSetToastPos(QString)));
    return edit;
}

void RetrievePasswordConfirmPage::buildBody()
{
    auto *bodyWidget = new QWidget(this);
    // The page has no layout of its own: this fixed 500 by 472 body, scaled through px, sits at
    // the page origin and holds everything.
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
    const QString style = setting("styleID");
    // Step one is drawn as finished and step two as current, each from its configured image and
    // the style ID.
    KsRetrieveStepPictures::addRows(body, m_scale,
        KsRetrieveStepPictures::finishedStepOne(style, setting("retrievePasswordConfirm_one_image")),
        KsRetrieveStepPictures::currentStepTwo(style, setting("retrievePasswordConfirm_two_image")));
    body->addSpacing(0);
    addInputRows(body);
    body->addStretch();
    addButtonRows(body);
    body->addSpacing(px(40, m_scale));
    bodyWidget->show();
}

void RetrievePasswordConfirmPage::addInputRows(QBoxLayout *body)
{
    QWidget *parent = body->parentWidget();
    // addRow keeps the row's container in m_passwordRow; sltSetToastPos later reads its y position
    // to place the Caps Lock notice.
    QBoxLayout *passwordRow = addRow(body, m_scale, 500, 40, &m_passwordRow);
    m_passwordEdit = createEdit(QObject::tr("ID_FINDPASSWORD_TIP"), QStringLiteral("password"), parent);
    connect(m_passwordEdit, SIGNAL(textChanged(QString)), this, SLOT(sltLinePwdTextChanged(QString)));
    // 92 + 314 + 92 = 498 units within the 500-unit row, so the edit sits centred with equal
    // margins.
    passwordRow->addSpacing(px(92, m_scale));
    passwordRow->addWidget(m_passwordEdit);
    passwordRow->addSpacing(px(92, m_scale));
    body->addSpacing(px(20, m_scale));

    QBoxLayout *confirmRow = addRow(body, m_scale, 500, 40, &m_confirmRow);
    m_confirmEdit = createEdit(QObject::tr("ID_CONFIRM_PASSWORD"), QStringLiteral("confirmation"), parent);
    connect(m_confirmEdit, SIGNAL(textChanged(QString)), this, SLOT(sltLinePwdConfirmTextChanged(QString)));
    confirmRow->addSpacing(px(92, m_scale));
    confirmRow->addWidget(m_confirmEdit);
    confirmRow->addSpacing(px(92, m_scale));
    body->addSpacing(px(5, m_scale));

    // This row's container comes back through the pointer only to take the error-row style sheet;
    // it is not kept.
    QWidget *errorRowWidget = nullptr;
    QBoxLayout *errorRow = addRow(body, m_scale, 500, 30, &errorRowWidget);
    errorRowWidget->setStyleSheet(errorRowSheet(m_scale));
    m_errorLabel = new QLabel(errorRowWidget);
    m_errorLabel->setObjectName(QStringLiteral("errorLabel"));
    // Server messages are shown as they come: never as rich text.
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setStyleSheet(labelSheet(m_scale, 14, QStringLiteral("#FF4141")));
    m_errorLabel->setFixedSize(px(500, m_scale), px(30, m_scale));
    m_errorLabel->setAlignment(Qt::AlignLeft);
    m_errorLabel->setWordWrap(true);
    errorRow->addSpacing(px(92, m_scale));
    errorRow->addWidget(m_errorLabel);
    errorRow->addStretch();
}

void RetrievePasswordConfirmPage::addButtonRows(QBoxLayout *body)
{
    QWidget *parent = body->parentWidget();
    const QString color = setting("color");
    const QString hover = setting("hoverColor");
    const QString press = setting("pressColor");
    QBoxLayout *confirmRow = addRow(body, m_scale, 500, 0);
    auto *confirm = new QPushButton(QObject::tr("ID_OK"), parent);
    confirm->setObjectName(QStringLiteral("nextBtn"));
    confirm->setFixedSize(px(314, m_scale), px(40, m_scale));
    confirm->setStyleSheet(mainButtonSheet(m_scale, color, hover, press));
    connect(confirm, SIGNAL(clicked(bool)), this, SLOT(slotClickedFinishButton(bool)));
    confirmRow->addSpacing(px(92, m_scale));
    confirmRow->addWidget(confirm);
    confirmRow->addSpacing(px(92, m_scale));

    // With a stretch at each end, the label and the text button stay centred together whatever
    // their text width.
    QBoxLayout *loginRow = addRow(body, m_scale, 500, 0);
    auto *remember = new QLabel(QObject::tr("ID_REMEMBER_PASSWORD"), parent);
    remember->setStyleSheet(labelSheet(m_scale, 14, QStringLiteral("#465240")));
    remember->setFixedHeight(px(40, m_scale));
    remember->setAlignment(Qt::AlignCenter);
    remember->setWordWrap(true);
    auto *loginNow = new QPushButton(QObject::tr("ID_LOGIN_NOW"), parent);
    loginNow->setObjectName(QStringLiteral("loginNowBtn"));
    loginNow->setStyleSheet(textButtonSheet(m_scale, 14, color, hover, press));
    loginNow->setFixedHeight(px(40, m_scale));
    loginNow->setCursor(Qt::PointingHandCursor);
    loginNow->setFocusPolicy(Qt::NoFocus);
    connect(loginNow, SIGNAL(clicked(bool)), this, SLOT(slotClickedLoginNow(bool)));
    loginRow->addStretch();
    loginRow->addWidget(remember);
    loginRow->addSpacing(0);
    loginRow->addWidget(loginNow);
    loginRow->addStretch();
}

void RetrievePasswordConfirmPage::setPageVisible(bool visible)
{
    setVisible(visible);
    if (!visible)
        m_capsLockNotice.hide();
}

void RetrievePasswordConfirmPage::resetPage()
{
    if (!m_passwordEdit)
        return; // never built
    m_confirmEdit->clear();
    m_confirmEdit->setPlaceholderText(QObject::tr("ID_CONFIRM_PASSWORD"));
    m_passwordEdit->clear();
    m_passwordEdit->setPlaceholderText(QObject::tr("ID_FINDPASSWORD_TIP"));
}

void RetrievePasswordConfirmPage::setError(const QString &text)
{
    if (m_errorLabel)
        m_errorLabel->setText(text);
}

// Checks run in a fixed order and only the first failure is shown: empty password, empty
// confirmation, mismatch, then length. For example "abc" typed twice passes the first three and
// fails on length, since 3 is below 6. "abcdef" against "abcdeg" fails as a mismatch. Lengths from
// 6 to 16 UTF-16 units pass.
bool RetrievePasswordConfirmPage::checkInputValid()
{
    setError(QString());
    const QString password = m_passwordEdit->text();
    const QString confirmation = m_confirmEdit->text();
    const char *failure = nullptr;
    if (password.isEmpty())
        failure = "ID_INPUT_YOURPASSWORD";
    else if (confirmation.isEmpty())
        failure = "ID_INPUT_CONFIRM_PASSWORD";
    else if (password != confirmation)
        failure = "ID_PASSWORD_NOTEQUAL";
    else if (password.size() < 6 || password.size() > 16)
        failure = "ID_PASSWORD_LEN";
    // The key is translated only when a check failed; success leaves the label empty.
    setError(failure ? QObject::tr(failure) : QString());
    return failure == nullptr;
}

void RetrievePasswordConfirmPage::slotClickedFinishButton(bool)
{
    if (checkInputValid())
        emit sigDoResetPwd(m_passwordEdit->text());
}

// A non-zero result counts as success and hands over to the tips page with the found-password
// message. On zero the page stays. With language zh_CN the server's message is shown as is.
// Otherwise the message is shown only when it equals the translated registration tip, and a
// generic failure text replaces anything else.
void RetrievePasswordConfirmPage::slotResetPwd(int result, QString message)
{
    if (result != 0) {
        emit sigGoToNoGeneralTips(QObject::tr("ID_PASSWORD_FINDOK"), QStringLiteral("findpassword"));
        return;
    }
    if (setting("language") == QLatin1String("zh_CN"))
        setError(message);
    else if (message == QObject::tr("ID_INPUT_PASSWORD_REG_TIP"))
        setError(QObject::tr("ID_INPUT_PASSWORD_REG_TIP"));
    else
        setError(QObject::tr("ID_OPERATION_FAILED"));
}

void RetrievePasswordConfirmPage::slotHttpNetError(bool ok, QString message)
{
    Q_UNUSED(ok)
    Q_UNUSED(message)
    // This page names the network whatever went wrong, authentication included.
    setError(QObject::tr("ID_NetWork_Connect_Error"));
}

void RetrievePasswordConfirmPage::sltLinePwdTextChanged(QString)
{
    // The last error stays while the user corrects the entries.
    m_capsLockNotice.hide();
}

void RetrievePasswordConfirmPage::sltLinePwdConfirmTextChanged(QString text)
{
    sltLinePwdTextChanged(text);
}

// The error is cleared here because resetPage leaves it, so a later return to this page starts
// without an old message.
void RetrievePasswordConfirmPage::slotClickedLoginNow(bool)
{
    setError(QString());
    emit sigGoToLoginPage();
}

// sender() names the edit whose signal fired; a direct call made outside a connection passes null.
void RetrievePasswordConfirmPage::slotCapsLockState(bool state)
{
    m_capsLockNotice.showState(state, sender());
}

void RetrievePasswordConfirmPage::sltSetToastPos(QString type)
{
    // Only the password hint selects the password row; any other string, including an unknown one,
    // falls to the confirmation row. Rows are null before initWidget, so nothing moves then.
    QWidget *row = type == QObject::tr("ID_FINDPASSWORD_TIP") ? m_passwordRow : m_confirmRow;
    if (row)
        m_capsLockNotice.placeBeside(row->y());
}

// Shifts the notice by the given offset without reading the row positions again.
void RetrievePasswordConfirmPage::sltPosChanged(int dx, int dy)
{
    m_capsLockNotice.moveBy(dx, dy);
}
