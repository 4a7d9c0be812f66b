#include "KsSwapClipDataTime.h"

KsSwapClipDataTime::KsSwapClipDataTime(qint64 timeMs, QMimeData *mime)
    : m_timeMs(timeMs)
{
    Q_UNUSED(mime); // the mime data owns this payload; see KsDropMimeData
}
