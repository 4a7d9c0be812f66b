/*
 * Shows a one-message bubble as a separate tool window. The constructor refuses focus. initWidget
 * stores the settings, sets frameless, no-focus window flags, and builds one message label inside
 * a translucent bubble sized to the widget's current size. Nothing here moves, times or closes the
 * bubble.
 */
#include "KsLineEditToast.h"

#include "KsLoginWidgetStyle.h"

#include <QLabel>
#include <QVBoxLayout>

using namespace KsLoginWidgetStyle;

KsLineEditToast::KsLineEditToast(double scale, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
{
    setFocusPolicy(Qt::NoFocus);
}

QString KsLineEditToast::getStyleValue(const QString &key)
{
    // The non-const operator[] inserts an empty entry for a missing key, so looking up an absent
    // key adds it to m_settings and returns an empty string.
    return m_settings[key].toString();
}

void KsLineEditToast::initWidget(const QVariantMap &settings)
{
    m_settings = settings;
    // WindowDoesNotAcceptFocus, together with the NoFocus policy, keeps the typing field focused
    // while the bubble shows.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_TranslucentBackground);

    auto *bubble = new QWidget(this);
    // Takes the size at this moment; a later resize of the toast does not resize the bubble.
    bubble->setFixedSize(size());
    bubble->setStyleSheet(
        QStringLiteral("QWidget{background-color:rgba(0,0,0,0.7);border:1px solid #f7f7f7;border-radius:4px;}"));

    auto *message = new QLabel(getStyleValue(QStringLiteral("message")), bubble);
    message->setStyleSheet(QStringLiteral("QLabel{border:0px;background-color:transparent;font-family:Microsoft "
                                          "YaHei;font-size: %1px;color:#ffffff;border-radius:4px;}")
                               .arg(decimal(14, m_scale)));
    // The label is fixed at 32 scaled units, so with word wrap any text taller than that is
    // clipped rather than growing the bubble.
    message->setFixedHeight(px(32, m_scale));
    message->setWordWrap(true);
    auto *bubbleLayout = new QVBoxLayout(bubble);
    bubbleLayout->setContentsMargins(0, 0, 0, 0);
    bubbleLayout->addWidget(message);
    bubbleLayout->setAlignment(Qt::AlignCenter);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bubble);
    layout->setAlignment(Qt::AlignCenter);
    setWindowOpacity(0.7);
}
