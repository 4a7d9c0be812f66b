/*
 * A slider driven by raw mouse events. A press on the handle or groove sets the value under the
 * pointer through KsSliderGeometry and starts tracking. Moves then update the value while pressed,
 * and release ends tracking. Each set value is reported through sigSValueChange. Window
 * deactivation is announced. Up and Down are dropped, and other keys go to QWidget's handler
 * instead of QSlider's.
 */
#include "KsSlider.h"

#include "KsSliderGeometry.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionSlider>

KsSlider::KsSlider(QWidget *parent)
    : QSlider(Qt::Horizontal, parent)
{ }

int KsSlider::valueFromPosition(const QPoint &pos) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return KsSliderGeometry::valueAt(this, option, pos);
}

bool KsSlider::event(QEvent *event)
{
    if (event->type() == QEvent::WindowDeactivate)
        emit sigDeactivate();
    // The slider classes' own handling (keyboard page steps, hover tracking) is left out.
    return QWidget::event(event);
}

void KsSlider::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)
        return;
    QWidget::keyPressEvent(event);
}

void KsSlider::wheelEvent(QWheelEvent *) { }

void KsSlider::mousePressEvent(QMouseEvent *event)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle = KsSliderGeometry::handleRect(this, option);
    const QRect groove = KsSliderGeometry::grooveRect(this, option);
    // Presses outside both parts are ignored so that the parent can receive them.
    if (!handle.contains(event->pos()) && !groove.contains(event->pos())) {
        event->ignore();
        return;
    }
    event->accept();
    m_pressed = true;
    emit sigSPressed();
    setValue(KsSliderGeometry::valueAt(this, option, event->pos()));
    // Emitted after every press on the slider, even when the value did not change.
    emit sigSValueChange(quint32(value()));
}

void KsSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_pressed)
        return;
    // Moves with no press in progress are dropped above, so hovering never changes the value.
    event->accept();
    setValue(valueFromPosition(event->pos()));
    emit sigSValueChange(quint32(value()));
}

void KsSlider::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    m_pressed = false;
    emit sigSReleased();
}
