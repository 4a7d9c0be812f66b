/*
 * Shows a small modal notice, a title with a close button over a picture, text and an OK button,
 * coloured from the settings passed to initWidget. OK emits sigGoToLoginAgain and then
 * sigCloseWindow, which this object routes to close(). The title's close button closes the dialog
 * without asking for a new login. The widget can be dragged: mouse presses, moves and releases are
 * forwarded to m_drag. sigPosChanged shifts it by an offset through sltPosChanged.
 */
#include "KsCommonLoginTickOffDialog.h"

#include "KsLoginWidgetStyle.h"
#include "KsLoginWindowParts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

using namespace KsLoginWidgetStyle;
using namespace KsLoginWindowParts;

KsCommonLoginTickOffDialog::KsCommonLoginTickOffDialog(double scale, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
    , m_parent(parent)
{
    // Both signals are wired to this object's own slots, so anyone holding the dialog can close or
    // move it just by emitting them.
    connect(this, &KsCommonLoginTickOffDialog::sigCloseWindow, this, &KsCommonLoginTickOffDialog::sltCloseWindow);
    connect(this, &KsCommonLoginTickOffDialog::sigPosChanged, this, &KsCommonLoginTickOffDialog::sltPosChanged);
}

QString KsCommonLoginTickOffDialog::textStyle() const
{
    return QStringLiteral("QLabel{border:0px;background-color:#ffffff;font-family:Microsoft YaHei;font-size: "
                          "%1px;color:#333333;}")
        .arg(decimal(14, m_scale));
}

void KsCommonLoginTickOffDialog::initWidget(const QVariantMap &settings)
{
    m_settings = settings;
    setUpModalWindow(this);
    setFixedSize(px(318, m_scale), px(182, m_scale));
    // Centring runs after the fixed size is set, so it works with the final size.
    centreOnFirstScreen(this);

    m_frame = new QFrame(this);
    // The frame is inset inside the 318 by 182 window. The title (40), separator (1) and body
    // (132) stack to 173 within its 176-unit height.
    m_frame->setGeometry(px(4, m_scale), px(3, m_scale), px(312, m_scale), px(176, m_scale));
    m_frame->setStyleSheet(QStringLiteral("QFrame{background-color:#f7f7f7;border:2px solid #f7f7f7;}"));

    QWidget *title = buildTitle(m_frame);
    auto *separator = new QWidget(m_frame);
    separator->setFixedSize(px(308, m_scale), 1);
    separator->setStyleSheet(QStringLiteral("QWidget{background-color:#E8E8E8;border-radius:0px;}"));
    QWidget *body = buildBody(m_frame);

    auto *layout = new QVBoxLayout(m_frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(title);
    layout->addWidget(separator);
    layout->addWidget(body);
}

QWidget *KsCommonLoginTickOffDialog::buildTitle(QWidget *parent)
{
    auto *title = new QWidget(parent);
    title->setFixedSize(px(308, m_scale), px(40, m_scale));
    makeWhiteArea(title);
    auto *text = new QLabel(tr("ID_LOGIN_OTHERAPP_TIP"), title);
    text->setStyleSheet(textStyle());
    QPushButton *close = createAlertCloseButton(title, m_scale);
    connect(close, &QPushButton::clicked, this, &KsCommonLoginTickOffDialog::slotClickedClose);

    auto *layout = new QHBoxLayout(title);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(px(10, m_scale));
    layout->addWidget(text);
    layout->addStretch();
    layout->addWidget(close);
    layout->addSpacing(px(10, m_scale));
    layout->setAlignment(Qt::AlignCenter);
    return title;
}

QWidget *KsCommonLoginTickOffDialog::buildBody(QWidget *parent)
{
    auto *body = new QWidget(parent);
    body->setFixedSize(px(308, m_scale), px(132, m_scale));
    makeWhiteArea(body);

    auto *notice = new QWidget(body);
    notice->setFixedSize(px(308, m_scale), px(60, m_scale));
    makeWhiteArea(notice);
    const int side = px(22, m_scale);
    auto *picture = new QLabel(notice);
    picture->setPixmap(QPixmap(imagePath(QStringLiteral("tickOff.png")))
                           .scaled(side, side, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    picture->setFixedSize(side, px(44, m_scale));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    picture->setStyleSheet(textStyle());
    auto *text = new QLabel(tr("ID_LOGIN_OTHERAPP_TIPCONTENT"), notice);
    text->setFixedSize(px(240, m_scale), px(60, m_scale));
    text->setWordWrap(true);
    text->setStyleSheet(textStyle());
    auto *noticeLayout = new QHBoxLayout(notice);
    noticeLayout->setContentsMargins(0, 0, 0, 0);
    noticeLayout->setSpacing(px(8, m_scale));
    noticeLayout->addSpacing(px(10, m_scale));
    noticeLayout->addWidget(picture);
    noticeLayout->addWidget(text);
    noticeLayout->addStretch();
    noticeLayout->addSpacing(px(10, m_scale));

    // The colours are pasted into the style sheet as given. A missing key puts an empty value into
    // the sheet.
    const QString color = m_settings.value(QStringLiteral("color")).toString();
    const QString hoverColor = m_settings.value(QStringLiteral("hoverColor")).toString();
    const QString pressColor = m_settings.value(QStringLiteral("pressColor")).toString();
    auto *ok = new QPushButton(tr("ID_OK"), body);
    ok->setObjectName(QStringLiteral("okBtn"));
    ok->setFixedSize(px(64, m_scale), px(24, m_scale));
    ok->setCursor(Qt::PointingHandCursor);
    // The style sheet sets the hover and pressed states' borders to match their background
    // colours.
    ok->setStyleSheet(QStringLiteral("QPushButton{background-color:") + color
        + QStringLiteral(";    color: white; border-radius:2px; }QPushButton:hover{background-color:") + hoverColor
        + QStringLiteral(";border:2px solid ") + hoverColor + QStringLiteral(";}QPushButton:pressed{background-color:")
        + pressColor + QStringLiteral(";border:2px solid ") + pressColor + QStringLiteral(";}"));
    connect(ok, &QPushButton::clicked, this, &KsCommonLoginTickOffDialog::slotClickedOk);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->addWidget(ok);
    buttonRow->setAlignment(Qt::AlignCenter);

    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addSpacing(px(15, m_scale));
    layout->addWidget(notice);
    layout->addStretch();
    layout->addLayout(buttonRow);
    layout->addSpacing(px(10, m_scale));
    layout->setAlignment(Qt::AlignCenter);
    return body;
}

void KsCommonLoginTickOffDialog::slotClickedOk(bool flag)
{
    Q_UNUSED(flag)
    emit sigGoToLoginAgain();
    // The login request goes out before the close, so its receivers act while the dialog still
    // exists.
    emit sigCloseWindow();
}

void KsCommonLoginTickOffDialog::slotClickedClose(bool flag)
{
    // Closing from the title skips sigGoToLoginAgain, unlike OK.
    Q_UNUSED(flag)
    close();
}

void KsCommonLoginTickOffDialog::sltCloseWindow()
{
    close();
}

void KsCommonLoginTickOffDialog::sltPosChanged(int dx, int dy)
{
    // dx and dy are offsets from the current position, not a new position.
    move(pos() + QPoint(dx, dy));
}

void KsCommonLoginTickOffDialog::mousePressEvent(QMouseEvent *event)
{
    // The drag helper sees each event first, then the base class handles it as usual.
    m_drag.press(this, event);
    QWidget::mousePressEvent(event);
}

void KsCommonLoginTickOffDialog::mouseMoveEvent(QMouseEvent *event)
{
    m_drag.move(this, event);
    QWidget::mouseMoveEvent(event);
}

void KsCommonLoginTickOffDialog::mouseReleaseEvent(QMouseEvent *event)
{
    m_drag.release(event);
    QWidget::mouseReleaseEvent(event);
}
