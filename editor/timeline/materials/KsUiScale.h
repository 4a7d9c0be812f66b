#pragma once

#include "KsWidgetHelpers.h"

#include <algorithm>

// A base size of the panel at the display scale: truncated, never below one pixel.
inline int uiScaled(double base)
{
    return std::max(1, int(base * KsWidgetHelpers::appScaleFactor()));
}
