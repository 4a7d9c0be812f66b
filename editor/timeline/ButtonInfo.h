#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>

class QPushButton;

// One toolbar button: its name (object name and picture stem), tool tip, size, the signal or
// slot its clicked() goes to, and the button once made.
struct ButtonInfo
{
    QString name;
    QString toolTip;
    QSize size;
    QByteArray target; // SIGNAL(...) or SLOT(...) text
    QPushButton *button = nullptr;
};
