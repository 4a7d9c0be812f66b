// Building the account login page: the account view, the quick-login view and their rows.
#include "KsCommonLoginPage.h"

#include "KsLineEdit.h"
#include "KsLoginPageSheets.h"
#include "KsLoginWidgetStyle.h"
#include "KsMaskLabel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegExpValidator>
#include <QShortcut>
#include <QVBoxLayout>

using namespace KsLoginPageSheets;
using KsLoginWidgetStyle::decimal;
using KsLoginWidgetStyle::px;

// The check-box pictures live in this static library: nothing pulls their registration in by itself.
static void registerAccountPictures()
{
    // Q_INIT_RESOURCE cannot be used inside a namespace, which is why this helper sits outside the
    // anonymous namespace below.
    Q_INIT_RESOURCE(login_account);
}

namespace {

const char *const kViewSheet = "QWidget{background-color:#ffffff;border-radius:0px;}";
const char *const kAvatarRowSheet = "QWidget{background-color:#ffffff;border:0px;}";

// The static initialiser calls registerAccountPictures only on the first call, and C++11 makes
// that first run thread-safe. The comma expression exists only to give the static a value; later
// calls just build the path.
QString accountPagePicture(const char *name)
{
    static const bool registered = (registerAccountPictures(), true);
    Q_UNUSED(registered)
    return KsLoginWidgetStyle::imagePath(QString::fromLatin1(name));
}

// The multi-argument arg fills %1 to %5 in one pass, so a colour containing "%" is not substituted
// again. The selectors match only an object named "nextBtn", which addLoginRow gives the login
// button. Hover, pressed and disabled states all draw their border in the hover colour.
QString loginButtonSheet(
    double scale, const QString &color, const QString &hover, const QString &press, const QString &disable)
{
    return QStringLiteral("QPushButton#nextBtn{background-color:%1;color:#ffffff;border:0px;border-radius:2px;"
                          "font-family:Microsoft YaHei;font-size:%5px;}"
                          "QPushButton#nextBtn:hover{background-color:%2;border:2px solid %2;}"
                          "QPushButton#nextBtn:pressed{background-color:%3;border:2px solid %2;}"
                          "QPushButton#nextBtn:disabled{background-color:%4;border:2px solid %2;}")
        .arg(color, hover, press, disable, decimal(16, scale));
}

// This sheet's grey text shows only while the label holds text instead of a picture.
QString avatarSheet(double scale)
{
    return QStringLiteral("QLabel{background-color:transparent;font-family:Microsoft YaHei;font-size:%1px;"
                          "color:#666666;}")
        .arg(decimal(14, scale));
}

} // namespace

QString KsCommonLoginPage::setting(const char *key) const
{
    return m_settings.value(QString::fromLatin1(key)).toString();
}

void KsCommonLoginPage::initWidget(const QMap<QString, QVariant> &settings)
{
    // The settings are stored and read before any build step, because the builders use the
    // colours, style id and app name read here.
    m_settings = settings;
    m_color = setting("color");
    m_hoverColor = setting("hoverColor");
    m_pressColor = setting("pressColor");
    m_disableColor = setting("disableColor");
    m_styleId = setting("styleID");
    m_appName = setting("appname");
    m_language = setting("language");
    // These three pictures are used only when styleID is "5" (see setCheckBoxStyle).
    m_checkedBox = KsLoginWidgetStyle::stripFileScheme(setting("checkedBox"));
    m_checkedBoxHover = KsLoginWidgetStyle::stripFileScheme(setting("checkedBoxHover"));
    m_checkedBoxPress = KsLoginWidgetStyle::stripFileScheme(setting("checkedBoxPress"));
    m_supportAutoLogin = m_settings.value(QStringLiteral("supportAutoLogin")).toBool();

    // Both views are built, then stacked in one vertical layout, and only one is visible at a
    // time, starting with the account view.
    buildAccountView();
    buildQuickView();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_accountView);
    layout->addWidget(m_quickView);
    m_accountView->show();
    m_quickView->hide();
    // The bubble is created last, once the password row it is placed beside exists.
    m_capsLockNotice.create(m_scale, m_dialog, this);
}

QWidget *KsCommonLoginPage::createView()
{
    auto *view = new QWidget(this);
    // Both views share this fixed, scaled size, so switching between them does not resize the
    // page.
    view->setFixedSize(px(500, m_scale), px(472, m_scale));
    view->setStyleSheet(QString::fromLatin1(kViewSheet));
    return view;
}

KsLineEdit *KsCommonLoginPage::createEdit(const QString &hint, const QString &name)
{
    auto *edit = new KsLineEdit(m_scale, hint, this);
    // Both edits share this object name, so one sheet matches both; the accessible name is what
    // tells them apart.
    edit->setObjectName(QStringLiteral("lineEdit"));
    edit->setAccessibleName(name);
    edit->setFixedSize(px(314, m_scale), px(40, m_scale));
    edit->setStyleSheet(lineEditSheet(m_scale, m_hoverColor, m_pressColor));
    return edit;
}

QPushButton *KsCommonLoginPage::createLinkButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    // Link buttons take no focus, so Tab moves between the edits; the quick-login switch turns
    // focus back on.
    button->setStyleSheet(textButtonSheet(m_scale, 14, m_color, m_hoverColor, m_pressColor));
    button->setFixedHeight(px(30, m_scale));
    button->setCursor(Qt::PointingHandCursor);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QLabel *KsCommonLoginPage::createLabel(QWidget *parent, double fontSize, const QString &color)
{
    auto *label = new QLabel(parent);
    // Server messages and other programs' names are shown as they come: never as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(labelSheet(m_scale, fontSize, color));
    label->setWordWrap(true);
    return label;
}

void KsCommonLoginPage::buildAccountView()
{
    // Rows go in top to bottom. addRow puts a 500-wide row into body and returns its horizontal
    // layout, and it also hands back the row widget when asked.
    m_accountView = createView();
    auto *body = new QVBoxLayout(m_accountView);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->setAlignment(Qt::AlignCenter);
    body->addSpacing(px(20, m_scale));
    addAvatarRow(body);
    body->addSpacing(px(20, m_scale));
    addInputRows(body);
    addRememberRow(body);
    addErrorRow(body);
    body->addSpacing(px(24, m_scale));
    addLoginRow(body);
    body->addSpacing(px(6, m_scale));
    addSwitchRow(body);
    body->addSpacing(px(6, m_scale));
    addBottomRow(body);
    body->addSpacing(px(40, m_scale));
}

void KsCommonLoginPage::addAvatarRow(QBoxLayout *body)
{
    QWidget *row = nullptr;
    QBoxLayout *layout = addRow(body, m_scale, 500, 80, &row);
    row->setStyleSheet(QString::fromLatin1(kAvatarRowSheet));
    m_accountAvatar = new KsMaskLabel(row);
    m_accountAvatar->setObjectName(QStringLiteral("accountAvatar"));
    m_accountAvatar->setFixedSize(px(80, m_scale), px(80, m_scale));
    m_accountAvatar->setAlignment(Qt::AlignCenter);
    m_accountAvatar->setStyleSheet(avatarSheet(m_scale));
    // This must follow the avatar label's creation, because setDefaultAvatar draws into it.
    setDefaultAvatar(true);
    // 209 + 80 + 209 = 498 of the row's 500 units, which centres the 80-unit avatar.
    layout->addSpacing(px(209, m_scale));
    layout->addWidget(m_accountAvatar);
    layout->addSpacing(px(209, m_scale));
}

void KsCommonLoginPage::addInputRows(QBoxLayout *body)
{
    QBoxLayout *accountRow = addRow(body, m_scale, 500, 40);
    m_accountEdit = createEdit(QObject::tr("ID_PHONE"), QStringLiteral("account"));
    m_accountEdit->setPlaceholderText(QObject::tr("ID_PHONE"));
    // At most 11 characters, and the validator rejects any keystroke that would put a non-digit
    // into the text.
    m_accountEdit->setMaxLength(11);
    m_accountEdit->setValidator(
        new QRegExpValidator(QRegExp(QStringLiteral("[0-9]+$"), Qt::CaseSensitive, QRegExp::RegExp), m_accountEdit));
    // textChanged fires for code-set text too, which is why the handler compares against the
    // taken-over name before resetting.
    connect(m_accountEdit, SIGNAL(textChanged(QString)), this, SLOT(sltLinePhoneTextChanged(QString)));
    accountRow->addSpacing(px(92, m_scale));
    accountRow->addWidget(m_accountEdit);
    accountRow->addSpacing(px(92, m_scale));
    body->addSpacing(px(20, m_scale));

    // The row widget is kept in m_passwordRow so sltSetToastPos can place the Caps Lock bubble
    // beside it.
    QBoxLayout *passwordRow = addRow(body, m_scale, 500, 40, &m_passwordRow);
    m_passwordEdit = createEdit(QObject::tr("ID_PASSWORD"), QStringLiteral("password"));
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    connect(m_passwordEdit, SIGNAL(textChanged(QString)), this, SLOT(sltLinePwdTextChanged(QString)));
    // editingFinished fires on Enter or loss of focus, and either one hides the bubble through
    // sltEditingFinished.
    connect(m_passwordEdit, SIGNAL(sigCapsLockState(bool)), this, SLOT(slotCapsLockState(bool)));
    connect(m_passwordEdit, SIGNAL(sigSetToastPos(QString)), this, SLOT(sltSetToastPos(QString)));
    connect(m_passwordEdit, SIGNAL(editingFinished()), this, SLOT(sltEditingFinished()));
    // 92 + 314 + 92 = 498, the same margins as the account row, so both edits line up.
    passwordRow->addSpacing(px(92, m_scale));
    passwordRow->addWidget(m_passwordEdit);
    passwordRow->addSpacing(px(92, m_scale));
}

void KsCommonLoginPage::addRememberRow(QBoxLayout *body)
{
    QWidget *row = nullptr;
    QBoxLayout *layout = addRow(body, m_scale, 500, 40, &row);
    // The remember row borrows the error row's sheet for its background.
    row->setStyleSheet(errorRowSheet(m_scale));

    m_checkBox = new QPushButton(row);
    m_checkBox->setObjectName(QStringLiteral("checkboxBtn"));
    m_checkBox->setFixedSize(px(16, m_scale), px(16, m_scale));
    m_checkBox->setFocusPolicy(Qt::NoFocus);
    setCheckBoxStyle(false);
    // The picture button and the text beside it share one slot, so clicking either toggles the
    // same flag.
    connect(m_checkBox, SIGNAL(clicked(bool)), this, SLOT(slotClickedCheckButton(bool)));

    auto *rememberText = new QPushButton(QObject::tr("ID_LOGIN_REMEMBER_PASSWORD"), row);
    rememberText->setObjectName(QStringLiteral("rememberBtn"));
    rememberText->setFixedHeight(px(40, m_scale));
    rememberText->setFocusPolicy(Qt::NoFocus);
    rememberText->setStyleSheet(QStringLiteral("QPushButton{background-color:#ffffff;border:0px;padding-left:%1px;"
                                               "font-family:Microsoft YaHei;font-size:%2px;color:#666666;}")
                                    .arg(decimal(6, m_scale), decimal(14, m_scale)));
    connect(rememberText, SIGNAL(clicked(bool)), this, SLOT(slotClickedCheckButton(bool)));

    QPushButton *forget = createLinkButton(QObject::tr("ID_FORGET_PASSWORD"), row);
    forget->setObjectName(QStringLiteral("forgetBtn"));
    connect(forget, SIGNAL(clicked(bool)), this, SLOT(slotClickedForgetPassword(bool)));

    layout->addSpacing(px(92, m_scale));
    layout->addWidget(m_checkBox);
    layout->addWidget(rememberText);
    // The stretch pushes the forget link to the right, while both sides keep the 92-unit margin of
    // the edits.
    layout->addStretch();
    layout->addWidget(forget);
    layout->addSpacing(px(92, m_scale));
}

void KsCommonLoginPage::addErrorRow(QBoxLayout *body)
{
    QWidget *row = nullptr;
    QBoxLayout *layout = addRow(body, m_scale, 500, 32, &row);
    row->setStyleSheet(errorRowSheet(m_scale));
    m_errorLabel = createLabel(row, 14, QStringLiteral("#FF4141"));
    m_errorLabel->setObjectName(QStringLiteral("errorLabel"));
    // As wide as the row leaves it after its left space: the label is laid out, not fixed.
    m_errorLabel->setMaximumSize(px(500, m_scale), px(32, m_scale));
    m_errorLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The same 92-unit left margin as the edits, so errors start under the edits' left edge.
    layout->addSpacing(px(92, m_scale));
    layout->addWidget(m_errorLabel);
    layout->addStretch();
}

void KsCommonLoginPage::addLoginRow(QBoxLayout *body)
{
    QBoxLayout *layout = addRow(body, m_scale, 500, 0);
    // Without a row out-parameter, the row widget is reached through the layout's parent.
    m_loginButton = new QPushButton(QObject::tr("ID_USER_LOGIN"), layout->parentWidget());
    m_loginButton->setObjectName(QStringLiteral("nextBtn"));
    m_loginButton->setFixedSize(px(314, m_scale), px(40, m_scale));
    m_loginButton->setStyleSheet(loginButtonSheet(m_scale, m_color, m_hoverColor, m_pressColor, m_disableColor));
    connect(m_loginButton, SIGNAL(clicked(bool)), this, SLOT(slotClickedLoginButton(bool)));
    // click() does nothing on a disabled button, so the keys do nothing while a login runs.
    for (int key : { int(Qt::Key_Enter), int(Qt::Key_Return) }) {
        auto *shortcut = new QShortcut(QKeySequence(key), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, SIGNAL(activated()), m_loginButton, SLOT(click()));
    }
    layout->addSpacing(px(92, m_scale));
    layout->addWidget(m_loginButton);
    layout->addSpacing(px(92, m_scale));
}

void KsCommonLoginPage::addSwitchRow(QBoxLayout *body)
{
    QBoxLayout *layout = addRow(body, m_scale, 500, 0);
    layout->setAlignment(Qt::AlignCenter);
    layout->addSpacing(px(92, m_scale));
    layout->addStretch();
    // The face-login link is added only if this application property is true when the page is
    // built; later changes are not seen.
    if (qApp->property("brenuCameraDeviceState").toBool()) {
        QPushButton *face = createLinkButton(QObject::tr("ID_SWITCH_FACE_LOGIN"), layout->parentWidget());
        face->setObjectName(QStringLiteral("faceLoginBtn"));
        connect(face, SIGNAL(clicked(bool)), this, SLOT(slotClickedBottomSwitchOperator(bool)));
        layout->addWidget(face);
    }
    m_switchQuickRow = new QWidget(layout->parentWidget());
    m_switchQuickRow->setObjectName(QStringLiteral("switchQuickRow"));
    m_switchQuickRow->setFixedHeight(px(30, m_scale));
    auto *inner = new QHBoxLayout(m_switchQuickRow);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    QPushButton *toQuick = createLinkButton(QObject::tr("ID_SWITCH_QUCKLOGIN"), m_switchQuickRow);
    toQuick->setObjectName(QStringLiteral("switchQuickBtn"));
    // Unlike the other link buttons this one accepts focus, so it can be reached with Tab.
    toQuick->setFocusPolicy(Qt::StrongFocus);
    connect(toQuick, SIGNAL(clicked(bool)), this, SLOT(slotClickedSwitchQuickLogin(bool)));
    inner->addStretch();
    inner->addWidget(toQuick);
    inner->addStretch();
    // The quick-login switch row starts hidden.
    m_switchQuickRow->hide();
    layout->addWidget(m_switchQuickRow);
    // Stretches on both sides centre the face link and the switch row between the 92-unit margins.
    layout->addStretch();
    layout->addSpacing(px(92, m_scale));
}

void KsCommonLoginPage::addBottomRow(QBoxLayout *body)
{
    QBoxLayout *layout = addRow(body, m_scale, 500, 0);
    QWidget *row = layout->parentWidget();
    // Both are exact, case-sensitive name matches.
    const bool gradeon = m_appName == QLatin1String("Gradeon");
    const bool ivantra = m_appName == QLatin1String("Ivantra");

    QLabel *noAccount = createLabel(row, 14, QStringLiteral("#465240"));
    noAccount->setObjectName(QStringLiteral("noAccountLabel"));
    // Only the first name changes the label and button texts; which page the button opens is
    // decided when clicked, by isEvaluationApp.
    noAccount->setText(gradeon ? QObject::tr("ID_NOT_HAVE_TEACHERAPP") : QObject::tr("ID_NO_HAVE_USERNAME"));
    noAccount->setFixedHeight(px(30, m_scale));
    noAccount->setAlignment(Qt::AlignCenter);
    // The second name hides the "no account" label and shows the use-direct button, which is
    // hidden for every other app.
    noAccount->setVisible(!ivantra);

    QPushButton *bottom = createLinkButton(gradeon ? QObject::tr("ID_DOWNLOAD_NOW") : QObject::tr("ID_REG_NOW"), row);
    bottom->setObjectName(QStringLiteral("registerBtn"));
    connect(bottom, SIGNAL(clicked(bool)), this, SLOT(slotClickedBottomOperator(bool)));

    QPushButton *useDirect = createLinkButton(QObject::tr("ID_USE_DIRECT"), row);
    useDirect->setObjectName(QStringLiteral("useDirectBtn"));
    connect(useDirect, SIGNAL(clicked(bool)), this, SLOT(slotClickedBottomUseDirectOperator(bool)));
    useDirect->setVisible(ivantra);

    // With the second name, the use-direct button sits on the left and the register link on the
    // right; otherwise the label and link are centred.
    if (ivantra) {
        layout->addSpacing(px(92, m_scale));
        layout->addWidget(useDirect);
        layout->addStretch();
        layout->addWidget(noAccount);
        layout->addWidget(bottom);
        layout->addSpacing(px(92, m_scale));
    } else {
        layout->addStretch();
        layout->addWidget(noAccount);
        layout->addWidget(bottom);
        layout->addStretch();
    }
}

void KsCommonLoginPage::buildQuickView()
{
    m_quickView = createView();
    auto *body = new QVBoxLayout(m_quickView);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->setAlignment(Qt::AlignCenter);
    body->addSpacing(px(40, m_scale));
    addQuickAvatarAndName(body);
    body->addSpacing(px(64, m_scale));

    // Created with the view as parent and placed straight into the body, not in a row.
    QLabel *hint = createLabel(m_quickView, 16, QStringLiteral("#666666"));
    hint->setText(QObject::tr("ID_CLICK_QUCKLOGIN"));
    hint->setFixedWidth(px(500, m_scale));
    hint->setAlignment(Qt::AlignCenter);
    body->addWidget(hint);
    body->addSpacing(px(20, m_scale));

    auto *toAccount = new QPushButton(QObject::tr("ID_SWITCH_ACCOUNTLOGIN"), m_quickView);
    toAccount->setObjectName(QStringLiteral("backCodePageButton"));
    toAccount->setStyleSheet(textButtonSheet(m_scale, 16, m_color, m_hoverColor, m_pressColor));
    toAccount->setCursor(Qt::PointingHandCursor);
    connect(toAccount, SIGNAL(clicked(bool)), this, SLOT(slotClickedSwitchAccountLoginBtn(bool)));
    body->addWidget(toAccount, 0, Qt::AlignHCenter);
    addQuickErrorRow(body);
    body->addStretch();
    // The second addBottomRow call gives the quick view its own copies of the bottom links,
    // connected to the same slots.
    addBottomRow(body);
    body->addSpacing(px(40, m_scale));
}

void KsCommonLoginPage::addQuickAvatarAndName(QBoxLayout *body)
{
    QWidget *row = nullptr;
    QBoxLayout *layout = addRow(body, m_scale, 500, 80, &row);
    row->setStyleSheet(QString::fromLatin1(kAvatarRowSheet));
    m_quickAvatar = new KsMaskLabel(row);
    m_quickAvatar->setObjectName(QStringLiteral("quickAvatar"));
    m_quickAvatar->setFixedSize(px(80, m_scale), px(80, m_scale));
    m_quickAvatar->setAlignment(Qt::AlignCenter);
    m_quickAvatar->setStyleSheet(avatarSheet(m_scale));
    m_quickAvatar->setCursor(Qt::PointingHandCursor);
    // Shows a default picture until a real avatar loads; scaled() stretches it to 80 by 80 without
    // keeping its aspect ratio.
    m_quickAvatar->setPixmap(QPixmap(KsLoginWidgetStyle::imagePath(QStringLiteral("head_boy.png")))
                                 .scaled(px(80, m_scale), px(80, m_scale)));
    // Routes the avatar's events through the page's eventFilter.
    m_quickAvatar->installEventFilter(this);
    layout->addSpacing(px(209, m_scale));
    layout->addWidget(m_quickAvatar);
    layout->addSpacing(px(209, m_scale));
    body->addSpacing(px(14, m_scale));

    // Parented to the view, not the avatar row, because it goes into the body under the row.
    m_quickNameLabel = createLabel(m_quickView, 16, QStringLiteral("#666666"));
    m_quickNameLabel->setObjectName(QStringLiteral("quickNameLabel"));
    m_quickNameLabel->setFixedSize(px(500, m_scale), px(30, m_scale));
    m_quickNameLabel->setAlignment(Qt::AlignCenter);
    body->addWidget(m_quickNameLabel);
}

void KsCommonLoginPage::addQuickErrorRow(QBoxLayout *body)
{
    QWidget *row = nullptr;
    QBoxLayout *layout = addRow(body, m_scale, 500, 40, &row);
    row->setStyleSheet(errorRowSheet(m_scale));
    m_quickErrorLabel = createLabel(row, 14, QStringLiteral("#FF4141"));
    m_quickErrorLabel->setObjectName(QStringLiteral("quickErrorLabel"));
    // 314 units wide, the width of the edits, so centred text lines up with the account view's
    // inputs.
    m_quickErrorLabel->setFixedWidth(px(314, m_scale));
    m_quickErrorLabel->setAlignment(Qt::AlignCenter);
    layout->addSpacing(px(92, m_scale));
    layout->addWidget(m_quickErrorLabel);
    layout->addStretch();
}

// Unchecked, all three states use the plain picture. Checked, styleID "5" takes the three pictures
// from the settings, "1" to "4" take their row of the table, and anything else keeps the unchecked
// picture. Example: "3" gives the third table entry; "03" parses as 3 but fails the string
// comparison, so it keeps the unchecked picture.
void KsCommonLoginPage::setCheckBoxStyle(bool checked)
{
    const QString unchecked = accountPagePicture("checkbox1.svg");
    QString normal = unchecked;
    QString hover = unchecked;
    QString pressed = unchecked;
    if (checked) {
        // The table is indexed by style minus one, so style 1 uses its first entry.
        static const char *const byStyle[] = { "checkbox2_green.png", "checkbox2_blue.svg",
            "checkbox2_vardelt_green.svg", "checkbox2_vardelt_orange.svg" };
        const int style = m_styleId.toInt();
        if (m_styleId == QLatin1String("5")) {
            normal = m_checkedBox;
            hover = m_checkedBoxHover;
            pressed = m_checkedBoxPress;
        } else if (style >= 1 && style <= 4 && m_styleId == QString::number(style)) {
            normal = hover = pressed = accountPagePicture(byStyle[style - 1]);
        }
    }
    // All three url() entries are filled in one arg pass, so the paths go in as they are.
    m_checkBox->setStyleSheet(QStringLiteral("QPushButton#checkboxBtn{    background-color: transparent;    "
                                             "border-image: url(%1);}QPushButton#checkboxBtn:hover{    background: "
                                             "transparent;    border-image: url(%2) ;}QPushButton#checkboxBtn:pressed{ "
                                             "   background-color:transparent;    border-image: url(%3) ;}")
                                  .arg(normal, hover, pressed));
}
