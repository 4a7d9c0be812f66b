/*
 * Combines a time ruler, a track of clip slices and a draggable play-head pointer over one shared
 * KsZebTimeLineData model, which maps milliseconds to pixels and back. Zoom and length changes of
 * the model, pointer drags, ruler clicks and pixel scrolls all end in the same refresh: slice
 * geometries, the ruler, the optional page bar and the pointer's move range. Track requests arrive
 * with pixel positions; these are turned into project time before they are re-emitted. The page
 * bar is set afterwards and may stay null, so every use checks it.
 */
#include "KsZebComboTrackWidget.h"

#include "IKsActionFactory.h"
#include "IKsCompClip.h"
#include "IKsMediafeed.h"
#include "IKsNleProject.h"
#include "KsMaterialData.h"
#include "KsZebEditPointerWidget.h"
#include "KsZebPageTurningWidget.h"
#include "KsZebSliceInfo.h"
#include "KsZebTimeLineWidget.h"
#include "KsZebTrackWidget.h"

#include <QDebug>
#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <cmath>

namespace {
// The span of time the track shows at zoom level 1.
const int kLevelOneSpanMs = 768000;
} // namespace

// trackOrigin and leftMargin stay 0 in the code shown. projectLength is in milliseconds, and
// levelOneSpan is the span shown at zoom level 1.
struct KsZebComboTrackWidget::Private
{
    double scale = 1.0;
    int leftMargin = 0;
    int trackOrigin = 0;
    int rightMargin = 0;
    int trackWidth = 0;
    int projectLength = 0;
    int levelOneSpan = kLevelOneSpanMs;
    KsZebTimeLineData model;
    KsZebTimeLineWidget *ruler = nullptr;
    KsZebTrackWidget *track = nullptr;
    KsZebEditPointerWidget *pointer = nullptr;
    QVector<std::shared_ptr<IKsCompClip>> clips;
    QVector<std::shared_ptr<IKsCompEffect>> transitions;
    KsZebPageTurningWidget *pageBar = nullptr;
};

KsZebComboTrackWidget::KsZebComboTrackWidget(const double &scale, QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<Private>())
{
    registerTimelineMetaTypes();
    d->scale = scale;
    // The height is 180 px times the scale. The right margin is floored: scale 1.5 gives 75 px.
    setFixedHeight(int(180 * scale));
    d->rightMargin = int(std::floor(50 * scale));
    const QScreen *screen = QGuiApplication::primaryScreen();
    // The starting width comes from the primary screen, falling back to 1920. resizeEvent later
    // replaces it with the widget's own width.
    d->trackWidth = (screen ? screen->availableGeometry().width() : 1920) - d->trackOrigin;
    buildChildren();
}

KsZebComboTrackWidget::~KsZebComboTrackWidget()
{
    // The add-transition buttons of the slices live on this widget: slices go first.
    delete d->track;
}

void KsZebComboTrackWidget::buildChildren()
{
    const double s = d->scale;
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto *back = new QWidget(this);
    back->setObjectName(QStringLiteral("backwidget"));
    back->setStyleSheet(QStringLiteral("QWidget#backwidget { background-color: #222222; }"));
    outer->addWidget(back);
    auto *inner = new QVBoxLayout(back);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);

    // Geometry is set before the ruler and track are built, since both read this model. The ruler
    // gets the track width plus the right margin.
    d->model.setGeometry(d->leftMargin, d->trackWidth, 0, d->levelOneSpan);
    d->ruler = new KsZebTimeLineWidget(
        s, QSize(d->trackWidth + d->rightMargin, int(std::floor(30 * s))), d->rightMargin, this);
    connect(d->ruler, &KsZebTimeLineWidget::sigToMovePointer, this, &KsZebComboTrackWidget::onMovePointer);
    d->ruler->setTimeLineData(d->model);
    d->track = new KsZebTrackWidget(d->model, s, this);
    connectTrack();
    connect(&d->model, &KsZebTimeLineData::sigFactorChanged, this, &KsZebComboTrackWidget::onFactorDataChanged);
    connect(&d->model, &KsZebTimeLineData::sigLengthChanged, this, &KsZebComboTrackWidget::onTransDataLengthChanged);
    inner->addWidget(d->ruler);
    inner->addWidget(d->track);
    inner->addStretch(int(std::floor(10 * s)));

    // The pointer is a child outside the layouts, so it floats over the ruler and track. It is
    // raised again after each rebuild.
    d->pointer = new KsZebEditPointerWidget(s, this);
    connect(d->pointer, &KsZebEditPointerWidget::sigPointerPressed, this, &KsZebComboTrackWidget::sigPointerPressed);
    connect(d->pointer, &KsZebEditPointerWidget::sigPointerReleased, this, &KsZebComboTrackWidget::onPointerReleased);
    connect(d->pointer, &KsZebEditPointerWidget::sigPointerMoved, this, &KsZebComboTrackWidget::onPointerMoved);
    connect(
        d->pointer, &KsZebEditPointerWidget::sigPointerChangePage, this, &KsZebComboTrackWidget::onPointerChangePage);
    d->pointer->resetPosition();
}

void KsZebComboTrackWidget::connectTrack()
{
    KsZebTrackWidget *t = d->track;
    connect(t, &KsZebTrackWidget::sigToSwapSlices, this, &KsZebComboTrackWidget::onSwapSlices);
    connect(t, &KsZebTrackWidget::sigToAddMediafeed, this, &KsZebComboTrackWidget::onAddMediafeed);
    connect(t, &KsZebTrackWidget::sigToAddEffect, this,
        static_cast<void (KsZebComboTrackWidget::*)(int, QPoint)>(&KsZebComboTrackWidget::onAddEffect));
    connect(t, &KsZebTrackWidget::sigToAddEffectByMs, this, &KsZebComboTrackWidget::onAddEffectByMs);
    connect(t, &KsZebTrackWidget::sigToChangeEffect, this, &KsZebComboTrackWidget::sigToChangeEffect);
    connect(t, &KsZebTrackWidget::sigClipEffectSelected, this, &KsZebComboTrackWidget::sigClipEffectSelected);
    connect(t, &KsZebTrackWidget::sigPixelChanged, this, &KsZebComboTrackWidget::onPixelChanged);
    connect(t, &KsZebTrackWidget::sigDragMoveChanged, this, &KsZebComboTrackWidget::sigDragMoveChanged);
}

void KsZebComboTrackWidget::setPageTurningWidget(KsZebPageTurningWidget *pageBar)
{
    d->pageBar = pageBar;
}
KsZebTimeLineData KsZebComboTrackWidget::timeLineData() const
{
    return d->model;
}
KsZebTrackWidget *KsZebComboTrackWidget::track() const
{
    return d->track;
}
KsZebTimeLineWidget *KsZebComboTrackWidget::ruler() const
{
    return d->ruler;
}
KsZebEditPointerWidget *KsZebComboTrackWidget::pointer() const
{
    return d->pointer;
}
int KsZebComboTrackWidget::trackOrigin() const
{
    return d->trackOrigin;
}
int KsZebComboTrackWidget::projectLength() const
{
    return d->projectLength;
}

double KsZebComboTrackWidget::pixelOf(double ms) const
{
    return d->model.mapToPixel(QPointF(ms, 0)).x();
}

int KsZebComboTrackWidget::timeAt(int x) const
{
    return int(d->model.mapToTime(QPointF(x, 0)).x());
}

int KsZebComboTrackWidget::playheadPixel() const
{
    // The pointer's center is taken relative to the track origin, plus one. A center exactly at
    // the origin gives 1, which is collapsed to pixel 0.
    const int p = d->pointer->centerX() - d->trackOrigin + 1;
    return p == 1 ? 0 : p;
}

void KsZebComboTrackWidget::setTrackData(const std::shared_ptr<IKsSerializeItem> &item,
    const QVector<std::shared_ptr<IKsCompClip>> &clips, const QVector<std::shared_ptr<IKsCompEffect>> &transitions)
{
    d->clips = clips;
    d->transitions = transitions;
    QList<KsZebSliceInfo> list;
    for (int i = 0; i < clips.size(); ++i) {
        ClipTimes times;
        clips.at(i)->getTimes(&times);
        KsZebSliceInfo info;
        info.clip = clips.at(i);
        // Each clip takes the first transition whose project start lies in [clip start, clip start
        // + duration). A transition starting exactly at a clip's end belongs to the next clip.
        for (const std::shared_ptr<IKsCompEffect> &transition : transitions) {
            EffectTimes e;
            transition->getTimes(&e);
            if (times.proj_start <= e.proj_start && e.proj_start < times.proj_start + times.duration) {
                info.transition = transition;
                break;
            }
        }
        // Only the last clip has hasNext false.
        info.hasNext = i + 1 < clips.size();
        info.markerX = d->trackOrigin;
        info.markerY = 0;
        // Slices without a transition get this widget as marker parent. The destructor therefore
        // deletes the track first.
        info.markerParent = info.transition ? nullptr : this;
        list.append(info);
    }
    d->track->setDataList(item, list);
    // The rebuilt slices would otherwise cover the pointer.
    d->pointer->raise();
}

void KsZebComboTrackWidget::clearTrack()
{
    d->clips.resize(0);
    d->transitions.resize(0);
    d->track->clearSlices();
    d->pointer->resetPosition();
    d->model.reset();
}

qint64 KsZebComboTrackWidget::currentTime() const
{
    // The play-head time in milliseconds, returned in microseconds.
    return qint64(timeAt(playheadPixel())) * 1000;
}

void KsZebComboTrackWidget::placePointer(int p)
{
    // Pixel 0 resets the pointer instead of moving it.
    if (p == 0)
        d->pointer->resetPosition();
    else
        d->pointer->moveByOffset(p, 0);
}

void KsZebComboTrackWidget::setCurrentTime(const int &ms)
{
    int p = d->trackOrigin + int(pixelOf(ms));
    const int visible = width() - d->rightMargin;
    // When the time is already on screen, only the pointer moves.
    if (p >= 0 && p <= visible) {
        placePointer(p);
        return;
    }
    // Otherwise the view scrolls to bring the time about mid-view. With visible 1000 and p 1600,
    // it shifts 1100 px, and p becomes about 500 if the model applies the whole shift. The pixel
    // is then recomputed.
    onPixelChanged(p - visible / 2, false);
    p = d->trackOrigin + int(pixelOf(ms));
    placePointer(p);
    d->track->refreshThumbnails();
}

void KsZebComboTrackWidget::setProjectLength(const int &ms, const bool &keepExtent)
{
    d->projectLength = ms;
    d->model.setLength(ms, keepExtent);
    updateMoveRange();
}

void KsZebComboTrackWidget::updateMoveRange()
{
    // The start and end flags are updated only while the page bar is shown. The move region always
    // spans from the origin to the pixel of the project end.
    const bool visible = d->pageBar && d->pageBar->isBarVisible();
    if (visible) {
        d->pointer->setAtStart(d->ruler->isZeroLabelVisible());
        d->pointer->setAtEnd(d->pageBar->isBarAtEnd());
    }
    d->pointer->setPagingEnabled(visible);
    d->pointer->setMoveRegion(d->trackOrigin, int(pixelOf(d->projectLength)));
}

void KsZebComboTrackWidget::updatePointMoveRange()
{
    qDebug() << "KsZebComboTrackWidget::updatePointMoveRange";
    updateMoveRange();
}

void KsZebComboTrackWidget::previewAtPlayhead()
{
    const int t = timeAt(playheadPixel());
    emit sigToPreview(t);
    // Emits milliseconds but stores microseconds in the selection, without notification by its
    // name.
    IKsSelection::getInstance()->setCurTimeSilently(uint64_t(int64_t(t) * 1000));
}

void KsZebComboTrackWidget::onAddEffect(int tmstart, IKsCompEffect::EffType_t efftype)
{
    // The start is passed on unconverted.
    emit sigToAddEffect(int(efftype), int64_t(tmstart));
}

void KsZebComboTrackWidget::onUndo()
{
    emit sigToUndo();
}
void KsZebComboTrackWidget::onRedo()
{
    emit sigToRedo();
}
void KsZebComboTrackWidget::onCut()
{
    emit sigToCutSlice(timeAt(playheadPixel()));
}
void KsZebComboTrackWidget::onDel()
{
    emit sigToDelSlice(timeAt(playheadPixel()));
}
void KsZebComboTrackWidget::onExport()
{
    emit sigToExport();
}

void KsZebComboTrackWidget::onPointerReleased()
{
    updatePointMoveRange();
    emit sigPointerReleased();
}

void KsZebComboTrackWidget::onPointerMoved(int pixeloffset)
{
    // The offset is ignored; the time is read from where the pointer now is. An empty project
    // previews nothing.
    Q_UNUSED(pixeloffset);
    qDebug() << "KsZebComboTrackWidget::onPointerMoved";
    if (d->projectLength < 1)
        return;
    previewAtPlayhead();
}

void KsZebComboTrackWidget::onPointerChangePage(int x)
{
    onPointerMoved(x);
    emit sigPointerChangePage(x);
}

void KsZebComboTrackWidget::onDataChanged()
{
    d->track->updateSliceGeometries();
    d->ruler->update();
    if (d->pageBar)
        d->pageBar->updateScrollBar();
}

void KsZebComboTrackWidget::onFactorDataChanged()
{
    d->track->updateSliceGeometries();
    d->ruler->update();
    std::shared_ptr<IKsNleProject> project = IKsActionFactory::getInstance()->getProject();
    const uint64_t durationUs = project ? uint64_t(project->getDuration()) : 0;
    // After a zoom, the project duration is re-read in microseconds, converted to milliseconds and
    // applied without keeping the extent. The pointer is then put back at the selection's time.
    setProjectLength(int(durationUs * 1000 / 1000000), false);
    setCurrentTime(int(IKsSelection::getInstance()->getCurTime() / 1000.0));
    if (d->pageBar)
        d->pageBar->updateScrollBar();
}

void KsZebComboTrackWidget::onTransDataLengthChanged()
{
    if (d->pageBar)
        d->pageBar->updateScrollBar();
}

void KsZebComboTrackWidget::onZoomFactorChanged(double prvFactor, double curFactor)
{
    // A previous factor of 0 is skipped, because the ratio below divides by it.
    if (prvFactor == 0)
        return;
    // The time under the pointer is the zoom anchor. Going from factor 2 to factor 4 applies a
    // ratio of 2.0 around it.
    const double anchor = d->model.mapToTime(QPointF(d->pointer->centerX() - d->trackOrigin + 1, 0)).x();
    d->model.changeFactor(curFactor / prvFactor, anchor);
}

void KsZebComboTrackWidget::onPixelChanged(int pixoff, bool bFromPoint)
{
    // The pixel offset is turned into milliseconds. translate returns how much it actually moved,
    // which is mapped back to pixels as b.
    const int offsetMs = int(d->model.durationOfPixels(pixoff));
    const double applied = d->model.translate(offsetMs);
    const int b = d->model.pixelsOfDuration(applied);
    if (!bFromPoint) {
        // The play-head keeps its time while the view moves under it.
        placePointer(d->pointer->centerX() - b);
    }
    d->track->updateSliceGeometries();
    d->ruler->update();
    if (d->pageBar)
        d->pageBar->updateScrollBar();
    updatePointMoveRange();
}

void KsZebComboTrackWidget::onAddMediafeed(std::shared_ptr<IKsMediafeed> source, QPoint pos)
{
    // The drop pixel becomes project time in milliseconds.
    emit sigToAddMediafeed(std::move(source), timeAt(pos.x()));
}

void KsZebComboTrackWidget::onAddEffect(int eType, QPoint offset)
{
    // The drop pixel becomes milliseconds, then microseconds.
    emit sigToAddEffect(eType, int64_t(timeAt(offset.x())) * 1000);
}

void KsZebComboTrackWidget::onAddEffectByMs(int msoff, IKsCompEffect::EffType_t eType)
{
    emit sigToAddEffect(int(eType), int64_t(msoff) * 1000);
}

void KsZebComboTrackWidget::onSwapSlices(int64_t timesrc, QPoint pos)
{
    // The source time is passed through; the target is the drop pixel in milliseconds.
    emit sigToSwapSlices(timesrc, int64_t(timeAt(pos.x())));
}

void KsZebComboTrackWidget::onMovePointer(int xoffset)
{
    // Ruler clicks move nothing while the project is empty.
    if (d->projectLength <= 0)
        return;
    placePointer(xoffset);
    previewAtPlayhead();
}

void KsZebComboTrackWidget::onPreviewPlay() { }
void KsZebComboTrackWidget::onPreviewPlayBackward() { }
void KsZebComboTrackWidget::onPreviewPlayForward() { }

void KsZebComboTrackWidget::onGetThumbnailImage()
{
    qDebug() << "KsZebComboTrackWidget::onGetThumbnailImage";
    d->track->refreshThumbnails();
}

void KsZebComboTrackWidget::onChangePageRelease()
{
    updatePointMoveRange();
}

void KsZebComboTrackWidget::resizeEvent(QResizeEvent *event)
{
    // The width now comes from the widget itself, minus the right margin. The pointer is then put
    // back at the selection's time so it fits the new mapping.
    d->trackWidth = event->size().width() - d->rightMargin;
    d->model.setGeometry(d->leftMargin, d->trackWidth, 0, d->levelOneSpan);
    d->ruler->setRulerSize(QSize(d->trackWidth + d->rightMargin, int(std::floor(30 * d->scale))));
    updateMoveRange();
    d->track->updateSliceGeometries();
    setCurrentTime(int(IKsSelection::getInstance()->getCurTime() / 1000.0));
    if (d->pageBar)
        d->pageBar->updateScrollBar();
    QWidget::resizeEvent(event);
}
