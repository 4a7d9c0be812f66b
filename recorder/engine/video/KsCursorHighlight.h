#pragma once

#include <QColor>

// The disc drawn under the pointer while no button is down (mode 0 = off).
struct KsCursorHighlight
{
    int mode = 0;
    int diameter = 0;
    QColor colour;
};
