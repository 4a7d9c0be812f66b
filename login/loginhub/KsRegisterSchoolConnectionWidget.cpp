/*
 * Builds a frameless, application-modal pop-up with a title bar, a one-pixel divider and a body of
 * labelled contact lines, and fills those lines in from a JSON answer. The constructor sets the
 * window flags and the fixed size. initWidget must run next: it reads the colours and builds every
 * widget, and slotStremoraAdminDetailReturn has no lines to fill before that. The event filter on
 * the title bar and the close button drags the window and closes it on release. The ID_KNOW button
 * also leads to close, which frees the widget because of WA_DeleteOnClose.
 */
#include "KsRegisterSchoolConnectionWidget.h"

#include "KsLoginWidgetStyle.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

using KsLoginWidgetStyle::decimal;
using KsLoginWidgetStyle::px;

KsRegisterSchoolConnectionWidget::KsRegisterSchoolConnectionWidget(double scale, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
    , m_width(px(368, scale))
    , m_height(px(269, scale))
{
    // Closing also deletes the pop-up, so a caller must not use a raw pointer to it after either
    // button closed it.
    setAttribute(Qt::WA_DeleteOnClose);
    // The window background stays see-through, so only the rounded white frame built in initWidget
    // shows.
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowCloseButtonHint);
    // The window is 4 wider and 8 taller than the scaled content size, and the frame in initWidget
    // uses the same geometry to fill it.
    setFixedSize(m_width + 4, m_height + 8);
    m_closeSheet = QStringLiteral("QPushButton{background-color:transparent;border:0px;image:url(:/images/"
                                  "pop_top_close.png);}QPushButton:hover{image:url(:/images/pop_top_close_press.png);}"
                                  "QPushButton:pressed{image:url(:/images/pop_top_close_press.png);}");
}

void KsRegisterSchoolConnectionWidget::initWidget(const QVariantMap &settings)
{
    m_settings = settings;
    // The colours go straight into the ID_KNOW button's style sheet as text; a missing key yields
    // an empty string there.
    m_color = m_settings.value(QStringLiteral("color")).toString();
    m_hoverColor = m_settings.value(QStringLiteral("hoverColor")).toString();
    m_pressColor = m_settings.value(QStringLiteral("pressColor")).toString();

    auto *frame = new QFrame(this);
    frame->setGeometry(0, 0, m_width + 4, m_height + 8);
    frame->setStyleSheet(
        QStringLiteral("QFrame{background-color:#FFFFFF;border:2px solid #E8E8E8;border-radius:4px;}"));
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Title bar, divider and body are stacked with no margins or spacing, so their fixed heights
    // set the layout.
    layout->addWidget(buildTitleBar());
    auto *line = new QFrame(frame);
    line->setFixedSize(m_width, 1);
    line->setStyleSheet(QStringLiteral("QFrame{background-color:#E8E8E8;border:0px;}"));
    layout->addWidget(line);
    layout->addWidget(buildBody());
}

QWidget *KsRegisterSchoolConnectionWidget::buildTitleBar()
{
    m_titleBar = new QWidget(this);
    m_titleBar->setObjectName(QStringLiteral("titleBar"));
    m_titleBar->setFixedSize(m_width, px(32, m_scale));
    m_titleBar->setStyleSheet(
        QStringLiteral("QWidget#titleBar{background-color:#ffffff;border:0px;border-radius:4px;}"));
    // The filter lets eventFilter turn presses and moves on the bar into window drags.
    m_titleBar->installEventFilter(this);

    auto *title = new QLabel(QObject::tr("ID_CONNECTION_TYPE"), m_titleBar);
    title->setObjectName(QStringLiteral("titleTip"));
    title->setTextFormat(Qt::PlainText);
    title->setFixedHeight(px(32, m_scale) - 1);
    title->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    title->setStyleSheet(
        QStringLiteral("QLabel{background-color:#ffffff;border:0px;color:#666666;font-family:Microsoft "
                       "YaHei;font-size: 16px;padding-left:%1;}")
            .arg(decimal(10, m_scale)));

    m_closeButton = new QPushButton(m_titleBar);
    m_closeButton->setObjectName(QStringLiteral("closeBtn"));
    m_closeButton->setFixedSize(px(32, m_scale), px(32, m_scale));
    // Neither default nor auto-default and no focus, so Enter or Space in the dialog never presses
    // the close button.
    m_closeButton->setDefault(false);
    m_closeButton->setAutoDefault(false);
    m_closeButton->setFocusPolicy(Qt::NoFocus);
    m_closeButton->setCursor(Qt::PointingHandCursor);
    m_closeButton->setStyleSheet(m_closeSheet);
    m_closeButton->installEventFilter(this);
    connect(m_closeButton, &QPushButton::clicked, this, &KsRegisterSchoolConnectionWidget::slotClickedClose);

    auto *row = new QHBoxLayout(m_titleBar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(title);
    row->addStretch();
    row->addWidget(m_closeButton);
    return m_titleBar;
}

QLabel *KsRegisterSchoolConnectionWidget::bodyLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText); // the contact comes from the server
    label->setFixedHeight(px(32, m_scale));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setStyleSheet(QStringLiteral("QLabel{background-color:transparent;border:0px;color:#666666;font-family:"
                                        "Microsoft YaHei;font-size: %1px;padding-left:%2px;}")
                             .arg(decimal(14, m_scale))
                             .arg(px(20, m_scale)));
    return label;
}

QWidget *KsRegisterSchoolConnectionWidget::buildBody()
{
    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("body"));
    body->setFixedSize(m_width, px(237, m_scale));
    body->setStyleSheet(QStringLiteral("QWidget#body{background-color:#ffffff;border:0px;border-radius:4px;}"));
    // The three contact lines start as a label and a colon and are kept as members so the answer
    // slot can append the values after them.
    m_contactLine = bodyLabel(QObject::tr("ID_CONNECTION") + QLatin1Char(':'), body);
    m_phoneLine = bodyLabel(QObject::tr("ID_PHONE") + QLatin1Char(':'), body);
    m_weixinLine = bodyLabel(QObject::tr("ID_WEIXIN") + QLatin1Char(':'), body);

    auto *know = new QPushButton(QObject::tr("ID_KNOW"), body);
    know->setObjectName(QStringLiteral("knowButton"));
    know->setFixedSize(px(100, m_scale), px(32, m_scale));
    know->setDefault(false);
    know->setAutoDefault(false);
    know->setFocusPolicy(Qt::NoFocus);
    know->setCursor(Qt::PointingHandCursor);
    // %2 serves both as text colour and as hover border; %4 carries the scaled font size.
    know->setStyleSheet(QStringLiteral("QPushButton{background-color:#ffffff;border-radius:4px;border:1px solid %1;"
                                       "color:%2;font-family:Microsoft YaHei;font-size: %4px;}QPushButton:hover{"
                                       "border:1px solid %2;}QPushButton:pressed{border:1px solid %3;}")
                            .arg(m_color, m_hoverColor, m_pressColor, decimal(14, m_scale)));
    connect(know, &QPushButton::clicked, this, &KsRegisterSchoolConnectionWidget::slotClickedClose);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(know);
    buttons->addStretch();
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignLeft);
    layout->addSpacing(px(10, m_scale));
    // The heading line is not kept, since nothing changes it later.
    layout->addWidget(bodyLabel(QObject::tr("ID_CREATE_SCHOOL_CONNECTION"), body));
    layout->addSpacing(px(20, m_scale));
    layout->addWidget(m_contactLine);
    layout->addSpacing(px(5, m_scale));
    layout->addWidget(m_phoneLine);
    layout->addSpacing(px(5, m_scale));
    layout->addWidget(m_weixinLine);
    layout->addSpacing(px(20, m_scale));
    layout->addLayout(buttons);
    layout->addSpacing(px(20, m_scale));
    return body;
}

void KsRegisterSchoolConnectionWidget::slotStremoraAdminDetailReturn(bool ok, QJsonObject data, QString message)
{
    Q_UNUSED(message)
    if (!ok || !m_contactLine)
        return;
    // A failed answer leaves the lines as they are, and so does an answer that comes before
    // initWidget built them. Each value goes through toVariant, so a number also becomes text; a
    // missing key yields an empty string. Example: a line reading "X:" and a name "abc" become "X:
    // abc". Each call appends again, so a second answer adds a second value.
    const auto append = [&data](QLabel *line, const char *key) {
        line->setText(line->text() + QLatin1Char(' ') + data.value(QLatin1String(key)).toVariant().toString());
    };
    append(m_contactLine, "name");
    append(m_phoneLine, "mobile");
    append(m_weixinLine, "weixin");
}

void KsRegisterSchoolConnectionWidget::slotClickedClose(bool checked)
{
    Q_UNUSED(checked)
    close();
}

bool KsRegisterSchoolConnectionWidget::eventFilter(QObject *watched, QEvent *event)
{
    // Only the title bar and the close button are handled here; events for any other object go
    // straight to the base class.
    if (watched != m_titleBar && watched != m_closeButton)
        return QWidget::eventFilter(watched, event);
    // Only mouse events are cast; the filter sees every other event of the two widgets too.
    const auto mouse = [event] { return static_cast<QMouseEvent *>(event); };
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // A right-button press neither starts a drag nor arms the close.
        if (mouse()->button() == Qt::RightButton)
            break;
        if (watched == m_titleBar) {
            m_dragging = true;
            // The press point is kept relative to the window, so the move below keeps that point
            // under the cursor. Example: pressed at (50,10) inside the window, cursor at global
            // (500,300) puts the window's corner at (450,290).
            m_pressOffset = mapFromGlobal(mouse()->globalPos());
        } else {
            m_closePending = true;
        }
        break;
    case QEvent::MouseMove:
        if (m_dragging)
            move(mouse()->globalPos() - m_pressOffset);
        break;
    case QEvent::MouseButtonRelease:
        // Any release ends a drag, whichever watched widget gets it.
        m_dragging = false;
        if (m_closePending) {
            m_closePending = false;
            // Returning true consumes the release after the close, so it is not handed on to the
            // button.
            close();
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
