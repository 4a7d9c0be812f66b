/*
 * Builds the editor's timeline area: a toolbar panel above a combined track, a separator and a
 * page-turning scroll bar, with a narrow icon column on the left. All widgets and connections are
 * made in the private part's constructor, and the track is created first because the panel and
 * page bar share its timeline data. Track signals are re-emitted as the area's own, and toolbar
 * clicks become undo, redo, cut, delete and export signals. The page bar and track move each
 * other. Public methods pass timeline data, selection, time and button states straight on to the
 * track or panel.
 */
#include "KsZebEditAreaWidget.h"

#include "IKsActionFactory.h"
#include "IKsClound.h"
#include "KsWindowActions.h"
#include "KsZebComboTrackWidget.h"
#include "KsZebEditPanelWidget.h"
#include "KsZebPageTurningWidget.h"
#include "KsZebTrackWidget.h"

#include <QAction>
#include <QDebug>
#include <QGridLayout>
#include <QJsonObject>
#include <QMetaType>
#include <QVBoxLayout>

namespace {

using KsWindowActions::sendUsage;

// Toolbar button ids.
constexpr int kUndoButton = 0;
constexpr int kRedoButton = 1;
constexpr int kSplitButton = 2;
constexpr int kDeleteButton = 3;
constexpr int kExportButton = 4;

// Each style's selector names the widget's object name, so the colour applies to that widget and
// not to its children.
QWidget *styledWidget(const QString &name, const QString &style, QWidget *parent)
{
    auto *w = new QWidget(parent);
    w->setObjectName(name);
    w->setStyleSheet(style);
    return w;
}

} // namespace

// Every widget is parented to the area or its background, and q points back to the area for
// parenting and connections.
struct KsZebEditAreaWidgetPrivate
{
    KsZebEditAreaWidgetPrivate(KsZebEditAreaWidget *owner, double s);

    // This truncates with no floor of 1, so scale 0.4 makes the 2px separator 0px tall.
    int scaled(int n) const { return int(n * scale); }
    QWidget *separator(QWidget *parent) const;
    QWidget *iconColumn(QWidget *parent) const;
    void relayTimeline();
    void connectPanel();
    void connectPageBar();

    KsZebEditAreaWidget *q;
    double scale;
    KsZebEditPanelWidget *panel = nullptr;
    KsZebComboTrackWidget *comboTrack = nullptr;
    KsZebPageTurningWidget *pageBar = nullptr;
};

KsZebEditAreaWidgetPrivate::KsZebEditAreaWidgetPrivate(KsZebEditAreaWidget *owner, double s)
    : q(owner)
    , scale(s)
{
    // Lets the metatype system resolve the type name "int64_t", which string-matched signal
    // arguments and queued connections rely on.
    QMetaType::registerNormalizedTypedef("int64_t", qMetaTypeId<int64_t>());
    auto *outer = new QVBoxLayout(q);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    QWidget *back = styledWidget("backwidget", "QWidget#backwidget { background-color: #222222; }", q);
    outer->addWidget(back);
    auto *grid = new QGridLayout(back);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(0);

    // Made first because the panel and page bar below take its timeLineData().
    comboTrack = new KsZebComboTrackWidget(scale, q);
    // The ruler keeps a fixed width wider than the track's share of a 1920-pixel screen; the
    // timeline clips it instead of pushing the editor window past the screen.
    comboTrack->setMinimumWidth(1);
    panel = new KsZebEditPanelWidget(comboTrack->timeLineData(), scale, q);
    pageBar = new KsZebPageTurningWidget(comboTrack->timeLineData(), scale, q);
    // Connections are made only after all three widgets exist.
    relayTimeline();
    connectPanel();
    connectPageBar();

    // Row 0 pairs a blank cell with the toolbar, row 1 the icon column with the track, row 2 two
    // black separators, and row 3 a blank cell with the page bar.
    grid->addWidget(styledWidget("widget", "QWidget#widget { background-color: #222222; }", back), 0, 0);
    grid->addWidget(iconColumn(back), 1, 0);
    grid->addWidget(separator(back), 2, 0);
    grid->addWidget(styledWidget("widget", "QWidget#widget { background-color: #222222;}", back), 3, 0);
    grid->addWidget(panel, 0, 1);
    grid->addWidget(comboTrack, 1, 1);
    grid->addWidget(separator(back), 2, 1);
    grid->addWidget(pageBar, 3, 1);
}

QWidget *KsZebEditAreaWidgetPrivate::separator(QWidget *parent) const
{
    QWidget *sw = styledWidget("sw", "QWidget#sw { background-color: #000000; }", parent);
    sw->setFixedHeight(scaled(2));
    return sw;
}

QWidget *KsZebEditAreaWidgetPrivate::iconColumn(QWidget *parent) const
{
    QWidget *column = styledWidget("iconBackWidget", "QWidget#iconBackWidget { background-color: #000000; }", parent);
    // Its fixed width sets the width of the whole left grid column.
    column->setFixedWidth(scaled(110));
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(scaled(2));
    QWidget *top = styledWidget("w", "QWidget#w { background-color: #222222; }", column);
    top->setFixedHeight(scaled(25));
    layout->addWidget(top);
    QWidget *iconBack = styledWidget("iconbWidget", "QWidget#iconbWidget { background-color: #222222; }", column);
    layout->addWidget(iconBack);
    auto *iconLayout = new QVBoxLayout(iconBack);
    iconLayout->setContentsMargins(0, 0, 0, 0);
    QWidget *icon = styledWidget(
        "iconWidget", "QWidget#iconWidget { border-image: url(:/img/images/track/slice_video_icon.png); }", iconBack);
    icon->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    icon->setFixedSize(scaled(64), scaled(56));
    iconLayout->addWidget(icon, 0, Qt::AlignCenter);
    return column;
}

void KsZebEditAreaWidgetPrivate::relayTimeline()
{
    using E = KsZebEditAreaWidget;
    using C = KsZebComboTrackWidget;
    // Re-emitting lets outside code connect to the area without reaching into the track.
    QObject::connect(comboTrack, &C::sigToAddMediafeed, q, &E::sigToAddMediafeed);
    QObject::connect(comboTrack, &C::sigClipEffectSelected, q, &E::sigClipEffectSelected);
    QObject::connect(comboTrack, &C::sigToPreview, q, &E::sigToPreview);
    QObject::connect(comboTrack, &C::sigToPreviewPlay, q, &E::sigToPreviewPlay);
    QObject::connect(comboTrack, &C::sigToAddEffect, q, &E::sigToAddEffect);
    QObject::connect(comboTrack, &C::sigToChangeEffect, q, &E::sigToChangeEffect);
    QObject::connect(comboTrack, &C::sigToSwapSlices, q, &E::sigToSwapSlices);
    QObject::connect(comboTrack, &C::sigPointerPressed, q, &E::sigPointerPressed);
    QObject::connect(comboTrack, &C::sigPointerReleased, q, &E::sigPointerReleased);
}

void KsZebEditAreaWidgetPrivate::connectPanel()
{
    using E = KsZebEditAreaWidget;
    using P = KsZebEditPanelWidget;
    // Toolbar signals go to the area's slots, which add logging, usage ids or the current time
    // before re-emitting.
    QObject::connect(panel, &P::sigValueChanged, q, &E::onZoomFactorChanged);
    QObject::connect(panel, &P::sigUndo, q, &E::onUndo);
    QObject::connect(panel, &P::sigRedo, q, &E::onRedo);
    QObject::connect(panel, &P::sigCut, q, &E::onCut);
    QObject::connect(panel, &P::sigDel, q, &E::onDel);
    QObject::connect(panel, &P::sigExport, q, &E::onExport);
}

void KsZebEditAreaWidgetPrivate::connectPageBar()
{
    using C = KsZebComboTrackWidget;
    using B = KsZebPageTurningWidget;
    // Two-way link: page bar movement scrolls the track, and track drags or playhead page changes
    // move the page bar. The track also gets a direct pointer to the bar.
    QObject::connect(pageBar, &B::sigPixelChanged, comboTrack, &C::onPixelChanged);
    QObject::connect(pageBar, &B::sigToCompleteMove, comboTrack, &C::onChangePageRelease);
    QObject::connect(comboTrack, &C::sigDragMoveChanged, pageBar, &B::onMovePixel);
    QObject::connect(comboTrack, &C::sigPointerChangePage, pageBar, &B::onMovePixelFromPoint);
    comboTrack->setPageTurningWidget(pageBar);
}

KsZebEditAreaWidget::KsZebEditAreaWidget(const double &scale, QWidget *parent)
    : QWidget(parent)
    , d(std::make_unique<KsZebEditAreaWidgetPrivate>(this, scale))
{
    // Height is 302 times scale, truncated, so scale 1.5 gives 453.
    setFixedHeight(int(302 * scale));
}

// Defined here, where the private struct is complete, as destroying a unique_ptr to it requires.
KsZebEditAreaWidget::~KsZebEditAreaWidget() = default;

KsZebComboTrackWidget *KsZebEditAreaWidget::comboTrack() const
{
    return d->comboTrack;
}

KsZebEditPanelWidget *KsZebEditAreaWidget::panel() const
{
    return d->panel;
}

KsZebPageTurningWidget *KsZebEditAreaWidget::pageBar() const
{
    return d->pageBar;
}

void KsZebEditAreaWidget::updateTimeline(const std::shared_ptr<IKsSerializeItem> &item,
    const QVector<std::shared_ptr<IKsCompClip>> &clips, const QVector<std::shared_ptr<IKsCompEffect>> &effects)
{
    d->comboTrack->setTrackData(item, clips, effects);
}

void KsZebEditAreaWidget::updateSelection(
    const std::shared_ptr<IKsSerializeItem> &item, IKsSelection::SelObjectType objType, IKsSelection::SelUIType uiType)
{
    // The selection goes to the inner track widget rather than the combined one.
    d->comboTrack->track()->updateCurSelectedItem(item, objType, uiType);
}

void KsZebEditAreaWidget::setTimelineDuration(const int &ms, bool keepExtent)
{
    d->comboTrack->setProjectLength(ms, keepExtent);
}

void KsZebEditAreaWidget::setPlayHeadTime(const int &ms)
{
    d->comboTrack->setCurrentTime(ms);
}

void KsZebEditAreaWidget::updatePointMoveRange()
{
    d->comboTrack->updatePointMoveRange();
}

void KsZebEditAreaWidget::setSplitEnabled(bool enabled)
{
    d->panel->setButtonEnabled(kSplitButton, enabled);
    // The shared split action is toggled with the button, so anything that triggers that action
    // follows the button's state.
    if (QAction *split = IKsActionFactory::getInstance()->getActionVideoSeg())
        split->setEnabled(enabled);
}

void KsZebEditAreaWidget::setDeleteEnabled(bool enabled)
{
    d->panel->setButtonEnabled(kDeleteButton, enabled);
}

void KsZebEditAreaWidget::setExportEnabled(bool enabled)
{
    d->panel->setButtonEnabled(kExportButton, enabled);
}

void KsZebEditAreaWidget::setUndoEnabled(bool enabled)
{
    d->panel->setButtonEnabled(kUndoButton, enabled);
}

void KsZebEditAreaWidget::setRedoEnabled(bool enabled)
{
    d->panel->setButtonEnabled(kRedoButton, enabled);
}

void KsZebEditAreaWidget::clearTrackSelection()
{
    d->comboTrack->track()->clearSliceSelection();
}

void KsZebEditAreaWidget::clearTimeline()
{
    d->comboTrack->clearTrack();
}

void KsZebEditAreaWidget::clearTrackSlices()
{
    d->comboTrack->track()->deleteSlices();
}

void KsZebEditAreaWidget::resetToolbar()
{
    d->panel->setAllButtonsEnabled(false);
    d->panel->resetZoom();
}

void KsZebEditAreaWidget::onZoomFactorChanged(double prvFactor, double curFactor)
{
    d->comboTrack->onZoomFactorChanged(prvFactor, curFactor);
}

void KsZebEditAreaWidget::onUndo()
{
    qDebug() << "KsZebEditAreaWidget::onUndo";
    sendUsage("id_click_preview_pre");
    emit sigToUndo();
}

void KsZebEditAreaWidget::onRedo()
{
    qDebug() << "KsZebEditAreaWidget::onRedo";
    sendUsage("id_click_preview_next");
    emit sigToRedo();
}

void KsZebEditAreaWidget::onCut()
{
    qDebug() << "KsZebEditAreaWidget::onCut";
    // The cut point is the track's current time narrowed to int; delete below uses the same time.
    emit sigToCutSlice(int(d->comboTrack->currentTime()));
}

void KsZebEditAreaWidget::onDel()
{
    qDebug() << "KsZebEditAreaWidget::onDel";
    emit sigToDelSlice(int(d->comboTrack->currentTime()));
}

void KsZebEditAreaWidget::onExport()
{
    emit sigToExport();
}

void KsZebEditAreaWidget::onPreviewPlay()
{
    d->comboTrack->onPreviewPlay();
}

void KsZebEditAreaWidget::onPreviewPlayBackward()
{
    d->comboTrack->onPreviewPlayBackward();
}

void KsZebEditAreaWidget::onPreviewPlayForward()
{
    d->comboTrack->onPreviewPlayForward();
}

void KsZebEditAreaWidget::resizeEvent(QResizeEvent *event)
{
    d->pageBar->updateScrollBar();
    QWidget::resizeEvent(event);
}
