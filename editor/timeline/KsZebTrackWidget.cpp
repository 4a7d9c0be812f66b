/*
 * Front end of the video track: it keeps a fixed height, hands slice bookkeeping to its private
 * part, and turns drops on itself and requests forwarded from its slices into edit signals. Slices
 * are found by a text key built from a clip's project start, duration and file URL, so a rebuild
 * that keeps those three reuses the same widget. A drop is read with takeDropData, dispatched once
 * through onAddData by payload type and then destroyed. Selection clicks from slices go through
 * onClipEffectSelected, which moves the marked item before passing the click on.
 */
#include "KsZebTrackWidget.h"

#include "IKsCompClip.h"
#include "IKsDropData.h"
#include "KsDropMimeData.h"
#include "KsMaterialData.h"
#include "KsResCollection.h"
#include "KsZebTrackSliceWidget.h"
#include "KsZebTrackWidgetPrivate.h"

#include <QDragEnterEvent>

KsZebTrackWidget::KsZebTrackWidget(const KsZebTimeLineData &model, const double &scale, QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<KsZebTrackWidgetPrivate>(this, model, scale))
{
    registerTimelineMetaTypes();
    setAcceptDrops(true);
    // The track is 130 px tall at scale 1, e.g. 195 px at scale 1.5.
    setFixedHeight(int(130 * scale));
}

KsZebTrackWidget::~KsZebTrackWidget()
{
    // Slices first, then the collection they listen to.
    d.reset();
}

QString KsZebTrackWidget::clipKey(const std::shared_ptr<IKsCompClip> &clip)
{
    ClipTimes times;
    QString url;
    if (clip) {
        clip->getTimes(&times);
        url = clip->getFileUrl();
    }
    // Fields are joined with dots, e.g. a clip at 2000000 µs lasting 5000000 µs reads
    // "2000000.5000000." followed by its URL; two clips with equal start, duration and file get
    // the same key and so share one slice.
    return QStringLiteral("%1.%2.%3").arg(QString::number(times.proj_start), QString::number(times.duration), url);
}

QString KsZebTrackWidget::transitionKey(const std::shared_ptr<IKsCompEffect> &transition)
{
    EffectTimes times;
    if (transition)
        transition->getTimes(&times);
    // Only start and duration go in, so two transitions with equal times map to the same entry of
    // the transition index.
    return QStringLiteral("%1.%2").arg(QString::number(times.proj_start), QString::number(times.duration));
}

void KsZebTrackWidget::setDataList(const std::shared_ptr<IKsSerializeItem> &item, const QList<KsZebSliceInfo> &list)
{
    Q_UNUSED(item);
    d->setDataList(list);
}

void KsZebTrackWidget::updateCurSelectedItem(std::shared_ptr<IKsSerializeItem> item, int objType, int uiType)
{
    d->updateCurSelectedItem(std::move(item), objType, uiType);
}

void KsZebTrackWidget::updateSliceGeometries()
{
    // A kept slice's stored start and duration stay right, since both are part of its key; this
    // only remaps them to pixels through the model, e.g. after a zoom.
    for (const auto &entry : qAsConst(d->slices))
        d->placeSlice(entry);
}

void KsZebTrackWidget::refreshThumbnails()
{
    for (const auto &entry : qAsConst(d->slices))
        entry.slice->requestThumbImgs();
}

void KsZebTrackWidget::clearSliceSelection()
{
    for (const auto &entry : qAsConst(d->slices))
        entry.slice->setSelected(false, false);
}

QList<KsZebTrackSliceWidget *> KsZebTrackWidget::slices() const
{
    QList<KsZebTrackSliceWidget *> out;
    // The map orders keys as text, so a key starting "10000000" comes before one starting
    // "2000000" rather than by time.
    for (const auto &entry : qAsConst(d->slices))
        out.append(entry.slice);
    return out;
}

KsZebTrackSliceWidget *KsZebTrackWidget::sliceOf(const std::shared_ptr<IKsCompClip> &clip) const
{
    // An unknown clip finds a default entry, whose slice is null.
    return d->slices.value(clipKey(clip)).slice;
}

QList<KsZebTrackSliceWidget *> KsZebTrackWidget::sparePool() const
{
    return d->sparePool;
}
KsResCollection *KsZebTrackWidget::thumbnails() const
{
    return d->thumbnails.get();
}
int KsZebTrackWidget::slicesCreated() const
{
    return d->created;
}

void KsZebTrackWidget::onClipEffectSelected(
    std::shared_ptr<IKsSerializeItem> ptr, int type, int curms, bool isSelected, bool bFromCmd)
{
    // A user click moves the mark: type 1 becomes a clip selection, anything else a transition
    // one, and ui type 4 unmarks the previous item first. Clicks replayed by a command are only
    // passed on.
    if (!bFromCmd)
        updateCurSelectedItem(ptr, type == 1 ? 1 : 2, 4);
    emit sigClipEffectSelected(ptr, type, curms, isSelected, bFromCmd);
}

void KsZebTrackWidget::onAddData(IKsDropData *data, QPoint pos)
{
    if (!data)
        return;
    // Type 3 carries an int passed on as the effect type, type 4 a 64-bit source time for
    // sigToSwapSlices; any other type is ignored.
    switch (data->type()) {
    case KsMaterialData::kType:
        emit sigToAddMediafeed(data->data().value<std::shared_ptr<IKsMediafeed>>(), pos);
        break;
    case 3:
        emit sigToAddEffect(data->data().toInt(), pos);
        break;
    case 4:
        emit sigToSwapSlices(int64_t(data->data().toLongLong()), pos);
        break;
    default:
        break;
    }
}

void KsZebTrackWidget::onAddEffect(int tmStart, IKsCompEffect::EffType_t type)
{
    // The start in ms becomes an x offset through the model's pixelsOfDuration.
    emit sigToAddEffect(int(type), QPoint(d->model.pixelsOfDuration(tmStart), 0));
}

void KsZebTrackWidget::clearSlices()
{
    // The keys are copied first because recycle erases entries from the map being walked.
    const QStringList keys = d->slices.keys();
    for (const QString &key : keys)
        d->recycle(key);
    d->slices.clear();
}

void KsZebTrackWidget::deleteSlices()
{
    d->deleteSlices();
}

void KsZebTrackWidget::dragEnterEvent(QDragEnterEvent *event)
{
    // Any drag is accepted here so that dropEvent runs; the payload check happens there.
    event->acceptProposedAction();
}

void KsZebTrackWidget::dragLeaveEvent(QDragLeaveEvent *event)
{
    event->accept();
}

void KsZebTrackWidget::dropEvent(QDropEvent *event)
{
    // Only a payload of this process's own drag counts; it dies after this one dispatch.
    std::unique_ptr<IKsDropData> payload = takeDropData(event);
    // Without a payload of its own kind the drop is left unaccepted.
    if (!payload)
        return;
    onAddData(payload.get(), event->pos());
    event->acceptProposedAction();
    QWidget::dropEvent(event);
}
