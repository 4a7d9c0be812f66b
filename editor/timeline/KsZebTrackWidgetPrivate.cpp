/*
 * Keeps the track's slices in step with the clip list: setDataList keeps slices whose key is still
 * wanted, refits the rest to new keys and parks leftovers in a spare pool. Each slice on the track
 * is parented to the owner and connected to it through connectSlice; pool disconnects and resets a
 * slice, and takeSlice parents and reconnects it. A transition index maps transition keys to the
 * slice showing them, so markItem can flip selection marks for clips and transitions alike.
 * deleteSlices destroys every slice, shown or pooled, and then clears the thumbnail collection.
 */
#include "KsZebTrackWidgetPrivate.h"

#include "IKsCompClip.h"
#include "IKsDropData.h"
#include "KsResCollection.h"
#include "KsZebTrackSliceWidget.h"

#include <QDebug>
#include <QSet>

KsZebTrackWidget::KsZebTrackWidgetPrivate::KsZebTrackWidgetPrivate(
    KsZebTrackWidget *owner, const KsZebTimeLineData &model, double scale)
    : owner(owner)
    , model(model)
    , scale(scale)
    , thumbnails(std::make_unique<KsResCollection>())
{ }

// The slices go before the collection whose signals they listen to.
KsZebTrackWidget::KsZebTrackWidgetPrivate::~KsZebTrackWidgetPrivate()
{
    deleteSlices();
}

void KsZebTrackWidget::KsZebTrackWidgetPrivate::setDataList(const QList<KsZebSliceInfo> &list)
{
    // Rebuilt in full below from each record's transition, so entries for clips now gone
    // disappear.
    transitionIndex.clear();
    QVector<QString> keys;
    keys.reserve(list.size());
    QSet<QString> wanted;
    for (const KsZebSliceInfo &info : list) {
        keys.append(clipKey(info.clip));
        wanted.insert(keys.last());
    }
    // Slices whose clip is gone serve the new keys before anything is built: first those
    // already waiting in the pool (oldest first), then these, in key order, as if they had
    // joined the pool's end. Those still on the track stay there, since detaching and
    // re-attaching a widget re-polishes it against the window's style sheets; only what is
    // left over goes to the pool.
    QList<KsZebTrackSliceWidget *> gone;
    for (auto it = slices.begin(); it != slices.end();) {
        if (wanted.contains(it.key())) {
            ++it;
            continue;
        }
        gone.append(it.value().slice);
        it = slices.erase(it);
    }
    QMap<QString, SliceEntry> next;
    for (int i = 0; i < list.size(); ++i) {
        const KsZebSliceInfo &info = list.at(i);
        const QString &key = keys.at(i);
        qDebug() << "KsZebTrackWidget::KsZebTrackWidgetPrivate::setDataList"
                 << "init unitedId" << key;
        if (next.contains(key))
            continue; // one slice per key: a repeated record would orphan the first one's widget
        auto found = slices.find(key);
        if (found != slices.end()) {
            // A kept slice stays where it is, since its key holds start and duration; only its
            // record is refreshed.
            const SliceEntry entry = found.value();
            slices.erase(found);
            next.insert(key, entry);
            entry.slice->setData(info);
            if (info.transition)
                transitionIndex.insert(transitionKey(info.transition), entry.slice);
            continue;
        }
        ClipTimes times;
        if (info.clip)
            info.clip->getTimes(&times);
        SliceEntry entry;
        // Times are in µs, e.g. a proj_start of 2500000 becomes 2500 ms.
        entry.startMs = int(uint64_t(times.proj_start) * 1000 / 1000000);
        entry.durationMs = int(uint64_t(times.duration) * 1000 / 1000000);
        entry.slice = takeSlice(gone);
        entry.slice->setData(info);
        if (info.transition)
            transitionIndex.insert(transitionKey(info.transition), entry.slice);
        placeSlice(entry);
        next.insert(key, entry);
    }
    qDebug() << "KsZebTrackWidget::KsZebTrackWidgetPrivate::setDataList"
             << "after" << next.keys();
    // Only gone slices that no new key took end in the pool, behind any slices already waiting
    // there.
    for (KsZebTrackSliceWidget *slice : qAsConst(gone))
        pool(slice);
    // Every found entry was moved out of slices, so the old map holds nothing that next lacks.
    slices = next;
}

KsZebTrackSliceWidget *KsZebTrackWidget::KsZebTrackWidgetPrivate::takeSlice(QList<KsZebTrackSliceWidget *> &gone)
{
    KsZebTrackSliceWidget *slice = nullptr;
    if (!sparePool.isEmpty()) {
        slice = sparePool.takeFirst();
    } else if (!gone.isEmpty()) {
        // Still on the track and connected: it only forgets its former clip.
        slice = gone.takeFirst();
        slice->forgetClip();
        // Returning early keeps it from being connected a second time, which would deliver each of
        // its signals twice.
        return slice;
    } else {
        slice = new KsZebTrackSliceWidget(thumbnails.get(), model, scale);
        // Counts only widgets built here, not reuses.
        ++created;
    }
    // A pooled slice was detached and disconnected, so it gets both back.
    slice->setParent(owner);
    connectSlice(slice);
    return slice;
}

void KsZebTrackWidget::KsZebTrackWidgetPrivate::placeSlice(const SliceEntry &entry)
{
    const double x1 = model.mapToPixel(QPointF(entry.startMs, 0)).x();
    const double x2 = model.mapToPixel(QPointF(double(entry.startMs) + entry.durationMs, 0)).x();
    // Both edges are truncated before subtracting, so neighbours meet exactly: with edges at 0.0,
    // 50.7 and 101.4 px the first slice spans 0 to 50 and the second starts at 50 with width 51.
    entry.slice->setFixedWidth(int(x2) - int(x1));
    entry.slice->move(int(x1), 0);
    entry.slice->show();
    // Run on every placement, so each remap asks again for thumbnails and repositions the marker
    // for the new width.
    entry.slice->requestThumbImgs();
    entry.slice->updateMarker();
}

void KsZebTrackWidget::KsZebTrackWidgetPrivate::recycle(const QString &key)
{
    auto found = slices.find(key);
    // An unknown key is a no-op.
    if (found == slices.end())
        return;
    KsZebTrackSliceWidget *slice = found.value().slice;
    slices.erase(found);
    pool(slice);
}

void KsZebTrackWidget::KsZebTrackWidgetPrivate::pool(KsZebTrackSliceWidget *slice)
{
    // Drops every connection from the slice to the owner, the lambda one included, since owner was
    // its context object.
    QObject::disconnect(slice, nullptr, owner, nullptr);
    slice->resetForReuse();
    sparePool.append(slice);
}

void KsZebTrackWidget::KsZebTrackWidgetPrivate::connectSlice(KsZebTrackSliceWidget *slice)
{
    using DropAt = void (KsZebTrackSliceWidget::*)(IKsDropData *, const QPoint &);
    QObject::connect(
        slice, static_cast<DropAt>(&KsZebTrackSliceWidget::sigToAddData), owner, &KsZebTrackWidget::onAddData);
    QObject::connect(slice, &KsZebTrackSliceWidget::sigToAddEffect, owner,
        [o = owner](const int &pix, const IKsCompEffect::EffType_t &type) { o->onAddEffect(pix, type); });
    QObject::connect(slice, &KsZebTrackSliceWidget::sigToAddEffectByMs, owner, &KsZebTrackWidget::sigToAddEffectByMs);
    QObject::connect(slice, &KsZebTrackSliceWidget::sigToChangeEffect, owner, &KsZebTrackWidget::sigToChangeEffect);
    QObject::connect(
        slice, &KsZebTrackSliceWidget::sigClipEffectSelected, owner, &KsZebTrackWidget::onClipEffectSelected);
    QObject::connect(slice, &KsZebTrackSliceWidget::sigPixelChanged, owner, &KsZebTrackWidget::sigPixelChanged);
    QObject::connect(slice, &KsZebTrackSliceWidget::sigDragMoveChanged, owner, &KsZebTrackWidget::sigDragMoveChanged);
}

void KsZebTrackWidget::KsZebTrackWidgetPrivate::markItem(
    const std::shared_ptr<IKsSerializeItem> &item, int objType, bool selected)
{
    if (!item)
        return;
    // Type 1 looks the clip up by key, type 2 the transition in the index; other types and failed
    // casts mark nothing.
    if (objType == 1) {
        auto clip = std::dynamic_pointer_cast<IKsCompClip>(item);
        auto found = clip ? slices.constFind(clipKey(clip)) : slices.constEnd();
        if (found != slices.constEnd())
            found.value().slice->setSelected(selected, true);
    } else if (objType == 2) {
        auto transition = std::dynamic_pointer_cast<IKsCompEffect>(item);
        if (KsZebTrackSliceWidget *slice = transition ? transitionIndex.value(transitionKey(transition)) : nullptr)
            slice->setTransitionSelected(selected);
    }
}

void KsZebTrackWidget::KsZebTrackWidgetPrivate::updateCurSelectedItem(
    std::shared_ptr<IKsSerializeItem> item, int objType, int uiType)
{
    qDebug() << "KsZebTrackWidget::KsZebTrackWidgetPrivate::updateCurSelectedItem" << slices.keys();
    // Types 4 and 0 clear the old mark and only 4 sets a new one, e.g. a click on clip B after
    // clip A unmarks A and marks B. Other ui types just record the item.
    if (uiType == 4 || uiType == 0)
        markItem(selectedItem, selectedObjType, false);
    if (uiType == 4)
        markItem(item, objType, true);
    selectedItem = std::move(item);
    selectedUiType = uiType;
    selectedObjType = objType;
}

void KsZebTrackWidget::KsZebTrackWidgetPrivate::deleteSlices()
{
    QList<KsZebTrackSliceWidget *> all;
    for (const SliceEntry &entry : qAsConst(slices)) {
        // Guards against deleting one widget twice should it sit under two keys.
        if (!all.contains(entry.slice))
            all.append(entry.slice);
    }
    for (KsZebTrackSliceWidget *slice : qAsConst(all)) {
        slice->hide();
        slice->setParent(nullptr);
        delete slice;
    }
    // Pooled slices are already detached, so they are deleted directly.
    qDeleteAll(sparePool);
    slices.clear();
    transitionIndex.clear();
    sparePool.clear();
    if (thumbnails)
        thumbnails->clear();
    // Drops the selection, so a later markItem has nothing stale to unmark.
    selectedItem.reset();
}
