/*
 * Replaces QSlider's input handling so the value changes only when the mouse presses or drags on
 * the handle or groove. Each change is reported through sigSValueChange, between sigSPressed and
 * sigSReleased.
 */
#include "KsVerticalSlider.h"

#include "KsSliderGeometry.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionSlider>

KsVerticalSlider::KsVerticalSlider(QWidget *parent)
    : QSlider(Qt::Vertical, parent)
{ }

int KsVerticalSlider::valueFromPosition(const QPoint &pos) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return KsSliderGeometry::valueAt(this, option, pos);
}

void KsVerticalSlider::keyPressEvent(QKeyEvent *event)
{
    // Up and Down are swallowed and other keys skip QSlider's handler, so no key moves the value.
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down)
        return;
    QWidget::keyPressEvent(event);
}

// The wheel never changes the value.
void KsVerticalSlider::wheelEvent(QWheelEvent *) { }

void KsVerticalSlider::mousePressEvent(QMouseEvent *event)
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect area = KsSliderGeometry::handleRect(this, option).united(KsSliderGeometry::grooveRect(this, option));
    // Presses outside the handle and groove are ignored so they reach the parent.
    if (!area.contains(event->pos())) {
        event->ignore();
        return;
    }
    event->accept();
    m_pressed = true;
    emit sigSPressed();
    setValue(KsSliderGeometry::valueAt(this, option, event->pos()));
    emit sigSValueChange(quint32(value()));
}

void KsVerticalSlider::mouseMoveEvent(QMouseEvent *event)
{
    // Moves count only between an accepted press and the release.
    if (!m_pressed)
        return;
    event->accept();
    setValue(valueFromPosition(event->pos()));
    emit sigSValueChange(quint32(value()));
}

void KsVerticalSlider::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    m_pressed = false;
    emit sigSReleased();
}
