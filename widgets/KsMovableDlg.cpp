/*
 * A frameless, translucent dialog that follows the mouse. A left press inside the drag rectangle
 * (or anywhere while it is null) starts a drag, moves shift the window by the pointer's offset
 * from the press point, and the left release ends it.
 */
#include "KsMovableDlg.h"

#include <QMouseEvent>

KsMovableDlg::KsMovableDlg(QWidget *parent)
    : QDialog(parent)
{
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground);
}

void KsMovableDlg::setDragRect(const QRect &rect)
{
    m_dragRect = rect;
}

void KsMovableDlg::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && (m_dragRect.isNull() || m_dragRect.contains(event->pos()))) {
        m_dragging = true;
        m_pressPos = event->pos();
    }
    QWidget::mousePressEvent(event);
}

void KsMovableDlg::mouseMoveEvent(QMouseEvent *event)
{
    // Moves only while the left button alone is held. Pressed at (10,5) with the pointer now at
    // (30,5), the window moves 20 px right.
    if (m_dragging && event->buttons() == Qt::LeftButton)
        move(pos() + event->pos() - m_pressPos);
    QWidget::mouseMoveEvent(event);
}

void KsMovableDlg::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}
