#pragma once

#include <QTimer>
#include <QWidget>

// A full-screen window that changes every 20 ms, so a screen recording has a new frame at
// every capture tick.
class AnimatedScreen : public QWidget
{
public:
    AnimatedScreen();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer m_timer;
    int m_tick = 0;
};
