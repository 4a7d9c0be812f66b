/*
 * Paints a label's pixmap clipped to a circle, and emits sigIconCliceked on a left-button release.
 */
#include "KsMaskLabel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

KsMaskLabel::KsMaskLabel(QWidget *parent)
    : QLabel(parent)
{ }

void KsMaskLabel::paintEvent(QPaintEvent *event)
{
    const QPixmap picture = pixmap(Qt::ReturnByValue);
    if (picture.isNull()) {
        // Without a pixmap, ordinary QLabel painting still draws text.
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    // The diameter is the shorter side, anchored top-left. A 40x30 label clips to a 30-wide
    // circle, while the pixmap still stretches across all 40.
    const int side = qMin(width(), height());
    QPainterPath circle;
    circle.addEllipse(0, 0, side, side);
    painter.setClipPath(circle);
    painter.drawPixmap(QRect(0, 0, width(), height()), picture);
}

void KsMaskLabel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        emit sigIconCliceked();
    QLabel::mouseReleaseEvent(event);
}
