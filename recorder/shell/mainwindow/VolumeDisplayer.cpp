/*
 * Draws a five-bar level meter whose lit bar count follows the level given to setLevel, with every
 * size multiplied by the scale.
 */
#include "VolumeDisplayer.h"

#include <QPainter>

VolumeDisplayer::VolumeDisplayer(const double &scale, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
{ }

void VolumeDisplayer::setLevel(int level)
{
    m_level = qBound(0, level, 100);
    repaint();
}

int VolumeDisplayer::litBars(int level)
{
    // Level 18 lights no bar, 19 lights one, the starting 79 lights four, and only 99 or 100 light
    // all five.
    return (level + 1) / 20;
}

void VolumeDisplayer::paintEvent(QPaintEvent *event)
{
    const int a = int(m_scale);
    const int b = int(2 * m_scale);
    const int w = int(3 * m_scale);
    const int lit = litBars(m_level);
    QPainter painter(this);
    for (int i = 0; i < 5; ++i) {
        const int h = b + i * 2 * a;
        const QRect bar(b + i * 2 * b, 10 * a - h, w, h);
        painter.setBrush(QColor(i < lit ? "#e1e1e1" : "#565656"));
        painter.drawRect(bar);
    }
    painter.end();
    QWidget::paintEvent(event);
}
