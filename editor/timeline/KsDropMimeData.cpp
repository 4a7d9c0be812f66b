#include "KsDropMimeData.h"

#include <QDrag>
#include <QDropEvent>
#include <QPixmap>
#include <QPoint>

namespace {
// Named like the format the editor's drags always carried, so that views of the drag see it;
// its value is empty: nobody may read a payload out of text.
const char kDropFormat[] = "DropData";
} // namespace

KsDropMimeData::KsDropMimeData() = default;

KsDropMimeData::~KsDropMimeData() = default;

void KsDropMimeData::setDropData(std::unique_ptr<IKsDropData> payload)
{
    m_payload = std::move(payload);
    setData(QLatin1String(kDropFormat), QByteArray());
}

std::unique_ptr<IKsDropData> KsDropMimeData::takeDropData()
{
    return std::move(m_payload);
}

std::unique_ptr<IKsDropData> takeDropData(QDropEvent *event)
{
    if (!event)
        return nullptr;
    return takeDropData(event->mimeData(), event->source());
}

std::unique_ptr<IKsDropData> takeDropData(const QMimeData *mimeData, const QObject *source)
{
    // A null source means the drag came from another program.
    if (!source)
        return nullptr;
    auto *mime = qobject_cast<const KsDropMimeData *>(mimeData);
    if (!mime)
        return nullptr;
    return const_cast<KsDropMimeData *>(mime)->takeDropData();
}

Qt::DropAction execEditorDrag(
    QObject *source, std::unique_ptr<KsDropMimeData> mime, const QPixmap &pixmap, const QPoint &hotSpot)
{
    // QDrag is deleted by Qt when the drag ends (deleteLater); the mime data dies with it.
    auto *drag = new QDrag(source);
    drag->setMimeData(mime.release());
    drag->setPixmap(pixmap);
    drag->setHotSpot(hotSpot);
    return drag->exec(Qt::CopyAction | Qt::MoveAction);
}
