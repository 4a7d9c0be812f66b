#pragma once

#include "IKsDropData.h"

#include <QMimeData>

#include <memory>
#include <utility>

class QDropEvent;
class QPixmap;
class QPoint;

// The mime data of every drag inside the editor. It owns the payload, so a drag that ends
// without a drop frees it together with the drag; a drop target takes it out at most once.
// The payload never travels as text: a target finds it only in this class.
class KsDropMimeData : public QMimeData
{
    Q_OBJECT

public:
    KsDropMimeData();
    ~KsDropMimeData() override;

    // Builds the payload of type T from the value and keeps it; T's constructor gets this
    // mime data as its last argument.
    template <class T, class V> T *emplace(V &&value)
    {
        auto payload = std::make_unique<T>(std::forward<V>(value), this);
        T *raw = payload.get();
        setDropData(std::move(payload));
        return raw;
    }

    void setDropData(std::unique_ptr<IKsDropData> payload);
    bool hasDropData() const { return m_payload != nullptr; }
    std::unique_ptr<IKsDropData> takeDropData();

private:
    std::unique_ptr<IKsDropData> m_payload;
};

// The payload of a drop that a drag of this process started with editor mime data; null for
// drops from elsewhere and once the payload has been taken.
std::unique_ptr<IKsDropData> takeDropData(QDropEvent *event);
// The same from the drop's mime data and the drag's source object (null: not this process).
std::unique_ptr<IKsDropData> takeDropData(const QMimeData *mime, const QObject *source);

// Runs the drag of an editor payload from source with the copy and move actions allowed. The
// drag owns the mime data and with it whatever payload no target took.
Qt::DropAction execEditorDrag(
    QObject *source, std::unique_ptr<KsDropMimeData> mime, const QPixmap &pixmap, const QPoint &hotSpot);
