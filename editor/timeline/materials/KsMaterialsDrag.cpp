/*
 * Sends every tile drag through a replaceable runner held in one function-local static. With no
 * runner set, execEditorDrag performs the drag.
 */
#include "KsMaterialsDrag.h"

#include "KsDropMimeData.h"

#include <QPixmap>
#include <QPoint>

namespace {
KsMaterialsDrag::Runner &runner()
{
    static KsMaterialsDrag::Runner current;
    return current;
}
} // namespace

Qt::DropAction KsMaterialsDrag::run(
    QObject *source, std::unique_ptr<KsDropMimeData> mime, const QPixmap &pixmap, const QPoint &hotSpot)
{
    if (runner())
        return runner()(source, std::move(mime), pixmap, hotSpot);
    return execEditorDrag(source, std::move(mime), pixmap, hotSpot);
}

void KsMaterialsDrag::setRunner(Runner r)
{
    runner() = std::move(r);
}
