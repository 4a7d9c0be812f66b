/*
 * Builds a frameless dialog whose content sits inside a styled QFrame, with or without a drop
 * shadow, and handles dragging and activation nudges. The constructor reads the application's
 * "scalefactor" property before building, since the shadow builds scale their sizes by it. Callers
 * then fill the frame through addContentWidget, which uses the layout built here. Mouse press,
 * move and release events drag the window while it is movable, and activation changes move it
 * sideways through handleActivationChange.
 */
#include "KsBaseDialog.h"

#include <QApplication>
#include <QColor>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QMouseEvent>

KS_BASEDIALOG_CLASS::KS_BASEDIALOG_CLASS(QWidget *parent, bool withShadow)
    : QDialog(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);

    m_scaleFactor = 1.0;
    // When the application has no such property, the factor stays 1.0.
    const QVariant scale = qApp->property("scalefactor");
    if (scale.isValid())
        m_scaleFactor = scale.toDouble();

    if (withShadow)
        buildShadowFrame();
    else
        buildPlainFrame();
}

#if defined(KS_BASEDIALOG_FORM_RECORDER)
void KS_BASEDIALOG_CLASS::buildShadowFrame()
{
    const double s = m_scaleFactor;
    // The window itself is transparent, so the margins around the frame show the shadow instead of
    // a filled rectangle.
    setAttribute(Qt::WA_TranslucentBackground);

    m_background = new QFrame(this);
    m_background->setObjectName("background");
    // Example: at scale 1.5 the border is 1.5 px and the corner radius is 12 px.
    m_background->setStyleSheet(
        QString("QFrame#background{border:%1px solid lightgray; border-radius:%2px; background-color:#ffffff}")
            .arg(s)
            .arg(8 * s));

    m_contentLayout = new QHBoxLayout(m_background);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(0);

    m_shadow = new QGraphicsDropShadowEffect(this);
    m_shadow->setOffset(0, 8);
    m_shadow->setColor(QColor(0, 0, 0, 76));
    m_shadow->setBlurRadius(16 * s);
    m_background->setGraphicsEffect(m_shadow);

    // More room below the frame than above, as the shadow falls downward.
    auto *outer = new QHBoxLayout(this);
    // At scale 1 the margins are 16, 8, 16 and 24 px, which leaves the shadow's blur room on every
    // side.
    outer->setContentsMargins(int(16 * s), int(8 * s), int(16 * s), int(24 * s));
    outer->setSpacing(0);
    outer->addWidget(m_background);
}
#else
void KS_BASEDIALOG_CLASS::buildShadowFrame()
{
    const double s = m_scaleFactor;
    setAttribute(Qt::WA_TranslucentBackground);

    m_background = new QFrame(this);
    m_background->setObjectName("background");
    m_background->setStyleSheet(
        "QFrame#background{border:1px solid lightgray; border-radius:4px; background-color:#ffffff}");

    m_contentLayout = new QHBoxLayout(m_background);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(0);

    m_shadow = new QGraphicsDropShadowEffect(this);
    // A zero offset spreads the shadow evenly, which is why the margin below is the same on all
    // four sides.
    m_shadow->setOffset(0, 0);
    m_shadow->setColor(QColor("#D9D9D9"));
    m_shadow->setBlurRadius(10 * s);
    m_background->setGraphicsEffect(m_shadow);

    const int margin = int(5 * s);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(margin, margin, margin, margin);
    outer->setSpacing(0);
    outer->addWidget(m_background);
}
#endif

void KS_BASEDIALOG_CLASS::buildPlainFrame()
{
    m_background = new QFrame(this);
    // The style sheet's selector matches by object name, so the name "back" and the "QWidget#back"
    // rule must change together.
    m_background->setObjectName("back");
    m_background->setStyleSheet(
        "QWidget#back{border:1px solid lightgray; border-radius:4px; background-color:#ffffff}");

    m_contentLayout = new QHBoxLayout(m_background);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(0);

    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(m_background);
}

// Requires the constructor's frame build, which creates m_contentLayout. Widgets added here are
// laid out left to right inside the background frame.
void KS_BASEDIALOG_CLASS::addContentWidget(QWidget *widget)
{
    m_contentLayout->addWidget(widget);
}

#if !defined(KS_BASEDIALOG_FORM_RECORDER)
void KS_BASEDIALOG_CLASS::setMovable(bool movable)
{
    m_movable = movable;
}
#endif

void KS_BASEDIALOG_CLASS::setNcActivateHandling(bool enabled)
{
    m_ncActivate = enabled;
}

void KS_BASEDIALOG_CLASS::mousePressEvent(QMouseEvent *event)
{
    if (m_movable) {
        m_dragging = true;
        // The press position is relative to the dialog. mouseMoveEvent subtracts it from the
        // global cursor position, so the grabbed point stays under the cursor. Example: a press at
        // (40,10) with the cursor at (500,300) puts the dialog's top-left corner at (460,290).
        m_pressPos = event->pos();
    }
    QDialog::mousePressEvent(event);
}

void KS_BASEDIALOG_CLASS::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_movable)
        m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}

void KS_BASEDIALOG_CLASS::mouseMoveEvent(QMouseEvent *event)
{
    if (m_movable && m_dragging)
        move(QCursor::pos() - m_pressPos);
    QDialog::mouseMoveEvent(event);
}

void KS_BASEDIALOG_CLASS::changeEvent(QEvent *event)
{
    // The state is read with isActiveWindow at the moment of the change, and nothing happens while
    // m_ncActivate is off.
    if (event->type() == QEvent::ActivationChange && m_ncActivate)
        handleActivationChange(isActiveWindow());
    QDialog::changeEvent(event);
}

void KS_BASEDIALOG_CLASS::handleActivationChange(bool active)
{
    // Repeated reports of the same state do not move the window again. Because m_lastActive starts
    // false, a deactivation before any activation is ignored too.
    if (active == m_lastActive)
        return;
    m_lastActive = active;
    // Small scales still nudge by 2 pixels, so the move stays visible.
    const int d = m_scaleFactor >= 1 ? int(2 * m_scaleFactor) : 2;
    const QRect g = geometry();
    // Activating moves the window left by d and deactivating moves it right by d, so alternating
    // changes bring it back to where it started.
    move(active ? g.x() - d : g.x() + d, g.y());
}
