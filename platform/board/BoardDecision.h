#pragma once

#include "TouchMetrics.h"

namespace BoardDecision {

// The interactive-board rule: the board library's yes wins; otherwise a touch screen with 6 to
// 254 simultaneous touches (the count taken as one byte).
bool decide(bool boardLibrarySaysBoard, const TouchMetrics &touch);

} // namespace BoardDecision
