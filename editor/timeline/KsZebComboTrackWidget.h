/*
 * Declares the timeline widget that KsZebEditPanelWidget, KsZebEditPointerWidget and
 * KsZebEffectWidget report to. Its slots take in the edit buttons, play-head drags, zoom changes
 * and drops. Its signals pass edit requests on, with times as int milliseconds or int64_t values,
 * as each signal's types show. Its state sits behind the d pointer, so the private helpers and the
 * children's accessors all share one Private instance.
 */
#pragma once

#include "KsZebTimeLineData.h"
#include "KsZebTimelineMetaTypes.h"

#include <QPoint>
#include <QVector>
#include <QWidget>

#include <cstdint>
#include <memory>

// Forward declarations are enough here because the header only passes these types by pointer or
// shared_ptr.
class IKsCompClip;
class IKsMediafeed;
class KsZebEditPointerWidget;
class KsZebPageTurningWidget;
class KsZebTimeLineWidget;
class KsZebTrackWidget;

// The timeline proper: ruler over clip track with the play-head floating over both, around the
// master scale model. Turns pixels from drops, drags and the play-head into project times.
// Microsecond values leave as 64-bit numbers; milliseconds as int.
class KsZebComboTrackWidget : public QWidget
{
    Q_OBJECT

public:
    KsZebComboTrackWidget(const double &scale, QWidget *parent = nullptr);
    // The destructor is declared here but not defined, because unique_ptr<Private> can only be
    // destroyed where Private is a complete type.
    ~KsZebComboTrackWidget() override;

    void setPageTurningWidget(KsZebPageTurningWidget *pageBar);
    KsZebTimeLineData timeLineData() const;
    void setTrackData(const std::shared_ptr<IKsSerializeItem> &item, const QVector<std::shared_ptr<IKsCompClip>> &clips,
        const QVector<std::shared_ptr<IKsCompEffect>> &transitions);
    void clearTrack();
    // This returns a 64-bit value, while setCurrentTime takes int milliseconds, so check the unit
    // before passing one into the other.
    qint64 currentTime() const;
    void setCurrentTime(const int &ms);
    void setProjectLength(const int &ms, const bool &keepExtent = false);
    void updatePointMoveRange();

    KsZebTrackWidget *track() const;
    KsZebTimeLineWidget *ruler() const;
    KsZebEditPointerWidget *pointer() const;
    int trackOrigin() const;
    int projectLength() const;
    // The play-head's pixel on the track (its centre's pixel 0 reads as 0) and the time there.
    int playheadPixel() const;
    int timeAt(int x) const;

public slots:
    // onAddEffect is overloaded (here and further down), so a pointer-to-member connect must pick
    // one version with qOverload.
    void onAddEffect(int tmstart, IKsCompEffect::EffType_t efftype);
    void onUndo();
    void onRedo();
    void onCut();
    void onDel();
    void onExport();
    void onPointerReleased();
    void onPointerMoved(int pixeloffset);
    void onPointerChangePage(int x);
    void onDataChanged();
    void onFactorDataChanged();
    void onTransDataLengthChanged();
    void onZoomFactorChanged(double prvFactor, double curFactor);
    void onPixelChanged(int pixoff, bool bFromPoint);
    // The signals carry std::shared_ptr arguments, which need metatype registration before they
    // can cross a queued connection; KsZebTimelineMetaTypes.h is included for that.
    void onAddMediafeed(std::shared_ptr<IKsMediafeed> source, QPoint pos);
    void onAddEffect(int eType, QPoint offset);
    void onAddEffectByMs(int msoff, IKsCompEffect::EffType_t eType);
    void onSwapSlices(int64_t timesrc, QPoint pos);
    void onMovePointer(int xoffset);
    void onPreviewPlay();
    void onPreviewPlayBackward();
    void onPreviewPlayForward();
    void onGetThumbnailImage();
    void onChangePageRelease();

signals:
    void sigToUndo();
    void sigToRedo();
    // Split / delete at the play-head, in whole milliseconds.
    void sigToCutSlice(int cutTime);
    void sigToDelSlice(int cutTime);
    // Both swap times are int64_t, unlike the int millisecond times of the cut and delete signals.
    void sigToSwapSlices(int64_t timesrc, int64_t timetgt);
    void sigToAddMediafeed(std::shared_ptr<IKsMediafeed> ptr, int timeMs);
    // The effect type travels as a plain int here, while sigToChangeEffect uses
    // IKsCompEffect::EffType_t.
    void sigToAddEffect(int etype, int64_t timeUs);
    void sigToChangeEffect(int tmStart, int64_t tmDuration, IKsCompEffect::EffType_t type);
    void sigToPreview(int curTime);
    void sigToPreviewPlay(int curTime);
    void sigToExport();
    void sigClipEffectSelected(
        std::shared_ptr<IKsSerializeItem> item, int type, int curms, bool selected, bool bFromCmd);
    void sigTransformDataChanged();
    void sigTransformLengthChanged();
    void sigPointerPressed();
    void sigPointerReleased();
    void sigDragMoveChanged(int pixoffset);
    void sigPointerMoved(int pixeloffset);
    void sigPointerChangePage(int pixeloffset);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Defined in the source file, so its members can change without touching this header.
    struct Private;

    void buildChildren();
    void connectTrack();
    double pixelOf(double ms) const;
    void placePointer(int p);
    void updateMoveRange();
    void previewAtPlayhead();

    std::unique_ptr<Private> d;
};
