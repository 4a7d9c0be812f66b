/*
 * Draws a rounded grey bar and turns left-button drags into pixel offsets. A press records the
 * start point. Each move while pressed, and the release, emits the horizontal distance from that
 * start point. The release also clears the pressed state and emits sigToCompleteMove, so one drag
 * ends with exactly one completion signal.
 */
#include "BarWidget.h"

#include <QDebug>
#include <QMouseEvent>
#include <QPainter>

// The scale is copied and used only for the corner radius.
BarWidget::BarWidget(const double &scale, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
{ }

void BarWidget::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x63, 0x63, 0x64));
        // The corner radius follows the display scale: 4 px at scale 1, 8 px at scale 2.
        const double radius = 4 * m_scale;
        painter.drawRoundedRect(rect().adjusted(1, 1, -1, -1), radius, radius, Qt::AbsoluteSize);
    }
    QWidget::paintEvent(event);
}

void BarWidget::mousePressEvent(QMouseEvent *event)
{
    qDebug() << "BarWidget::mousePressEvent";
    // Only the left button starts a drag; other buttons leave m_pressed false, so moves emit
    // nothing.
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        m_pressPos = event->pos();
    }
    QWidget::mousePressEvent(event);
}

void BarWidget::mouseMoveEvent(QMouseEvent *event)
{
    // The scroll that follows moves the bar under the mouse, so each offset is a step.
    if (m_pressed)
        emit sigToMovePixel(event->pos().x() - m_pressPos.x());
    QWidget::mouseMoveEvent(event);
}

void BarWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_pressed) {
        // The last offset is sent before the pressed state is cleared and completion is signalled.
        emit sigToMovePixel(event->pos().x() - m_pressPos.x());
        m_pressed = false;
        emit sigToCompleteMove();
    }
    QWidget::mouseReleaseEvent(event);
}
