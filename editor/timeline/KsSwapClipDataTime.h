#pragma once

#include "IKsDropData.h"

class QMimeData;

// A clip slice moved along the track: the project time (ms) under the point the drag began.
class KsSwapClipDataTime : public IKsDropData
{
public:
    static constexpr int kType = 4;

    KsSwapClipDataTime(qint64 timeMs, QMimeData *mime);

    int type() override { return kType; }
    QVariant data() override { return QVariant(qlonglong(m_timeMs)); }

private:
    qint64 m_timeMs;
};
