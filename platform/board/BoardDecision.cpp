#include "BoardDecision.h"

#include <QtGlobal>

namespace BoardDecision {

bool decide(bool boardLibrarySaysBoard, const TouchMetrics &touch)
{
    if (boardLibrarySaysBoard)
        return true;
    if (!(touch.digitizer & (TouchMetrics::IntegratedTouch | TouchMetrics::ExternalTouch)))
        return false;
    // Fewer than six touches is an ordinary touch screen; 255 is the "no limit" placeholder
    // some drivers report.
    const quint8 touches = quint8(touch.maxTouches);
    return touches >= 6 && touches <= 254;
}

} // namespace BoardDecision
