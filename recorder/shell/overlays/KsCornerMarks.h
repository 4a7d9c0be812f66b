#pragma once

#include <QRect>
#include <QRegion>

// The red L-shaped marks at the four corners of a frame: at each corner the part of a 40s
// square that a 38s square moved 4s inward does not cover (arms 40s long, 4s thick).
QRegion ksCornerMarks(const QRect &frame, double scale);
