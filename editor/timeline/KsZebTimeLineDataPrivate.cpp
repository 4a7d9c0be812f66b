/*
 * Builds the zoom-level table each new shared state starts with: one row per level from 1 to 21,
 * each holding a factor, a visible span in milliseconds and a major-tick count. In every row the
 * factor times the visible span is 768000, e.g. 4/3 × 576000 and 256 × 3000.
 */
#include "KsZebTimeLineDataPrivate.h"

namespace {

struct LevelRow
{
    int level;
    double factor;
    qint32 visibleMs;
    qint32 majorTicks;
};

// Level 20 triples the factor of level 19: the two finest levels show quarter seconds.
const LevelRow kLevels[] = {
    { 1, 1.0, 768000, 12 },
    { 2, 4.0 / 3.0, 576000, 18 },
    { 3, 1.5, 512000, 16 },
    { 4, 2.0, 384000, 12 },
    { 5, 8.0 / 3.0, 288000, 18 },
    { 6, 3.0, 256000, 16 },
    { 7, 4.0, 192000, 12 },
    { 8, 16.0 / 3.0, 144000, 18 },
    { 9, 6.0, 128000, 16 },
    { 10, 8.0, 96000, 12 },
    { 11, 32.0 / 3.0, 72000, 18 },
    { 12, 12.0, 64000, 16 },
    { 13, 16.0, 48000, 12 },
    { 14, 64.0 / 3.0, 36000, 18 },
    { 15, 24.0, 32000, 16 },
    { 16, 32.0, 24000, 12 },
    { 17, 128.0 / 3.0, 18000, 18 },
    { 18, 48.0, 16000, 16 },
    { 19, 64.0, 12000, 12 },
    { 20, 192.0, 4000, 16 },
    { 21, 256.0, 3000, 12 },
};

} // namespace

KsZebTimeLineDataPrivate::KsZebTimeLineDataPrivate()
{
    // Rows are inserted by level number; the fourth field is 10 for every level.
    for (const LevelRow &row : kLevels)
        levelTable.insert(row.level, KsZebZoomLevelInfo { row.factor, row.visibleMs, row.majorTicks, 10 });
}
