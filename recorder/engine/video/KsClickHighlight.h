#pragma once

#include <QColor>

// The ring drawn around the pointer while a button is down (mode 0 = off).
struct KsClickHighlight
{
    int mode = 0;
    int outerDiameter = 0;
    int innerDiameter = 0;
    QColor leftColour;
    QColor rightColour;
};
