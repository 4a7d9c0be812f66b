#pragma once

#include "KsZebSliceInfo.h"
#include "KsZebTimeLineData.h"
#include "KsZebTimelineMetaTypes.h"

#include <QList>
#include <QPoint>
#include <QWidget>

#include <cstdint>
#include <memory>

class IKsDropData;
class IKsMediafeed;
class KsResCollection;
class KsZebTrackSliceWidget;

// The video track: one slice per clip, kept across rebuilds while the clip's times and file stay,
// recycled through a spare pool otherwise. Owns the thumbnail collection its slices share, and
// turns drops into edit requests.
class KsZebTrackWidget : public QWidget
{
    Q_OBJECT

public:
    class KsZebTrackWidgetPrivate;

    KsZebTrackWidget(const KsZebTimeLineData &model, const double &scale, QWidget *parent = nullptr);
    ~KsZebTrackWidget() override;

    void setDataList(const std::shared_ptr<IKsSerializeItem> &item, const QList<KsZebSliceInfo> &list);
    void updateCurSelectedItem(std::shared_ptr<IKsSerializeItem> item, int objType, int uiType);
    void updateSliceGeometries();
    void refreshThumbnails();
    void clearSliceSelection();

    // The shown slices in clip-key order, the spare pool oldest first, and the collection.
    QList<KsZebTrackSliceWidget *> slices() const;
    KsZebTrackSliceWidget *sliceOf(const std::shared_ptr<IKsCompClip> &clip) const;
    QList<KsZebTrackSliceWidget *> sparePool() const;
    KsResCollection *thumbnails() const;
    int slicesCreated() const;
    static QString clipKey(const std::shared_ptr<IKsCompClip> &clip);
    static QString transitionKey(const std::shared_ptr<IKsCompEffect> &transition);

public slots:
    void onClipEffectSelected(
        std::shared_ptr<IKsSerializeItem> ptr, int type, int curms, bool isSelected, bool bFromCmd);
    // The payload stays its caller's: whoever took it from the drop destroys it afterwards.
    void onAddData(IKsDropData *data, QPoint pos);
    void onAddEffect(int tmStart, IKsCompEffect::EffType_t type);
    void clearSlices();
    void deleteSlices();

signals:
    void sigToSwapSlices(int64_t timesrc, const QPoint &timetgt);
    void sigToAddMediafeed(std::shared_ptr<IKsMediafeed> ptr, const QPoint &offset);
    void sigToAddEffect(const int &etype, const QPoint &offset);
    void sigToAddEffectByMs(const int &tmStart, const IKsCompEffect::EffType_t &type);
    void sigToChangeEffect(const int &tmStart, const int64_t &tmDuration, const IKsCompEffect::EffType_t &type);
    void sigClipEffectSelected(
        std::shared_ptr<IKsSerializeItem> item, int type, const int &ms, const bool &selected, const bool &bFromCmd);
    void sigPixelChanged(const int &pixoffset, bool bFromPoint);
    void sigDragMoveChanged(const int &pixoffset);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    std::unique_ptr<KsZebTrackWidgetPrivate> d;
};
