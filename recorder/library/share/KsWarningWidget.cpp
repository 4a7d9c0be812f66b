/*
 * Builds a frameless, translucent tool window that holds a white rounded frame with a soft shadow,
 * an icon and a text label centred in a row. Every size passes through scaled with the given
 * factor. A single-shot timer started in the constructor calls handletimer after kShowMs, which
 * emits sglRegisterSuccessTimeOut and closes the window; WA_DeleteOnClose then deletes it. Callers
 * fill the labels after construction and show it themselves.
 */
#include "KsWarningWidget.h"

#include "KsWidgetHelpers.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>

namespace {

// How long the toast stays up.
constexpr int kShowMs = 3000;

using KsWidgetHelpers::scaled;

} // namespace

KsWarningWidget::KsWarningWidget(QWidget *parent, double scale)
    : QWidget(parent)
    , m_scale(scale)
{
    const double s = m_scale;
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowCloseButtonHint);
    // Application-modal, so other windows take no input while it is up.
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    // The window is 20 scaled pixels larger each way than the frame placed at (10, 10), which
    // leaves room on the translucent background for the shadow's blur.
    setFixedSize(scaled(146, s), scaled(60, s));

    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("warningFrame"));
    frame->setGeometry(scaled(10, s), scaled(10, s), scaled(126, s), scaled(40, s));
    frame->setStyleSheet(QStringLiteral("QFrame#warningFrame{background-color:#ffffff;border-radius:%1px;}"
                                        "QFrame#warningFrame,QLabel{font-family:\"Microsoft YaHei\";font-size:%2px;"
                                        "color:rgba(0,0,0,0.65);}")
                             .arg(scaled(2, s))
                             .arg(scaled(14, s)));
    auto *shadow = new QGraphicsDropShadowEffect(frame);
    shadow->setOffset(0, 0);
    shadow->setColor(QColor(0, 0, 0, 30));
    shadow->setBlurRadius(scaled(10, s));
    frame->setGraphicsEffect(shadow);

    auto *row = new QHBoxLayout(frame);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addStretch();
    m_iconLabel = new QLabel(frame);
    m_iconLabel->setFixedSize(scaled(14, s), scaled(14, s));
    m_iconLabel->setStyleSheet(QStringLiteral("background:transparent;"));
    row->addWidget(m_iconLabel, 0, Qt::AlignVCenter);
    row->addSpacing(scaled(10, s));
    m_textLabel = new QLabel(frame);
    m_textLabel->setObjectName(QStringLiteral("textlbl"));
    m_textLabel->setFixedHeight(scaled(22, s));
    m_textLabel->setStyleSheet(QStringLiteral("font-size:%1px;font-weight:400;").arg(scaled(14, s)));
    row->addWidget(m_textLabel, 0, Qt::AlignVCenter);
    row->addStretch();

    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &KsWarningWidget::handletimer);
    // The countdown starts at construction, not at show. The timer is a child, so it goes away
    // with the widget.
    m_timer->start(kShowMs);
}

void KsWarningWidget::handletimer()
{
    // Also reachable as a public slot; stopping the timer keeps a direct call from being followed
    // by a second timeout.
    m_timer->stop();
    emit sglRegisterSuccessTimeOut();
    close();
}
