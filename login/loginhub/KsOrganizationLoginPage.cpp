/*
 * Runs the organisation sign-in panel in one of two modes on one page. Inner mode is a form that
 * picks an organisation from a list the dialog supplies and takes an account and password. Outer
 * mode shows a picture and a text for a delay, then hands over to another organisation login. Each
 * mode's content widget is built on first use and reused, and showContent keeps at most one of
 * them visible. The form talks to the dialog only through signals and learns outcomes through
 * sltReturnOrganizationInfo, slotLoginResult and slotHttpNetError, which re-enable the login
 * button it disables while waiting.
 */
#include "KsOrganizationLoginPage.h"

#include "KsComboBox.h"
#include "KsLineEdit.h"
#include "KsLoginPageSheets.h"
#include "KsLoginTimings.h"
#include "KsLoginWidgetStyle.h"
#include "KsOrganizationPictures.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QJsonObject>
#include <QLabel>
#include <QListView>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

using namespace KsLoginPageSheets;
using KsLoginWidgetStyle::decimal;
using KsLoginWidgetStyle::px;

namespace {

const char kComboName[] = "organizationComboBox";

QString comboScrollBarSheet(double scale)
{
    // %2 sets both the handle width and its corner radius; at scale 1.5 the values are 12, 6 and
    // 90.
    return QStringLiteral(
        "QScrollBar:vertical{width:%1px;padding:0px;background:transparent;border:none;}"
        "QScrollBar::handle:vertical{width:%2px;border-radius:%2px;min-height:%3px;background:rgba(0,0,0,0.12);}"
        "QScrollBar::handle:vertical:hover{background:rgba(0,0,0,0.2);}"
        "QScrollBar::handle:vertical:pressed{background:rgba(0,0,0,0.3);}"
        "QScrollBar::add-line:vertical,QScrollBar::sub-line:vertical{height:0px;border:none;background:none;}"
        "QScrollBar::add-page:vertical,QScrollBar::sub-page:vertical{background:transparent;}")
        .arg(decimal(8, scale), decimal(4, scale), decimal(60, scale));
}

} // namespace

KsOrganizationLoginPage::KsOrganizationLoginPage(double scale, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
    , m_dialog(parent)
    , m_redirectTimer(new QTimer(this))
{
    setObjectName(QStringLiteral("KsOrganizationLoginPage"));
    // One pending hand-over at most: a new showing restarts it instead of adding another.
    m_redirectTimer->setSingleShot(true);
    // When the delay ends, slotGotoOutOrganizationLogin decides whether the hand-over still
    // applies.
    connect(m_redirectTimer, SIGNAL(timeout()), this, SLOT(slotGotoOutOrganizationLogin()));
}

KsOrganizationLoginPage::~KsOrganizationLoginPage() = default;

QString KsOrganizationLoginPage::setting(const char *key) const
{
    return m_settings.value(QString::fromLatin1(key)).toString();
}

void KsOrganizationLoginPage::readSettings(const QMap<QString, QVariant> &settings)
{
    m_settings = settings;
    // The language is cached for refusalText, which decides from it whether server messages are
    // shown as they come.
    m_language = setting("language");
}

void KsOrganizationLoginPage::initInnerOrganizationWidget(const QMap<QString, QVariant> &settings)
{
    // A repeat showing keeps the typed texts and the settings from the first build; it only clears
    // the error and re-enables the button. The list is asked for again only if no earlier answer
    // filled it.
    if (m_innerContent) {
        setError(QString());
        m_loginButton->setEnabled(true);
        showContent(m_innerContent);
        if (m_organizationCombo->count() == 0)
            emit sigQueryOrganization();
        return;
    }
    // Settings must be read before building, because the edits and buttons take their colours from
    // them.
    readSettings(settings);
    buildInner();
    showContent(m_innerContent);
    emit sigQueryOrganization();
}

void KsOrganizationLoginPage::initOutOrganizationWidget(const QMap<QString, QVariant> &settings)
{
    // Outer mode reads the settings on every showing. Calling start on a running single-shot timer
    // restarts the wait.
    readSettings(settings);
    if (!m_outerContent)
        buildOuter();
    showContent(m_outerContent);
    m_redirectTimer->start(KsLoginTimings::orgRedirectDelayMs());
}

void KsOrganizationLoginPage::showContent(QWidget *content)
{
    // Either pointer may still be null when only one mode has been built; null entries are
    // skipped.
    for (QWidget *each : { m_innerContent, m_outerContent }) {
        if (each)
            each->setVisible(each == content);
    }
}

QWidget *KsOrganizationLoginPage::createContent(const QString &sheet)
{
    auto *content = new QWidget(this);
    // Both modes use the same 500-by-472 area at the page's origin, so the one that is shown
    // covers the same place.
    content->setFixedSize(px(500, m_scale), px(472, m_scale));
    content->setStyleSheet(sheet);
    content->move(0, 0);
    return content;
}

// ---- Inner mode: organisation, account and password ---------------------------------------

void KsOrganizationLoginPage::buildInner()
{
    m_innerContent = createContent(QStringLiteral("QWidget{background-color: #ffffff; border-radius: 0px;}"));
    auto *body = new QVBoxLayout(m_innerContent);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->setAlignment(Qt::AlignCenter);
    body->addSpacing(px(50, m_scale));
    addComboRow(body);
    body->addSpacing(px(20, m_scale));
    addInputRows(body);
    body->addSpacing(px(5, m_scale));
    addErrorRow(body);
    body->addStretch();
    addButtonRows(body);
    body->addSpacing(px(50, m_scale));

    // The notice is created after the password edit exists, with the dialog as its anchor.
    m_capsLockNotice.create(m_scale, m_dialog, this);

    // Enter and Return anywhere in the window act as the login button, only while this form shows.
    for (int key : { int(Qt::Key_Enter), int(Qt::Key_Return) }) {
        // The shortcuts connect to m_loginButton, so they have to be made after addButtonRows has
        // created it. Because the shortcuts belong to m_innerContent, they stop working while
        // outer mode hides it.
        auto *shortcut = new QShortcut(QKeySequence(key), m_innerContent);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, m_loginButton, &QPushButton::click);
    }
}

void KsOrganizationLoginPage::addComboRow(QBoxLayout *body)
{
    QBoxLayout *row = addRow(body, m_scale, 500, 40);
    m_organizationCombo = new KsComboBox(m_scale, QObject::tr("ID_GOVEMENT_LOGIN"), m_innerContent);
    m_organizationCombo->setObjectName(QString::fromLatin1(kComboName));
    m_organizationCombo->setFixedSize(px(314, m_scale), px(40, m_scale));
    // The popup shows four organisations at a time and scrolls for more.
    m_organizationCombo->setMaxVisibleItems(4);
    styleComboPopup();
    connect(m_organizationCombo, SIGNAL(sigMouseClick(QString)), this, SLOT(sltMouseClick(QString)));
    row->addStretch();
    row->addWidget(m_organizationCombo);
    row->addStretch();
}

void KsOrganizationLoginPage::styleComboPopup()
{
    // The combo takes a new list view, and the popup window is looked up from that view so the
    // flags land on the window that is actually shown.
    auto *view = new QListView(m_organizationCombo);
    m_organizationCombo->setView(view);
    QWidget *popup = view->window();
    popup->setWindowFlags(popup->windowFlags() | Qt::NoDropShadowWindowHint);
    popup->setFocusPolicy(Qt::NoFocus);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    view->verticalScrollBar()->setStyleSheet(comboScrollBarSheet(m_scale));
}

KsLineEdit *KsOrganizationLoginPage::createEdit(const QString &hint, QWidget *parent)
{
    auto *edit = new KsLineEdit(m_scale, hint, parent);
    edit->setObjectName(QStringLiteral("lineEdit"));
    edit->setFixedSize(px(314, m_scale), px(40, m_scale));
    edit->setStyleSheet(lineEditSheet(m_scale, setting("hoverColor"), setting("pressColor")));
    return edit;
}

void KsOrganizationLoginPage::addInputRows(QBoxLayout *body)
{
    QBoxLayout *accountRow = addRow(body, m_scale, 500, 40);
    m_accountEdit = createEdit(QObject::tr("ID_PHONE_EMAIL"), m_innerContent);
    m_accountEdit->setAccessibleName(QStringLiteral("account"));
    // Typing an account goes to sltLinePhoneTextChanged, which also empties the password.
    connect(m_accountEdit, SIGNAL(textChanged(QString)), this, SLOT(sltLinePhoneTextChanged(QString)));
    accountRow->addStretch();
    accountRow->addWidget(m_accountEdit);
    accountRow->addStretch();
    body->addSpacing(px(20, m_scale));

    // The password row's widget is recorded so the caps-lock bubble can be placed level with it.
    QBoxLayout *passwordRow = addRow(body, m_scale, 500, 40, &m_passwordRow);
    m_passwordEdit = createEdit(QObject::tr("ID_PASSWORD"), m_innerContent);
    m_passwordEdit->setAccessibleName(QStringLiteral("password"));
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    connect(m_passwordEdit, SIGNAL(textChanged(QString)), this, SLOT(sltLinePwdTextChanged(QString)));
    // The caps-lock, position and editing-finished signals keep the bubble in step with this
    // edit's state.
    connect(m_passwordEdit, SIGNAL(sigCapsLockState(bool)), this, SLOT(slotCapsLockState(bool)));
    connect(m_passwordEdit, SIGNAL(sigSetToastPos(QString)), this, SLOT(sltSetToastPos(QString)));
    connect(m_passwordEdit, SIGNAL(editingFinished()), this, SLOT(sltEditingFinished()));
    passwordRow->addStretch();
    passwordRow->addWidget(m_passwordEdit);
    passwordRow->addStretch();
}

void KsOrganizationLoginPage::addErrorRow(QBoxLayout *body)
{
    QWidget *rowWidget = nullptr;
    QBoxLayout *row = addRow(body, m_scale, 500, 32, &rowWidget);
    rowWidget->setStyleSheet(errorRowSheet(m_scale));
    m_errorLabel = new QLabel(rowWidget);
    m_errorLabel->setObjectName(QStringLiteral("errorLabel"));
    // Server messages are shown as they come, never as markup.
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setStyleSheet(QStringLiteral("QLabel{border:0px;background-color:#ffffff;font-family:Microsoft YaHei;"
                                               "font-size:%1px;color:#FF4141;}")
                                    .arg(decimal(14, m_scale)));
    m_errorLabel->setFixedSize(px(500, m_scale), px(32, m_scale));
    m_errorLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_errorLabel->setWordWrap(true);
    // The 92-pixel indent is close to the 93-pixel offset of a centred 314-pixel input in a
    // 500-pixel row, so the message lines up under the edits.
    row->addSpacing(px(92, m_scale));
    row->addWidget(m_errorLabel);
}

void KsOrganizationLoginPage::addButtonRows(QBoxLayout *body)
{
    // A row height of 0 is passed for both button rows, unlike the 40 and 32 used for the input
    // and error rows.
    QBoxLayout *loginRow = addRow(body, m_scale, 500, 0);
    m_loginButton = new QPushButton(QObject::tr("ID_USER_LOGIN"), m_innerContent);
    m_loginButton->setObjectName(QStringLiteral("nextBtn"));
    m_loginButton->setFixedSize(px(314, m_scale), px(40, m_scale));
    m_loginButton->setStyleSheet(
        mainButtonSheet(m_scale, setting("color"), setting("hoverColor"), setting("pressColor")));
    connect(m_loginButton, SIGNAL(clicked(bool)), this, SLOT(slotClickedLoginButton(bool)));
    loginRow->addSpacing(px(92, m_scale));
    loginRow->addWidget(m_loginButton);
    loginRow->addSpacing(px(92, m_scale));
    body->addSpacing(px(20, m_scale));

    QBoxLayout *directRow = addRow(body, m_scale, 500, 0);
    auto *direct = new QPushButton(QObject::tr("ID_USE_DIRECT"), m_innerContent);
    direct->setObjectName(QStringLiteral("useDirectBtn"));
    direct->setFlat(true);
    direct->setFixedHeight(px(30, m_scale));
    direct->setCursor(Qt::PointingHandCursor);
    direct->setFocusPolicy(Qt::NoFocus);
    direct->setStyleSheet(textButtonSheet(m_scale, 14, setting("color"), setting("hoverColor"), setting("pressColor")));
    connect(direct, SIGNAL(clicked(bool)), this, SLOT(slotClickedBottomUseDirectOperator(bool)));
    // The use-direct link is shown only for one app name. Otherwise it is hidden and its row stays
    // empty, although its click is still connected.
    if (setting("appname") != QLatin1String("Ivantra")) {
        direct->hide();
        return;
    }
    directRow->addSpacing(px(92, m_scale));
    directRow->addStretch();
    directRow->addWidget(direct);
    directRow->addStretch();
    directRow->addSpacing(px(92, m_scale));
}

// ---- Outer mode: the hand-over to the host ------------------------------------------------

void KsOrganizationLoginPage::buildOuter()
{
    m_outerContent = createContent(QStringLiteral("QWidget{background-color:#ffffff;border-radius:0px;}"));
    auto *body = new QVBoxLayout(m_outerContent);
    body->setContentsMargins(0, 0, 0, 0);
    body->setAlignment(Qt::AlignCenter);
    body->addSpacing(px(80, m_scale));

    auto *picture = new QLabel(m_outerContent);
    picture->setObjectName(QStringLiteral("jumpPicture"));
    picture->setFixedSize(px(500, m_scale), px(126, m_scale));
    picture->setAlignment(Qt::AlignCenter);
    picture->setPixmap(
        QPixmap(KsOrganizationPictures::path("jump_to_org.png"))
            .scaled(px(248, m_scale), px(126, m_scale), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    body->addWidget(picture, 0, Qt::AlignCenter);
    body->addSpacing(px(20, m_scale));

    auto *text = new QLabel(QObject::tr("ID_GOTO_GOVEMENT_LOGIN"), m_outerContent);
    text->setObjectName(QStringLiteral("jumpText"));
    text->setFixedSize(px(500, m_scale), px(32, m_scale));
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    text->setStyleSheet(labelSheet(m_scale, 18, QStringLiteral("#666666")));
    body->addWidget(text, 0, Qt::AlignCenter);
    body->addStretch();
    body->addSpacing(px(20, m_scale));
}

void KsOrganizationLoginPage::slotGotoOutOrganizationLogin()
{
    // The user may have gone to another page (or the window away) while the wait ran.
    if (isHidden() || !m_outerContent || m_outerContent->isHidden())
        return;
    // The hand-over is announced before the close request is sent.
    emit sigGovementLogin();
    emit sigCloseWindow(false);
}

// ---- Inputs -------------------------------------------------------------------------------

void KsOrganizationLoginPage::setError(const QString &text)
{
    if (m_errorLabel)
        m_errorLabel->setText(text);
}

void KsOrganizationLoginPage::sltLinePhoneTextChanged(QString text)
{
    // Any account edit sets the remember flag to 0 and empties the password, so a later request
    // always carries a password typed after the last account change.
    m_account = text;
    m_rememberMe = false;
    setError(QString());
    if (m_passwordEdit) {
        m_passwordEdit->clear();
        m_passwordEdit->setPlaceholderText(QObject::tr("ID_PASSWORD"));
    }
}

void KsOrganizationLoginPage::sltLinePwdTextChanged(QString text)
{
    // The caps-lock bubble is hidden on every keystroke in the password edit.
    m_capsLockNotice.hide();
    m_password = text;
    setError(QString());
}

void KsOrganizationLoginPage::slotCapsLockState(bool state)
{
    // sender() tells the notice which edit reported the state.
    m_capsLockNotice.showState(state, sender());
}

void KsOrganizationLoginPage::sltSetToastPos(QString type)
{
    // The type argument is ignored; only the password row's vertical position decides where the
    // bubble goes.
    Q_UNUSED(type)
    if (m_passwordRow)
        m_capsLockNotice.placeBeside(m_passwordRow->y());
}

void KsOrganizationLoginPage::sltEditingFinished()
{
    m_capsLockNotice.hide();
}

// The notice is hidden on every hide of the page, whichever mode was shown.
void KsOrganizationLoginPage::hideEvent(QHideEvent *event)
{
    // The bubble is a window beside the dialog: it must not stay when the page goes.
    m_capsLockNotice.hide();
    QWidget::hideEvent(event);
}

void KsOrganizationLoginPage::sltMouseClick(QString type)
{
    Q_UNUSED(type)
    auto *combo = qobject_cast<KsComboBox *>(sender());
    // A click asks for the list only on this page's own combo and only while it is empty, so a
    // filled list is never fetched again.
    if (combo && combo->objectName() == QLatin1String(kComboName) && combo->count() == 0)
        emit sigQueryOrganization();
}

void KsOrganizationLoginPage::slotClickedBottomUseDirectOperator(bool checked)
{
    Q_UNUSED(checked)
    emit sigUseDirect();
    emit sigCloseWindow(false);
}

void KsOrganizationLoginPage::slotClickedLoginButton(bool checked)
{
    Q_UNUSED(checked)
    if (!m_organizationCombo)
        return;
    // The checks run in the order organisation, account, password, and only the first failure is
    // shown.
    setError(QString());
    const QString organization = m_organizationCombo->currentText();
    if (organization.isEmpty()) {
        setError(QObject::tr("ID_GOVEMENT_SELECT"));
        return;
    }
    if (m_account.isEmpty()) {
        setError(QObject::tr("ID_INPUT_USERNAME"));
        return;
    }
    if (m_password.isEmpty()) {
        setError(QObject::tr("ID_INPUT_PASSWORD"));
        return;
    }
    // The button stays disabled until slotLoginResult or slotHttpNetError enables it again.
    m_loginButton->setEnabled(false);
    // The organisation is sent as the login type stored under its display name, along with a fixed
    // 1 and the remember flag as 1 or 0.
    emit sigQueryOrganizationLogin(
        m_account, m_password, m_organizations.value(organization).toString(), 1, m_rememberMe ? 1 : 0);
}

// ---- Answers of the dialog ----------------------------------------------------------------

void KsOrganizationLoginPage::sltReturnOrganizationInfo(bool flag, QJsonArray infos)
{
    // Only an empty combo is filled, so any later answer is dropped. The flag is ignored, so a
    // failed answer with no entries leaves the combo empty and a later click asks again.
    Q_UNUSED(flag)
    if (!m_organizationCombo || m_organizationCombo->count() > 0)
        return;
    m_organizationCombo->setPlaceholderVisible(false);
    m_organizationCombo->clear();
    m_organizations.clear();
    for (const QJsonValue &each : infos) {
        const QJsonObject organization = each.toObject();
        const QString name = organization.value(QStringLiteral("uloginname")).toString();
        // When two organisations share a display name, the map keeps the later one's type while
        // the combo lists both entries.
        m_organizations.insert(name, organization.value(QStringLiteral("ulogintype")).toString());
        m_organizationCombo->addItem(QIcon(), name);
    }
}

QString KsOrganizationLoginPage::refusalText(const QString &message) const
{
    // For zh_CN the server's message is shown unchanged.
    if (m_language == QLatin1String("zh_CN"))
        return message;
    for (const char *key : { "ID_USERNAME_PASSWORD_ERROR", "ID_USERNAME_PASSWORD_ERROR_TOMANY",
             "ID_USERNAME_NOACTIVATED", "ID_USERNAME_DISABLE" }) {
        // A message equal to one of the four translated texts is shown as that text. Anything else
        // becomes the generic failure text, so an unrecognised server message is never shown in
        // other languages.
        if (message == QObject::tr(key))
            return QObject::tr(key);
    }
    return QObject::tr("ID_USERNAME_LOGINFAILURE");
}

void KsOrganizationLoginPage::slotLoginResult(bool flag, QString message)
{
    if (!m_loginButton)
        return;
    if (!flag) {
        setError(refusalText(message));
        m_loginButton->setEnabled(true);
        return;
    }
    // After success the password is wiped and the account text stays for the next showing.
    m_password.clear();
    m_passwordEdit->clear();
    m_passwordEdit->setPlaceholderText(QObject::tr("ID_PASSWORD"));
    m_loginButton->setEnabled(true);
    emit sigCloseWindow(false);
}

void KsOrganizationLoginPage::slotHttpNetError(bool flag, QString message)
{
    Q_UNUSED(flag)
    if (!m_loginButton)
        return;
    m_loginButton->setEnabled(true);
    // Network errors are shown as received, without the translation step that login refusals go
    // through.
    setError(message);
}
