/*
 * A lazily created, process-wide notice window. On its first call, instance builds the window and
 * registers a post routine that deletes it during application teardown. showTip sets the text,
 * shows the window and runs two timers in turn. The display timer lowers the level from 200 by 3
 * every 10 ms while the label uses alpha "0.55". Then the fade timer restarts the level at 130,
 * lowers it by 4 per tick, passes the level clamped at 0 as the alpha, and hides the window at 0.
 * hideTip only hides; it leaves the timers as they are.
 */
#include "KsToolTipHelp.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariant>

namespace {

// Null until instance first runs, and null again after destroyInstance. A later instance call
// would therefore build a fresh window.
KsToolTipHelp *g_instance = nullptr;

void destroyInstance()
{
    delete g_instance;
    g_instance = nullptr;
}

// The display level drops by 3 per tick from 200: about two seconds on screen.
const int kDisplayTickMs = 10;

} // namespace

KsToolTipHelp *KsToolTipHelp::instance()
{
    if (!g_instance) {
        g_instance = new KsToolTipHelp;
        // Post routines run while the application object still exists, so a widget may go then.
        qAddPostRoutine(destroyInstance);
    }
    return g_instance;
}

KsToolTipHelp::KsToolTipHelp()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    // With no application object, or no "scalefactor" property, the scale falls back to 1.0,
    // giving a 210 by 36 window.
    const QVariant scale = qApp ? qApp->property("scalefactor") : QVariant();
    m_scale = scale.isValid() ? scale.toDouble() : 1.0;
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(int(210 * m_scale), int(36 * m_scale));
    auto *frame = new QFrame(this);
    frame->setObjectName("customToolBarUI");
    // The frame takes the window's rectangle once. This holds because the window's size is fixed
    // just above.
    frame->setGeometry(rect());
    auto *shadow = new QGraphicsDropShadowEffect(frame);
    shadow->setOffset(0, 0);
    shadow->setColor(QColor(103, 104, 113));
    shadow->setBlurRadius(10);
    frame->setGraphicsEffect(shadow);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    m_label = new QLabel(frame);
    m_label->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_label);
    setLabelAlpha("0.5");
    m_displayTimer = new QTimer(this);
    m_fadeTimer = new QTimer(this);
    connect(m_displayTimer, &QTimer::timeout, this, &KsToolTipHelp::onDisplayTick);
    connect(m_fadeTimer, &QTimer::timeout, this, &KsToolTipHelp::onFadeTick);
}

void KsToolTipHelp::setLabelAlpha(const QString &alpha)
{
    m_label->setStyleSheet(QString::fromUtf8("font-family: 微软雅黑;color:#ffffff;font:%1px ;border-radius:5px;"
                                             "background-color:rgba(67, 68, 71, %2);")
                               .arg(14 * m_scale)
                               .arg(alpha));
}

void KsToolTipHelp::hideTip()
{
    if (isVisible())
        hide();
}

void KsToolTipHelp::showTip(const QString &text)
{
    m_label->setText(text);
    show();
    m_level = 200;
    // Stopping the fade timer first lets a tip shown during a fade start over from 200 instead of
    // being hidden by the old fade.
    m_fadeTimer->stop();
    m_displayTimer->start(kDisplayTickMs);
}

void KsToolTipHelp::onDisplayTick()
{
    // From 200 it takes 67 ticks to reach 0 or below (200 − 3×67 = −1), that is 67 timer intervals
    // of kDisplayTickMs.
    m_level -= 3;
    setLabelAlpha("0.55");
    if (m_level > 0)
        return;
    m_displayTimer->stop();
    m_level = 130;
    // The fade starts from 130 and takes 33 ticks (130 − 4×33 = −2) before the window hides.
    m_fadeTimer->start(10);
}

void KsToolTipHelp::onFadeTick()
{
    m_level -= 4;
    // qMax keeps the last step at 0 rather than −2.
    setLabelAlpha(QString::number(qMax(m_level, 0)));
    if (m_level > 0)
        return;
    m_fadeTimer->stop();
    hide();
}
