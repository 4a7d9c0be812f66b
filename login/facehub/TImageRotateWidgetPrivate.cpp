#include "TImageRotateWidgetPrivate.h"

#include <QTimer>
#include <QWidget>

namespace {
// A full turn of 36 ticks takes about a second: smooth enough, and cheap on the GUI thread.
constexpr int defaultIntervalMs = 30;
}

TImageRotateWidgetPrivate::TImageRotateWidgetPrivate(QWidget *owner)
    : QObject(owner)
    , widget(owner)
    , centre(owner->width() / 2, owner->height() / 2)
    , timer(new QTimer(this))
{
    offset %= 360;
    angle = (startAngle - offset) % 360;
    timer->setInterval(defaultIntervalMs);
    connect(timer, &QTimer::timeout, this, &TImageRotateWidgetPrivate::sltTimerChangeOffsetTrigger);
}

void TImageRotateWidgetPrivate::sltTimerChangeOffsetTrigger()
{
    // C++'s remainder keeps the dividend's sign: the angle runs 0, -10, ... -350, 0.
    offset = (step + offset) % 360;
    angle = (startAngle - offset) % 360;
    widget->update();
}
