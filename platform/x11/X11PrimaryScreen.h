#pragma once

#include "X11Rect.h"

// Geometry of the primary screen: the XRandR primary output, or the whole root window when
// there is none (as on Xvfb). Empty when no X server answers.
class X11PrimaryScreen
{
public:
    static X11Rect geometry();
};
