#pragma once

#include <QObject>
#include <QTimer>

#include <algorithm>

// How many timers under owner are running: once none is, no time-out of owner's can still come.
inline int activeTimers(const QObject &owner)
{
    const QList<QTimer *> timers = owner.findChildren<QTimer *>();
    return int(std::count_if(timers.begin(), timers.end(), [](const QTimer *t) { return t->isActive(); }));
}
