#pragma once

#include "KsZebTrackWidget.h"

#include <QMap>
#include <QString>

class KsResCollection;

// The track's state: its slices by clip key, the spare pool and the selection it marks.
class KsZebTrackWidget::KsZebTrackWidgetPrivate
{
public:
    struct SliceEntry
    {
        KsZebTrackSliceWidget *slice = nullptr;
        int startMs = 0;
        int durationMs = 0;
    };

    KsZebTrackWidgetPrivate(KsZebTrackWidget *owner, const KsZebTimeLineData &model, double scale);
    ~KsZebTrackWidgetPrivate();

    void setDataList(const QList<KsZebSliceInfo> &list);
    void placeSlice(const SliceEntry &entry);
    void recycle(const QString &key);
    // Detached, disconnected and reset, to the end of the spare pool.
    void pool(KsZebTrackSliceWidget *slice);
    // A slice for a new key: from the pool, else one of the slices whose clip is gone, else new.
    KsZebTrackSliceWidget *takeSlice(QList<KsZebTrackSliceWidget *> &gone);
    void connectSlice(KsZebTrackSliceWidget *slice);
    void updateCurSelectedItem(std::shared_ptr<IKsSerializeItem> item, int objType, int uiType);
    void markItem(const std::shared_ptr<IKsSerializeItem> &item, int objType, bool selected);
    void deleteSlices();

    KsZebTrackWidget *owner;
    KsZebTimeLineData model;
    double scale;
    std::unique_ptr<KsResCollection> thumbnails;
    int selectedUiType = 0;
    int selectedObjType = 0;
    std::shared_ptr<IKsSerializeItem> selectedItem;
    QMap<QString, KsZebTrackSliceWidget *> transitionIndex;
    QMap<QString, SliceEntry> slices;
    QList<KsZebTrackSliceWidget *> sparePool;
    int created = 0;
};
