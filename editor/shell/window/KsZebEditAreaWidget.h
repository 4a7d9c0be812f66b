#pragma once

#include "IKsCompEffect.h"
#include "IKsSelection.h"

#include <QVector>
#include <QWidget>

#include <cstdint>
#include <memory>

class IKsCompClip;
class IKsMediafeed;
class IKsSerializeItem;
class KsZebComboTrackWidget;
class KsZebEditPanelWidget;
class KsZebPageTurningWidget;
struct KsZebEditAreaWidgetPrivate;

// The lower band of the editor: toolbar, timeline and page bar around the track icon. It relays
// the timeline's requests upwards and lets the main window drive the timeline and toolbar.
class KsZebEditAreaWidget : public QWidget
{
    Q_OBJECT
public:
    KsZebEditAreaWidget(const double &scale, QWidget *parent = nullptr);
    ~KsZebEditAreaWidget() override;

    void updateTimeline(const std::shared_ptr<IKsSerializeItem> &item,
        const QVector<std::shared_ptr<IKsCompClip>> &clips, const QVector<std::shared_ptr<IKsCompEffect>> &effects);
    void updateSelection(const std::shared_ptr<IKsSerializeItem> &item, IKsSelection::SelObjectType objType,
        IKsSelection::SelUIType uiType);
    void setTimelineDuration(const int &ms, bool keepExtent);
    void setPlayHeadTime(const int &ms);
    void updatePointMoveRange();
    void setSplitEnabled(bool enabled);
    void setDeleteEnabled(bool enabled);
    void setExportEnabled(bool enabled);
    void setUndoEnabled(bool enabled);
    void setRedoEnabled(bool enabled);
    void clearTrackSelection();
    void clearTimeline();
    void clearTrackSlices();
    void resetToolbar();

    KsZebComboTrackWidget *comboTrack() const;
    KsZebEditPanelWidget *panel() const;
    KsZebPageTurningWidget *pageBar() const;

public slots:
    void onZoomFactorChanged(double prvFactor, double curFactor);
    void onUndo();
    void onRedo();
    void onCut();
    void onDel();
    void onExport();
    void onPreviewPlay();
    void onPreviewPlayBackward();
    void onPreviewPlayForward();

signals:
    void sigToExport();
    void sigToUndo();
    void sigToRedo();
    // The play-head time in microseconds as an int, which wraps past 35:47; the window splits and
    // deletes at the selection's time and does not read it.
    void sigToCutSlice(int cutTime);
    void sigToDelSlice(int cutTime);
    void sigToAddMediafeed(std::shared_ptr<IKsMediafeed> ptr, int timeMs);
    void sigClipEffectSelected(
        std::shared_ptr<IKsSerializeItem> item, int type, int curms, bool isSelected, bool bFromCmd);
    void sigToPreview(int curTime);
    void sigToPreviewPlay(int curTime);
    void sigToAddEffect(int etype, int64_t timeUs);
    void sigToChangeEffect(int tmStart, int64_t tmDuration, IKsCompEffect::EffType_t type);
    void sigToSwapSlices(int64_t timesrc, int64_t timetgt);
    void sigPointerPressed();
    void sigPointerReleased();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    std::unique_ptr<KsZebEditAreaWidgetPrivate> d;
};
