/*
 * Lets a frameless window follow the mouse. Press stores the grab offset, move applies it while
 * dragging, and a left-button release ends the drag.
 */
#include "KsWindowDrag.h"

#include <QMouseEvent>
#include <QWidget>

void KsWindowDrag::press(QWidget *window, const QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_dragging = true;
    m_offset = event->globalPos() - window->pos();
}

void KsWindowDrag::move(QWidget *window, const QMouseEvent *event) const
{
    if (m_dragging)
        window->move(event->globalPos() - m_offset);
}

void KsWindowDrag::release(const QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
}
