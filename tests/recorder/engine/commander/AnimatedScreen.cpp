/*
 * Paints a frameless, always-on-top window over the primary screen, which a 20 ms timer repaints
 * so that every frame differs.
 */
#include "AnimatedScreen.h"

#include <QApplication>
#include <QPainter>
#include <QScreen>

AnimatedScreen::AnimatedScreen()
    : QWidget(nullptr, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setGeometry(QGuiApplication::primaryScreen()->geometry());
    connect(&m_timer, &QTimer::timeout, this, [this] {
        ++m_tick;
        update();
    });
    m_timer.start(20);
    show();
}

void AnimatedScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), QColor::fromHsv(m_tick * 7 % 360, 160, 200));
    // A 200-pixel bar moves 23 pixels per tick, wrapping across the width; qMax keeps the modulus
    // at least 1 in narrow windows.
    const int x = (m_tick * 23) % qMax(1, width() - 200);
    p.fillRect(x, height() / 3, 200, height() / 3, Qt::black);
    p.setPen(Qt::white);
    QFont font = p.font();
    font.setPixelSize(96);
    p.setFont(font);
    p.drawText(rect(), Qt::AlignCenter, QString::number(m_tick));
}
