#pragma once

// Screen grabs taken until the compositor has painted what the test looks at: it paints a
// translucent window some time after the window maps or changes, later on a busy machine.
#include "PictureCompare.h"

#include <QImage>
#include <QTest>
#include <QVector>

#include <functional>

namespace ScreenSettle {

// Grabs until painted(grab) holds and gives the last grab either way: the caller checks it,
// so the limit only ends a hang.
inline QImage grabUntil(
    const std::function<QImage()> &grab, const std::function<bool(const QImage &)> &painted, int limitMs = 10000)
{
    QImage shot = grab();
    if (!painted(shot))
        QTest::qWaitFor(
            [&] {
                shot = grab();
                return painted(shot);
            },
            limitMs);
    return shot;
}

// A picture painted whole (two grabs in a row alike), not of one colour, and unlike each of
// the earlier ones by at least minimum (as PictureCompare::lookAlike counts it).
inline QImage grabChanged(
    const std::function<QImage()> &grab, const QVector<QImage> &earlier, double minimum, int limitMs = 10000)
{
    QImage last;
    return grabUntil(
        grab,
        [&](const QImage &shot) {
            const bool steady = !last.isNull() && PictureCompare::difference(last, shot) == 0;
            last = shot;
            if (!steady || PictureCompare::isFlat(shot))
                return false;
            for (const QImage &before : earlier)
                if (PictureCompare::difference(before, shot) < minimum)
                    return false;
            return true;
        },
        limitMs);
}

} // namespace ScreenSettle
