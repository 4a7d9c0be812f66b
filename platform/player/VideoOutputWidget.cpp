/*
 * Holds the newest frame and paints it scaled on black; setFrame and clear each ask for a repaint
 * through update().
 */
#include "VideoOutputWidget.h"

#include <QPainter>

VideoOutputWidget::VideoOutputWidget(QWidget *parent)
    : QWidget(parent)
{
    // Every paint fills the whole widget, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void VideoOutputWidget::setFrame(const QImage &frame)
{
    m_frame = frame;
    update();
}

void VideoOutputWidget::clear()
{
    m_frame = QImage();
    update();
}

QRect VideoOutputWidget::targetRect() const
{
    if (m_frame.isNull())
        return QRect();
    const QSize size = m_frame.size().scaled(this->size(), Qt::KeepAspectRatio);
    // Centred: a 1920x1080 frame in a 400x400 widget scales to 400x225 and is drawn at (0, 87).
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void VideoOutputWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_frame.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(targetRect(), m_frame);
}
