/*
 * Builds the account-linking window: a header with a background picture and a close button, over a
 * body with phone and password edits, an error line, a confirm button and a register link, all
 * sized by the scale factor. initWidget must run before any slot fires, because the slots use the
 * edits and label it creates. setBindInfo stores the login type and open id that slotBind sends
 * along with the typed phone and password. The answer comes back through slotLoginResult, which
 * closes the window on success or shows the message. Dragging is handed to m_drag through the
 * three mouse handlers.
 */
#include "KsOrganizationBindPage.h"

#include "KsLineEdit.h"
#include "KsLoginPageSheets.h"
#include "KsLoginWidgetStyle.h"
#include "KsOrganizationPictures.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using KsLoginWidgetStyle::decimal;
using KsLoginWidgetStyle::px;

namespace {

// One sheet styles both edits, which are picked by their object names. %1 is a 16-pixel font, %2
// is an 8-pixel left padding, and %3 and %4 are the hover and press border colours.
QString editSheet(double scale, const QString &hoverColor, const QString &pressColor)
{
    return QStringLiteral(
        "KsLineEdit#BindPhoneEdit,KsLineEdit#passWordEdit{background-color:#ffffff;border:1px solid #cfcfcf;"
        "font-family:Microsoft YaHei;font-size:%1px;color:#333333;border-radius:2px;padding-left:%2px;}"
        "KsLineEdit#BindPhoneEdit:hover,KsLineEdit#passWordEdit:hover{border:1px solid %3;}"
        "KsLineEdit#BindPhoneEdit:pressed,KsLineEdit#passWordEdit:pressed{border:1px solid %4;}")
        .arg(decimal(16, scale), decimal(8, scale), hoverColor, pressColor);
}

} // namespace

KsOrganizationBindPage::KsOrganizationBindPage(double scale, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
    , m_width(px(800, scale))
    , m_height(px(540, scale))
{
    setObjectName(QStringLiteral("KsOrganizationBindPage"));
    // The size set here is replaced by initWidget, which adds room for the frame's border.
    setFixedSize(m_width, m_height);
    // Not bypassing the window manager: an override-redirect window gets no keyboard focus on X11.
    setWindowFlags(windowFlags() | Qt::Window | Qt::FramelessWindowHint);
    // A translucent background keeps the window's square corners from showing past the frame's
    // 5-pixel rounded corners.
    setAttribute(Qt::WA_TranslucentBackground);
}

KsOrganizationBindPage::~KsOrganizationBindPage() = default;

QString KsOrganizationBindPage::setting(const char *key) const
{
    return m_settings.value(QString::fromLatin1(key)).toString();
}

void KsOrganizationBindPage::initWidget(const QMap<QString, QVariant> &settings)
{
    m_settings = settings;
    // Two extra pixels in each direction hold the frame's 1-pixel border on both edges; at scale 1
    // the window is 802 by 542.
    setFixedSize(m_width + 2, m_height + 2);

    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("BindFrame"));
    frame->setGeometry(0, 0, m_width + 2, m_height + 2);
    frame->setStyleSheet(
        QStringLiteral("QFrame{background-color:#ffffff;border-radius:5px;border:1px solid #d9d9d9;}"));
    auto *outer = new QVBoxLayout(frame);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->setAlignment(Qt::AlignCenter);
    // The header comes first and the body second in one vertical layout, so the body starts just
    // under the 180-pixel header.
    outer->addWidget(createHeader());
    outer->addWidget(createBody());
}

QWidget *KsOrganizationBindPage::createHeader()
{
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("BindTitleBack"));
    header->setFixedSize(m_width, px(180, m_scale));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(
        QStringLiteral("QWidget#BindTitleBack{border-image:url(%1);background:transparent;border:none;"
                       "border-top-left-radius:5px;border-top-right-radius:5px;"
                       "border-bottom-left-radius:0px;border-bottom-right-radius:0px;}")
            .arg(KsOrganizationPictures::path("BIND_HEADER_BACK.png")));

    auto *close = new QPushButton(header);
    close->setObjectName(QStringLiteral("KsBindWidgetCloseBtn"));
    close->setFixedSize(px(52, m_scale), px(52, m_scale));
    // The whole expression is truncated only once; at scale 1.25 it gives 1000 - 65 - 1 = 934, so
    // the 65-pixel button ends one pixel short of the 1000-pixel header's right edge.
    close->move(int(800 * m_scale - 52 * m_scale - 1), 0);
    close->setStyleSheet(QStringLiteral("QPushButton#KsBindWidgetCloseBtn{background:transparent;border:none;"
                                        "border-top-right-radius:5px;border-image:url(%1);}"
                                        "QPushButton#KsBindWidgetCloseBtn:hover{border-image:url(%2);}"
                                        "QPushButton#KsBindWidgetCloseBtn:pressed{border-image:url(%2);}")
                             .arg(KsOrganizationPictures::path("ID_CLOSE_NORMAL_52.png"),
                                 KsOrganizationPictures::path("ID_CLOSE_PRESSED_52.png")));
    // This connect uses signal strings, which are checked only at run time.
    connect(close, SIGNAL(clicked()), this, SLOT(slotCloseUI()));
    return header;
}

QWidget *KsOrganizationBindPage::createBody()
{
    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("BindBody"));
    body->setFixedWidth(m_width);
    body->setStyleSheet(
        QStringLiteral("background: #FFFFFF; border: none;border-top-left-radius: 0px;border-top-right-radius: 0px;"));
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setAlignment(Qt::AlignCenter);
    layout->addSpacing(px(20, m_scale));
    addInputs(layout, body);
    addButtons(layout, body);
    layout->addStretch();
    return body;
}

void KsOrganizationBindPage::addInputs(QBoxLayout *body, QWidget *parent)
{
    const QString sheet = editSheet(m_scale, setting("hoverColor"), setting("pressColor"));
    m_phoneEdit = new KsLineEdit(m_scale, QObject::tr("ID_PHONE"), parent);
    m_phoneEdit->setObjectName(QStringLiteral("BindPhoneEdit"));
    m_phoneEdit->setFixedSize(px(314, m_scale), px(40, m_scale));
    // At most 11 characters are allowed, and the validator accepts only digits.
    m_phoneEdit->setMaxLength(11);
    m_phoneEdit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]+$")), m_phoneEdit));
    m_phoneEdit->setStyleSheet(sheet);
    body->addWidget(m_phoneEdit, 0, Qt::AlignHCenter);
    body->addSpacing(px(20, m_scale));

    m_passwordEdit = new KsLineEdit(m_scale, QObject::tr("ID_PASSWORD"), parent);
    m_passwordEdit->setObjectName(QStringLiteral("passWordEdit"));
    m_passwordEdit->setFixedSize(px(314, m_scale), px(40, m_scale));
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_passwordEdit->setStyleSheet(sheet);
    body->addWidget(m_passwordEdit, 0, Qt::AlignHCenter);
    // The larger 40-pixel gap comes before the error line, and a 16-pixel gap follows it before
    // the button.
    body->addSpacing(px(40, m_scale));

    m_errorLabel = new QLabel(parent);
    m_errorLabel->setObjectName(QStringLiteral("needRegister"));
    // Server messages are shown as they come, never as markup.
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setFixedSize(px(314, m_scale), px(19, m_scale));
    m_errorLabel->setStyleSheet(QStringLiteral("QLabel#needRegister{color:#FF4141;font-family:Microsoft YaHei;"
                                               "font-size:%1px;border:none;}")
                                    .arg(decimal(14, m_scale)));
    body->addWidget(m_errorLabel, 0, Qt::AlignHCenter);
    body->addSpacing(px(16, m_scale));
}

void KsOrganizationBindPage::addButtons(QBoxLayout *body, QWidget *parent)
{
    m_bindButton = new QPushButton(tr("ID_OK"), parent);
    m_bindButton->setObjectName(QStringLiteral("bindBtn"));
    m_bindButton->setFixedSize(px(314, m_scale), px(40, m_scale));
    m_bindButton->setStyleSheet(QStringLiteral("QPushButton#bindBtn{background-color:#3c96ff;color:#ffffff;border:none;"
                                               "border-radius:4;font-family:Microsoft YaHei;font-size:%1;}")
                                    .arg(decimal(14, m_scale)));
    // The confirm button's handler reads the edits only when pressed; typing alone sends nothing.
    connect(m_bindButton, SIGNAL(clicked()), this, SLOT(slotBind()));
    body->addWidget(m_bindButton, 0, Qt::AlignHCenter);
    body->addSpacing(px(20, m_scale));

    auto *registerNow = new QPushButton(QObject::tr("ID_REG_NOW"), parent);
    registerNow->setObjectName(QStringLiteral("regNowBtn"));
    registerNow->setFlat(true);
    registerNow->setFixedSize(px(80, m_scale), px(30, m_scale));
    registerNow->setCursor(Qt::PointingHandCursor);
    registerNow->setFocusPolicy(Qt::NoFocus);
    registerNow->setStyleSheet(KsLoginPageSheets::textButtonSheet(
        m_scale, 14, setting("color"), setting("hoverColor"), setting("pressColor")));
    // The register link's clicked(bool) goes to slotClickedBottomOperator, which ignores the flag.
    connect(registerNow, SIGNAL(clicked(bool)), this, SLOT(slotClickedBottomOperator(bool)));
    body->addWidget(registerNow, 0, Qt::AlignHCenter);
}

void KsOrganizationBindPage::setBindInfo(const QString &ulogintype, const QString &uopenid)
{
    // These values are kept until the next call and go into every bind request; they stay empty if
    // this is never called.
    m_ulogintype = ulogintype;
    m_uopenid = uopenid;
}

// Only this path empties the edits and the error line, so after a successful bind or a jump to
// register the texts remain for the next time the window opens. giveUpBind is emitted before the
// window closes.
void KsOrganizationBindPage::slotCloseUI()
{
    m_phoneEdit->clear();
    m_passwordEdit->clear();
    m_errorLabel->clear();
    emit giveUpBind();
    close();
}

void KsOrganizationBindPage::slotBind()
{
    // The handler does nothing when the button is missing or disabled.
    if (!m_bindButton || !m_bindButton->isEnabled())
        return;
    const QString phone = m_phoneEdit->text();
    const QString password = m_passwordEdit->text();
    // The line keeps an earlier message until a new one replaces it.
    if (phone.isEmpty()) {
        m_errorLabel->setText(QObject::tr("ID_INPUT_USERNAME"));
        return;
    }
    if (password.isEmpty()) {
        m_errorLabel->setText(QObject::tr("ID_INPUT_PASSWORD"));
        return;
    }
    // The form does not check the phone's length, so any non-empty string of digits up to 11 long
    // is sent.
    emit sigGotoOrganizationBindByUserName(phone, password, m_ulogintype, m_uopenid);
}

// On success the window closes but keeps the typed texts. On failure the message replaces whatever
// the line showed and is shown as plain text.
void KsOrganizationBindPage::slotLoginResult(bool flag, QString message)
{
    if (flag) {
        close();
        return;
    }
    if (m_errorLabel)
        m_errorLabel->setText(message);
}

// Emitting before closing lets listeners react while this window still exists on screen.
void KsOrganizationBindPage::slotClickedBottomOperator(bool flag)
{
    Q_UNUSED(flag)
    emit sigGoToRegisterPage();
    close();
}

void KsOrganizationBindPage::mousePressEvent(QMouseEvent *event)
{
    // Each mouse event goes to m_drag first and then to QWidget, so the default handling still
    // runs.
    m_drag.press(this, event);
    QWidget::mousePressEvent(event);
}

void KsOrganizationBindPage::mouseMoveEvent(QMouseEvent *event)
{
    m_drag.move(this, event);
    QWidget::mouseMoveEvent(event);
}

void KsOrganizationBindPage::mouseReleaseEvent(QMouseEvent *event)
{
    m_drag.release(event);
    QWidget::mouseReleaseEvent(event);
}
