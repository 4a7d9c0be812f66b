/*
 * Builds a frameless, translucent, always-on-top modal notice that another program is installing.
 * It offers a single button that closes it, takes colours from the application's "style"
 * properties, and can be dragged by the mouse. The widget tree is built once in initUI, and the
 * three mouse handlers share the drag state.
 */
#include "KsOtherSoftUpdatingWidget.h"

#include <QApplication>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

struct Colours
{
    QString title;
    QString normal;
    QString hover;
    QString pressed;
};

// Style "2" and the default set only the title colour. Only style "3" also sets the button
// colours, so in other styles the button's background colours in the style sheet are empty
// strings.
Colours coloursForStyle()
{
    const QString style = qApp->property("style").toString();
    Colours c;
    if (style == "2") {
        c.title = "#00B266";
    } else if (style == "3") {
        c.title = qApp->property("defaultColor").toString();
        c.normal = qApp->property("btnDefaultColor").toString();
        c.hover = qApp->property("btnHoverColor").toString();
        // The pressed state reuses the hover colour, because there is no separate pressed
        // property.
        c.pressed = qApp->property("btnHoverColor").toString();
    } else {
        c.title = "#1890FF";
    }
    return c;
}

// Stretches on both sides centre the widget horizontally within the row.
QHBoxLayout *centredRow(QWidget *widget)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addStretch();
    row->addWidget(widget);
    row->addStretch();
    return row;
}

} // namespace

KsOtherSoftUpdatingWidget::KsOtherSoftUpdatingWidget(double scale, QWidget *parent)
    : QDialog(parent)
    , m_scale(scale)
{
    initUI();
}

void KsOtherSoftUpdatingWidget::initUI()
{
    const Colours colours = coloursForStyle();
    // The two single-argument arg() calls fill %1 (corner radius) and %2 (font size); the
    // three-string arg() then fills %3 to %5 with the normal, hover and pressed colours.
    const QString buttonStyle
        = QString("QToolButton{background-color:%3;border: 0px ;border-radius: %1px;font-family: Microsoft "
                  "YaHei;font-size: %2px;color:#FFFFFF;}QToolButton:hover{background-color:%4;border: "
                  "0px;border-radius: %1px;font-family: Microsoft YaHei;font-size: "
                  "%2px;color:#FFFFFF;}QToolButton:pressed{background-color:%5;font-family: Microsoft "
                  "YaHei;font-size: %2px;color:#FFFFFF;}")
              .arg(px(4))
              .arg(px(14))
              .arg(colours.normal, colours.hover, colours.pressed);
    // The font size is not passed through px(): with a scale of 0.8 it is 16 pixels.
    const QString messageStyle = QString::fromUtf8("QLabel{border:0px;background-color:transparent;font-family "
                                                   ":微软雅黑;font-size: %1px;color: #FFFFFF;}")
                                     .arg(20 * m_scale);

    setWindowTitle(QObject::tr("ID_VERSION_UPDATA"));
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
        | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(px(540), px(380));
    // Centred on the first screen in the list rather than the primary one. With width() 540 on a
    // 1920-pixel-wide screen, x is 690. Without any screen the dialog stays where it is.
    if (const QScreen *screen = QGuiApplication::screens().value(0))
        move((screen->geometry().width() - width()) / 2, (screen->geometry().height() - height()) / 2);

    auto *outer = new QFrame(this);
    // Inset on every side so the drop-shadow blur stays inside the translucent dialog.
    outer->setGeometry(px(4), px(4), width() - px(8), height() - px(8));
    outer->setStyleSheet("QFrame{background-color:transparent;border-radius:4px}");
    auto *shadow = new QGraphicsDropShadowEffect(outer);
    shadow->setOffset(0, 0);
    shadow->setColor(QColor("#DADADA"));
    shadow->setBlurRadius(8);
    outer->setGraphicsEffect(shadow);
    auto *outerLayout = new QVBoxLayout(outer);
    outerLayout->setContentsMargins(0, 0, 0, 0);
    outerLayout->setSpacing(0);
    auto *top = new QFrame(outer);
    // The outer frame is split into a coloured top area and a white bottom band of px(120).
    // Rounding only the outer corners makes the two look like one card.
    top->setFixedSize(outer->width(), outer->height() - px(120));
    top->setStyleSheet(QString("QFrame{background-color:%0;border-radius:0px; "
                               "border-top-left-radius:4px;border-top-right-radius:4px}")
                           .arg(colours.title));
    auto *bottom = new QFrame(outer);
    bottom->setFixedSize(outer->width(), px(120));
    bottom->setStyleSheet("QFrame{background-color:#FFFFFF;border-radius:0px;border-bottom-left-radius:4px;"
                          "border-bottom-right-radius:4px}");
    outerLayout->addWidget(top);
    outerLayout->addWidget(bottom);

    // The title and body are children of the dialog, not of the outer frame, so the dialog's
    // layout places them over the coloured card.
    auto *title = new QLabel(this);
    title->setObjectName("titleLabel");
    title->setFixedHeight(px(20));
    title->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    title->setStyleSheet(QString::fromUtf8("QLabel{border:0px;background-color:transparent;font-family "
                                           ":微软雅黑;font-size: %1px;color: #ffffff;}")
                             .arg(px(14)));
    // The visible title is the published project name joined to the translated update caption with
    // an underscore.
    title->setText(qApp->property("projectName").toString() + "_" + QObject::tr("ID_VERSION_UPDATA"));
    auto *titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(px(16), 0, px(4), 0);
    titleRow->addWidget(title, 1);

    auto *body = new QFrame(this);
    body->setFixedHeight(height() - title->height() - px(32));
    body->setFixedWidth(width() - px(8));
    body->setStyleSheet("QFrame{background-color:transparent;border:0px solid #dcdcdc;border-radius:2px}");

    auto *icon = new QLabel(body);
    icon->setObjectName("iconLabel");
    icon->setScaledContents(true);
    icon->setFixedSize(px(72), px(72));
    icon->setAlignment(Qt::AlignVCenter);
    icon->setStyleSheet("background-color:transparent");
    icon->setPixmap(QPixmap(":/versionUpdate/images/ID_WARNING.png"));
    auto *message = new QLabel(body);
    message->setObjectName("messageLabel");
    message->setAlignment(Qt::AlignVCenter);
    message->setFixedHeight(px(33));
    message->setText(QObject::tr("ID_INSTALLING_TRY"));
    message->setStyleSheet(messageStyle);
    auto *button = new QToolButton(body);
    button->setObjectName("knownButton");
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setText(QObject::tr("ID_KNOWN"));
    button->setFixedSize(px(88), px(32));
    button->setStyleSheet(buttonStyle);
    // Closing the dialog ends its exec(), which returns control to the caller that showed it.
    connect(button, &QToolButton::clicked, this, &KsOtherSoftUpdatingWidget::slotClickedCloseBtn);

    auto *bodyLayout = new QVBoxLayout(body);
    // The bottom margin keeps the button inside the white band at the foot of the card.
    bodyLayout->setContentsMargins(0, px(20), 0, px(48));
    bodyLayout->setSpacing(0);
    auto *iconRow = new QHBoxLayout;
    iconRow->addStretch();
    iconRow->addWidget(icon, 0, Qt::AlignVCenter);
    iconRow->addStretch();
    bodyLayout->addLayout(iconRow);
    bodyLayout->addSpacing(px(10));
    bodyLayout->addLayout(centredRow(message));
    bodyLayout->addStretch();
    bodyLayout->addLayout(centredRow(button));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(px(4), px(4), px(4), px(4));
    layout->setSpacing(0);
    layout->addSpacing(px(10));
    layout->addLayout(titleRow);
    layout->addSpacing(px(10));
    layout->addWidget(body);
}

void KsOtherSoftUpdatingWidget::slotClickedCloseBtn()
{
    close();
}

void KsOtherSoftUpdatingWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    // Stores the cursor's offset from the window's top-left corner, so moves keep the same grab
    // point instead of jumping the corner to the cursor.
    const QPoint offset = event->globalPos() - pos();
    m_dragX = offset.x();
    m_dragY = offset.y();
    event->accept();
}

void KsOtherSoftUpdatingWidget::mouseMoveEvent(QMouseEvent *event)
{
    // Ignores moves with no button held, so a missed release cannot leave the window following the
    // mouse.
    if (!m_dragging || event->buttons() == Qt::NoButton)
        return;
    move(event->globalPos() - QPoint(m_dragX, m_dragY));
    event->accept();
}

void KsOtherSoftUpdatingWidget::mouseReleaseEvent(QMouseEvent *)
{
    // Any button release ends the drag, not only the left one.
    m_dragging = false;
}
