/*
 * Draws a soft shadow for a rounded frame. It renders a white rounded path carrying a zero-offset
 * drop-shadow effect into an image once, then paints that cached image on each repaint until the
 * widget's size changes.
 */
#include "KsDropShadow.h"

#include <QGraphicsDropShadowEffect>
#include <QGraphicsPathItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QPainterPath>

KsDropShadow::KsDropShadow(const QRect &frame, int radius, const QColor &colour, double blurRadius, QWidget *parent)
    : QWidget(parent)
    , m_frame(frame)
    , m_radius(radius)
    , m_colour(colour)
    , m_blurRadius(blurRadius)
{
    // Mouse events pass through, so clicks reach the widgets beneath the shadow.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Covers the whole parent so the blur has room beyond the frame's own rectangle; m_frame is
    // given in the same parent coordinates.
    setGeometry(parent ? parent->rect() : frame);
    // Stacked below its siblings so the frame it shadows paints over the white path.
    lower();
}

QImage KsDropShadow::render() const
{
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // The scene rectangle matches the widget, so frame coordinates map one to one onto the image.
    QGraphicsScene scene(QRectF(QPointF(0, 0), QSizeF(size())));
    QPainterPath path;
    path.addRoundedRect(QRectF(m_frame), m_radius, m_radius);
    auto *item = scene.addPath(path, Qt::NoPen, QBrush(Qt::white));
    auto *effect = new QGraphicsDropShadowEffect;
    effect->setOffset(0, 0);
    effect->setColor(m_colour);
    effect->setBlurRadius(m_blurRadius);
    item->setGraphicsEffect(effect); // the item owns it
    QPainter painter(&image);
    scene.render(&painter, QRectF(image.rect()), scene.sceneRect());
    return image;
}

void KsDropShadow::paintEvent(QPaintEvent *)
{
    // The cache is keyed on size alone: the first paint renders it, later paints reuse it, and
    // only a resize renders it again.
    if (m_cache.size() != size())
        m_cache = render();
    QPainter painter(this);
    painter.drawImage(0, 0, m_cache);
}
