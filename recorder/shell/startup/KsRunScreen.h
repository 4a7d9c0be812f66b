#pragma once

#include "TouchMetrics.h"

// Whether the recorder runs on an interactive board (the touch-screen look of its buttons).
namespace KsRunScreen {

// The rule: the board library's yes wins; otherwise a touch screen with 6 to 254
// simultaneous touches (the count taken as one byte).
bool decide(bool boardLibrarySaysBoard, const TouchMetrics &touch);

// Asks the board library in <application folder>/HidDev, then the X server's touch screens.
bool isRunScreen();

} // namespace KsRunScreen
