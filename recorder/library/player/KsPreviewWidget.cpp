/*
 * Paints a stored still picture letterboxed. setImage keeps the picture and schedules a repaint.
 * targetRect scales it to fit inside the widget with its aspect ratio kept and centres it.
 * paintEvent draws the styled background before the picture.
 */
#include "KsPreviewWidget.h"

#include <QPainter>
#include <QStyleOption>

KsPreviewWidget::KsPreviewWidget(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("background-color:#000000;"));
}

void KsPreviewWidget::setImage(const QImage &image)
{
    m_image = image;
    update();
}

QRect KsPreviewWidget::targetRect() const
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return QRect();
    const QSize fitted = m_image.size().scaled(size(), Qt::KeepAspectRatio);
    // For a 1920x1080 picture in a 400x300 widget, fitted is 400x225 and the top-left is (0, 37);
    // integer division drops the half pixel.
    const QPoint topLeft((width() - fitted.width()) / 2, (height() - fitted.height()) / 2);
    return QRect(topLeft, fitted);
}

void KsPreviewWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The style sheet's black background first; the picture goes over it.
    QStyleOption option;
    option.initFrom(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    const QRect target = targetRect();
    if (target.isEmpty())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_image);
}
