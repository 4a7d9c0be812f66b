#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

// Counts the presses a window receives (a quick second press arrives as a double click).
class PressCounter : public QObject
{
public:
    explicit PressCounter(QWidget *watched) { watched->installEventFilter(this); }
    int presses = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
            ++presses;
        return false;
    }
};
