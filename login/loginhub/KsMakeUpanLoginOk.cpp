/*
 * Builds and runs the USB-disk success box. The constructor starts the timer at once. initWidget
 * turns the window into a translucent, frameless, modal dialog and lays out a tick and two text
 * lines taken from settings. handletimer then emits sglWarningClose with the stored "type" and
 * closes the box. Because the timer runs from construction, initWidget should be called right
 * away, or the box may close before it is filled.
 */
#include "KsMakeUpanLoginOk.h"

#include "KsLoginTimings.h"
#include "KsLoginWidgetStyle.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

using KsLoginWidgetStyle::decimal;
using KsLoginWidgetStyle::px;

KsMakeUpanLoginOk::KsMakeUpanLoginOk(double scale, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
    , m_parent(parent)
{
    m_timer.setInterval(KsLoginTimings::toastLifetimeMs());
    connect(&m_timer, &QTimer::timeout, this, &KsMakeUpanLoginOk::handletimer);
    m_timer.start();
}

void KsMakeUpanLoginOk::initWidget(const QVariantMap &settings)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_TranslucentBackground);
    m_settings = settings;

    auto *panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("messagePanel"));
    panel->setFixedSize(px(206, m_scale), px(144, m_scale));
    panel->move(0, 0);
    panel->setStyleSheet(QStringLiteral(
        "QWidget{background-color:rgba(0,0,0,0.7);border:1px solid #f7f7f7;border-radius:4px;}"));
    auto *layout = new QVBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setAlignment(Qt::AlignCenter);
    layout->addSpacing(px(30, m_scale));
    auto *tick = new QLabel(panel);
    tick->setPixmap(QPixmap(KsLoginWidgetStyle::imagePath(QStringLiteral("whiteOk.png")))
                        .scaled(px(34, m_scale), px(34, m_scale), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    tick->setFixedHeight(px(34, m_scale));
    tick->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    tick->setStyleSheet(QStringLiteral("background:transparent;border:none;"));
    layout->addWidget(tick);
    layout->addSpacing(px(8, m_scale));
    // One loop serves both lines; each key also becomes the label's object name, so the labels can
    // be found as "message_one" and "message_two".
    for (const char *key : { "message_one", "message_two" }) {
        auto *text = new QLabel(settings.value(QLatin1String(key)).toString(), panel);
        text->setObjectName(QLatin1String(key));
        text->setStyleSheet(QStringLiteral("background:transparent;border:none;font-size:%1px;color:#ffffff;"
                                           "font-family:Microsoft YaHei;")
                                .arg(decimal(14, m_scale)));
        // Fixing the width to the panel's makes word wrap break long text inside the box rather
        // than widening the label.
        text->setFixedWidth(panel->width());
        text->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
        text->setWordWrap(true);
        layout->addWidget(text);
    }
    // The stretch followed by a fixed gap keeps the tick and text pinned near the top with a
    // scaled margin below.
    layout->addStretch();
    layout->addSpacing(px(24, m_scale));
    // The window opacity of 0.7 multiplies with the panel's rgba alpha of 0.7, so the dark
    // background shows at about 0.49 overall.
    setWindowOpacity(0.7);
}

void KsMakeUpanLoginOk::handletimer()
{
    // Stopping first keeps the repeating QTimer from firing again while the close is under way.
    m_timer.stop();
    emit sglWarningClose(m_settings.value(QStringLiteral("type")).toString());
    // WA_DeleteOnClose, set in initWidget, makes this close delete the widget.
    close();
}
