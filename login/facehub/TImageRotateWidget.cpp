/*
 * Draws a picture rotated about the widget's centre. A private object holds the picture, angle,
 * step and a tick timer; each tick advances the angle and asks for a repaint. Rotation runs only
 * between startRotate and stopRotate, and stopping leaves the angle where it was.
 */
#include "TImageRotateWidget.h"

#include "TImageRotateWidgetPrivate.h"

#include <QPainter>
#include <QTimer>

TImageRotateWidget::TImageRotateWidget(int width, int height, QWidget *parent)
    : QWidget(parent)
{
    setFixedSize(width, height);
    // The private object is parented to this widget, so it and its timer are freed with the
    // widget.
    d = new TImageRotateWidgetPrivate(this);
}

void TImageRotateWidget::setPixmap(const QPixmap &pixmap)
{
    d->pixmap = pixmap;
    update();
}

void TImageRotateWidget::clearPixmap()
{
    d->pixmap = QPixmap();
    update();
}

void TImageRotateWidget::setRotateStep(float degrees)
{
    // Takes effect from the next tick; 12.7 becomes 12.
    d->step = int(degrees);
}

void TImageRotateWidget::startRotate()
{
    d->timer->start();
}

void TImageRotateWidget::stopRotate()
{
    d->timer->stop();
}

void TImageRotateWidget::setInterval(int intervalMs)
{
    d->timer->setInterval(intervalMs);
}

int TImageRotateWidget::rotateStep() const
{
    return d->step;
}

int TImageRotateWidget::currentAngle() const
{
    return d->angle;
}

bool TImageRotateWidget::isRotating() const
{
    return d->timer->isActive();
}

bool TImageRotateWidget::hasPixmap() const
{
    return !d->pixmap.isNull();
}

void TImageRotateWidget::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        painter.setPen(Qt::NoPen);
        painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
        painter.save();
        painter.translate(d->centre);
        painter.rotate(d->angle);
        // The picture is stretched over the whole widget and centred on the moved origin, so it
        // turns in place.
        painter.drawPixmap(QRect(-width() / 2, -height() / 2, width(), height()), d->pixmap);
        painter.restore();
    }
    QWidget::paintEvent(event);
}

void TImageRotateWidget::resizeEvent(QResizeEvent *event)
{
    // Keeps the rotation centre tied to the size: a 48 by 48 widget turns about (24, 24).
    d->centre = QPoint(width() / 2, height() / 2);
    QWidget::resizeEvent(event);
}
