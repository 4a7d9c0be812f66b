#pragma once

#include <Qt>

#include <functional>
#include <memory>

class KsDropMimeData;
class QObject;
class QPixmap;
class QPoint;

// Runs the drags of the panel's tiles. Tests replace the runner to see the payload without a
// drag loop on a display.
class KsMaterialsDrag
{
public:
    using Runner = std::function<Qt::DropAction(
        QObject *source, std::unique_ptr<KsDropMimeData> mime, const QPixmap &pixmap, const QPoint &hotSpot)>;

    static Qt::DropAction run(
        QObject *source, std::unique_ptr<KsDropMimeData> mime, const QPixmap &pixmap, const QPoint &hotSpot);
    // An empty runner restores the real drag.
    static void setRunner(Runner runner);
};
