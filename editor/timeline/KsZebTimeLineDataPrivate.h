#pragma once

#include "KsZebZoomLevelInfo.h"

#include <QMap>
#include <QSharedData>
#include <QTransform>

// The state every copy of a timeline scale model shares. The reference count lives in the
// QSharedData base.
struct KsZebTimeLineDataPrivate : public QSharedData
{
    KsZebTimeLineDataPrivate();

    QMap<int, KsZebZoomLevelInfo> levelTable;
    int currentLevel = 1;
    QTransform transform; // pixel (x, 0) -> (ms, 0)
    double leftPixel = 0;
    double rightPixel = 0;
    double startMs = 0;
    double endMs = 0;
    double length = 0;
    double extent = 0;
};
