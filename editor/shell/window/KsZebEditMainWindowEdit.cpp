// The main window's editing coordination: timeline and panel requests become actions of the
// factory, model notifications rebuild the timeline and the toolbar state.
#include "KsZebEditMainWindow.h"

#include "IKsActionFactory.h"
#include "IKsClound.h"
#include "IKsCompTrack.h"
#include "IKsMediafeed.h"
#include "IKsNleProject.h"
#include "KsNavigateBar.h"
#include "KsTabWidget.h"
#include "KsVideoWidget.h"
#include "KsWindowActions.h"
#include "KsZebEditAreaWidget.h"
#include "KsZebPreviewAreaWidget.h"

#include <QAction>
#include <QDebug>
#include <QJsonObject>
#include <QTime>
#include <QTimer>

namespace {

using KsWindowActions::factory;
using KsWindowActions::sendUsage;
using KsWindowActions::trigger;

// Shorthand for the shared selection. Its current time is in microseconds; the callers below
// divide by 1000 to get milliseconds.
IKsSelection *selection()
{
    return IKsSelection::getInstance();
}

// Length, in microseconds, of each effect added through onAddEffect: 2 000 000 µs is 2 s.
constexpr int64_t kNewEffectDurationUs = 2000000;

} // namespace

// Project length in microseconds. It is 0 when the factory has no project, and callers treat 0 as
// an empty timeline.
int64_t KsZebEditMainWindow::projectDuration() const
{
    std::shared_ptr<IKsNleProject> project = factory()->getProject();
    return project ? project->getDuration() : 0;
}

// Detaches the preview by playing no source (NoSource), with -1 as the start time.
void KsZebEditMainWindow::unloadPreview()
{
    m_preview->playMediafeed(nullptr, KsZebPreviewAreaWidget::NoSource, -1);
}

// Only track 0 supplies clips, while effects come from the whole project. Without a project both
// lists stay empty, so the timeline is cleared. The remembered preview item is dropped first.
void KsZebEditMainWindow::refreshTimeline(const std::shared_ptr<IKsSerializeItem> &item)
{
    m_previewItem.reset();
    QVector<std::shared_ptr<IKsCompClip>> clips;
    QVector<std::shared_ptr<IKsCompEffect>> effects;
    if (std::shared_ptr<IKsNleProject> project = factory()->getProject()) {
        if (std::shared_ptr<IKsCompTrack> track = project->getTrack(0)) {
            KsClipList list;
            track->getClips(list);
            clips = list.toVector();
        }
        QList<std::shared_ptr<IKsCompEffect>> list;
        project->getEffects(list);
        effects = list.toVector();
    }
    m_editArea->updateTimeline(item, clips, effects);
}

void KsZebEditMainWindow::refreshProjectDuration(bool keepExtent)
{
    const int64_t duration = projectDuration();
    // Converts microseconds to milliseconds: duration*1000/1000000 equals duration/1000, so 5 500
    // 000 µs becomes 5500 ms.
    m_editArea->setTimelineDuration(int(duration * 1000 / 1000000), keepExtent);
    // Export is enabled only while the project has a length. An empty project also unloads the
    // preview.
    m_editArea->setExportEnabled(duration != 0);
    m_navBar->setExportEnabled(duration != 0);
    if (duration == 0)
        unloadPreview();
}

void KsZebEditMainWindow::onAddMediafeed(std::shared_ptr<IKsMediafeed> ptr)
{
    // Truncates the selection time to whole milliseconds: 1 234 567 µs becomes 1234 ms, and the
    // overload sends 1 234 000 µs to the factory.
    onAddMediafeed(ptr, int(selection()->getCurTime() / 1000));
}

void KsZebEditMainWindow::onAddMediafeed(std::shared_ptr<IKsMediafeed> ptr, int curTime)
{
    trigger(factory()->getActionVideoAdd(ptr, int64_t(curTime) * 1000));
}

void KsZebEditMainWindow::onAddEffect(int etype)
{
    // Unlike the media overload, this passes the selection time through in microseconds without
    // truncation.
    onAddEffect(etype, int64_t(selection()->getCurTime()));
}

void KsZebEditMainWindow::onAddEffect(int etype, int64_t curTime)
{
    trigger(factory()->getActionEffectChanged(curTime, kNewEffectDurationUs, IKsCompEffect::EffType_t(etype)));
}

void KsZebEditMainWindow::onChangeEffect(int tmstart, int64_t tmduration, IKsCompEffect::EffType_t type)
{
    // The start arrives in milliseconds and is converted to microseconds; the duration is passed
    // as it is.
    trigger(factory()->getActionEffectChanged(int64_t(tmstart) * 1000, tmduration, type));
}

void KsZebEditMainWindow::onSwapSlices(int64_t timesrc, int64_t timetgt)
{
    qDebug() << "timesrc: " << timesrc << "timetgt: " << timetgt;
    // Both times arrive in milliseconds and go to the factory in microseconds.
    trigger(factory()->getActionVideoPos(timesrc * 1000, timetgt * 1000));
}

void KsZebEditMainWindow::onCutSlice(int)
{
    // The split works at the selection's time, which the play-head already set.
    sendUsage("id_click_timeline_split");
    trigger(factory()->getActionVideoSeg());
}

void KsZebEditMainWindow::onDelSlice(int)
{
    // The time argument is ignored; the factory deletes whatever it holds as the current object.
    sendUsage("id_click_timeline_del");
    trigger(factory()->getActionDel());
}

void KsZebEditMainWindow::onUndo()
{
    qDebug() << "KsZebEditMainWindow::onUndo";
    trigger(factory()->getActionUndo());
}

void KsZebEditMainWindow::onRedo()
{
    qDebug() << "KsZebEditMainWindow::onRedo";
    trigger(factory()->getActionRedo());
}

void KsZebEditMainWindow::onPreviewMediafeed(std::shared_ptr<IKsMediafeed> ptr)
{
    // Remembered so that onDelMediafeed can unload the preview before the source is removed.
    m_previewItem = ptr;
    m_preview->playMediafeed(ptr, KsZebPreviewAreaWidget::SourceVideo, -1);
    m_editArea->clearTrackSelection();
    m_materials->clearSelection(false);
    // A grid preview is not a project object, so the track selection is cleared and delete stays
    // disabled.
    m_editArea->setDeleteEnabled(false);
}

void KsZebEditMainWindow::onPreviewEffect(int etype)
{
    m_previewItem = factory()->getEffectMovieSource(etype);
    m_preview->playMediafeed(m_previewItem, KsZebPreviewAreaWidget::TransitionMovie, -1);
    m_editArea->clearTrackSelection();
    m_materials->clearSelection(true);
    m_editArea->setDeleteEnabled(false);
}

void KsZebEditMainWindow::onDelMediafeed(std::shared_ptr<IKsMediafeed> ptr)
{
    // The preview lets go of the source before the factory drops it.
    if (m_previewItem && m_previewItem == std::static_pointer_cast<IKsFrameSource>(ptr)) {
        unloadPreview();
        m_previewItem.reset();
    }
    factory()->removeMediafeed(ptr);
}

void KsZebEditMainWindow::resetPlayer()
{
    qDebug() << "KsZebEditMainWindow::resetPlayer";
    // Reloads the whole project at the selection's time, converted from microseconds to
    // milliseconds, then repaints.
    m_preview->playMediafeed(
        factory()->getProject(), KsZebPreviewAreaWidget::WholeProject, int(selection()->getCurTime() / 1000));
    m_preview->repaintRender();
}

void KsZebEditMainWindow::onPreview(int ms)
{
    // Split is enabled only strictly inside the project. With a 10 s project, ms 10000 gives 10
    // 000 000 > 10 000 000, which is false, so split is disabled.
    m_editArea->setSplitEnabled(ms >= 1 && projectDuration() > int64_t(ms) * 1000);
    m_preview->seekCurFrameSource(ms, false);
}

void KsZebEditMainWindow::onEditPreviewSeek(int curms)
{
    m_preview->seekCurFrameSource(curms, false);
}

void KsZebEditMainWindow::onClipEffectSelected(
    std::shared_ptr<IKsSerializeItem> ptr, int type, int curms, bool isSelected, bool bFromCmd)
{
    m_materials->clearSelection(false);
    m_materials->clearSelection(true);
    m_editArea->setDeleteEnabled(true);
    // The dynamic cast leaves the preview item null when the selected item is not a frame source.
    m_previewItem = std::dynamic_pointer_cast<IKsFrameSource>(ptr);
    // A deselection clears the shared selection and stops here, without moving the preview or the
    // play-head.
    if (!isSelected) {
        selection()->setSelObject(nullptr, IKsSelection::SelObject_None);
        return;
    }
    m_preview->playMediafeed(factory()->getProject(), KsZebPreviewAreaWidget::WholeProject, curms);
    qDebug() << "call seek";
    // Seeks one millisecond past the requested time.
    m_preview->seekCurFrameSource(curms + 1, false);
    m_editArea->setPlayHeadTime(curms);
    const bool isClip = type == IKsSelection::SelObject_Clip;
    // Split stays disabled for a selected clip. For an effect it follows the same in-range rule as
    // onPreview.
    m_editArea->setSplitEnabled(!isClip && curms >= 1 && projectDuration() > int64_t(curms) * 1000);
    // The shared selection is written only when the change did not come from a command.
    if (!bFromCmd)
        selection()->setSelObject(ptr, isClip ? IKsSelection::SelObject_Clip : IKsSelection::SelObject_Effect);
    selection()->setCurTimeSilently(uint64_t(curms) * 1000);
}

void KsZebEditMainWindow::onCurTimeChangedFromCmd(uint64_t curTime)
{
    qDebug() << "KsZebEditMainWindow::onCurTimeChangedFromCmd" << curTime;
    // The command time arrives in microseconds and is stored as the play-head in milliseconds.
    m_playHeadMs = int(curTime / 1000);
    m_editArea->setPlayHeadTime(m_playHeadMs);
}

void KsZebEditMainWindow::updateTrack(const std::shared_ptr<IKsSerializeItem> &item,
    IKsSelection::SelObjectType objType, IKsSelection::SelUIType uiType, bool bFlag)
{
    // The order matters: the timeline is rebuilt first, then the selection is applied to the new
    // slices, then the duration. bFlag becomes keepExtent.
    refreshTimeline(item);
    m_editArea->updateSelection(item, objType, uiType);
    refreshProjectDuration(bFlag);
}

void KsZebEditMainWindow::onSelectionChanged(
    const std::shared_ptr<IKsSerializeItem> &item, IKsSelection::SelObjectType objType, IKsSelection::SelUIType uiType)
{
    qDebug() << "KsZebEditMainWindow::onSelectionChanged" << int(objType) << int(uiType);
    using S = IKsSelection;
    // Changes that start in the preview or material panels only rebuild the track. Pairs not
    // listed below cause no action at all.
    if (uiType == S::SelUI_Preview || uiType == S::SelUI_Material) {
        updateTrack(item, objType, uiType);
        return;
    }
    if (objType == S::SelObject_Clip && uiType == S::SelUI_None) {
        updateTrack(item, objType, uiType);
        m_editArea->setSplitEnabled(false);
        m_editArea->setDeleteEnabled(true);
    } else if (objType == S::SelObject_Clip && uiType == S::SelUI_Edit) {
        // The play-head is read before the rebuild, and the preview is then sought one millisecond
        // earlier.
        m_playHeadMs = int(selection()->getCurTime() / 1000);
        updateTrack(item, objType, uiType);
        m_preview->seekCurFrameSource(m_playHeadMs - 1, false);
        m_editArea->setDeleteEnabled(false);
        m_editArea->setSplitEnabled(false);
        m_previewItem.reset();
    } else if (objType == S::SelObject_Clip && uiType == S::SelUI_Timeline) {
        updateTrack(item, objType, uiType);
    } else if (objType == S::SelObject_Effect && uiType == S::SelUI_None) {
        m_playHeadMs = int(selection()->getCurTime() / 1000);
        // This is the only branch that keeps the timeline extent (true) while the duration is
        // refreshed.
        updateTrack(item, objType, uiType, true);
    } else if (objType == S::SelObject_Effect && uiType == S::SelUI_Edit) {
        updateTrack(item, objType, uiType);
        m_editArea->setDeleteEnabled(false);
    } else if (objType == S::SelObject_None && uiType == S::SelUI_None) {
        updateTrack(item, objType, uiType);
        m_editArea->setDeleteEnabled(false);
        m_editArea->setSplitEnabled(false);
    }
}

void KsZebEditMainWindow::updateProject()
{
    KsVideoWidget *grid = m_materials->videoWidget();
    // Adds one grid tile per source info. A source that was not found or could not be opened gets
    // an error tile with code 1 instead of a media source.
    const QVector<IKsActionFactory::SourceLoadInfo> infos = factory()->getSourceInfos();
    for (const IKsActionFactory::SourceLoadInfo &info : infos) {
        // A clock id alone repeats within a millisecond; the serial keeps tiles apart.
        const QString id = QTime::currentTime().toString("hhmmsszzz") + QString::number(++m_tileSerial);
        grid->onAddSource(id, info.path, true);
        if (info.found && info.opened)
            grid->onSetMediafeed(id, info.source);
        else
            grid->onError(id, 1);
    }
}

void KsZebEditMainWindow::onToReleaseAllSource()
{
    m_materials->reset();
    m_editArea->clearTimeline();
    m_editArea->clearTrackSlices();
    m_editArea->resetToolbar();
    m_preview->reset();
    m_previewItem.reset();
    // With the panels cleared, the refresh disables export and unloads the preview if the project
    // is now empty.
    refreshProjectDuration(false);
}

void KsZebEditMainWindow::onUndoEnableStateChanged(bool isEnabled)
{
    m_editArea->setUndoEnabled(isEnabled);
}

void KsZebEditMainWindow::onRedoEnableStateChanged(bool isEnabled)
{
    m_editArea->setRedoEnabled(isEnabled);
}

void KsZebEditMainWindow::onPlayerProgress(int ms)
{
    // Progress is ignored while the user holds the pointer.
    if (!m_pointerFollowsPlayer)
        return;
    const int64_t selected = int64_t(selection()->getCurTime() / 1000);
    // Changes of 1 ms or less are skipped: with the selection at 5000 ms, progress 5001 is ignored
    // and 5002 is applied.
    if (qAbs(int64_t(ms) - selected) <= 1)
        return;
    selection()->setCurTimeSilently(uint64_t(ms) * 1000);
    qDebug() << "KsZebEditMainWindow::onPlayerProgress" << ms;
    m_editArea->setPlayHeadTime(ms);
    m_editArea->updatePointMoveRange();
    // Split here only needs a time past zero.
    m_editArea->setSplitEnabled(ms > 0);
}

void KsZebEditMainWindow::onPointerPressed()
{
    // Pressing stops the timer and stops following the player. Release restarts the timer, and
    // following resumes only when enableMovePointer runs.
    m_pointerTimer->stop();
    m_pointerFollowsPlayer = false;
}

void KsZebEditMainWindow::onPointerReleased()
{
    m_pointerTimer->start();
}

void KsZebEditMainWindow::enableMovePointer()
{
    m_pointerFollowsPlayer = true;
}

void KsZebEditMainWindow::onPreviewPlay()
{
    m_editArea->onPreviewPlay();
}

void KsZebEditMainWindow::onPreviewPlayBackward()
{
    m_editArea->onPreviewPlayBackward();
}

void KsZebEditMainWindow::onPreviewPlayForward()
{
    m_editArea->onPreviewPlayForward();
}

void KsZebEditMainWindow::onPlayerReachEnd() { }

void KsZebEditMainWindow::onShowPreviewFullScreen() { }
