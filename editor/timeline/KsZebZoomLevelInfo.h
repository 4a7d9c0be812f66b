#pragma once

#include <QtGlobal>

// One zoom level of the timeline: how much of the project the track area shows and how the
// ruler divides it. The default equals level 1, which is also what an unknown level reads as.
struct KsZebZoomLevelInfo
{
    double factor = 1.0;
    qint32 visibleMs = 768000;
    qint32 majorTicks = 12; // labelled intervals across the visible duration
    qint32 minorTicks = 10; // tick intervals per labelled interval

    qint32 labelStepMs() const { return visibleMs / majorTicks; }
    qint32 tickStepMs() const { return visibleMs / majorTicks / minorTicks; }
};
