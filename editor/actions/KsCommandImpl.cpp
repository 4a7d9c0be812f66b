/*
 * Shared machinery of the track commands: reading track 0 and the transitions into clip and
 * transition pairs, laying them out again under the project's lock, and saving and restoring the
 * selection. A subclass's execute calls the base execute first, then snapshotTrack. It then edits
 * m_pairsAfter, sets m_changed and calls applyPairs, and finishes with recordSelectionAfter. Undo
 * and redo replay m_pairsBefore or m_pairsAfter, running restoreInsideLock first.
 */
#include "KsCommandImpl.h"

#include "IKsCompClip.h"
#include "IKsCompEffect.h"
#include "IKsCompTrack.h"
#include "IKsNleProject.h"
#include "IKsSerializeItem.h"

#include <QDebug>

// A null project makes the guard do nothing.
KsProjectLock::KsProjectLock(IKsNleProject *project)
    : m_project(project)
{
    if (m_project)
        m_project->lock();
}

KsProjectLock::~KsProjectLock()
{
    if (m_project)
        m_project->unlock();
}

KsCommandImpl::~KsCommandImpl() = default;

// Ends the command with delete, which matches the commands the factory allocates with new.
void KsCommandImpl::release()
{
    delete this;
}

void KsCommandImpl::execute()
{
    m_selBefore = currentSelection();
}

void KsCommandImpl::undo()
{
    qDebug() << "KsCommandImpl::undo";
    if (!m_changed)
        return;
    // The inside hook runs before the rebuild, so durations written back into the shared objects
    // are what the layout uses.
    applyPairs(m_pairsBefore, [this] { restoreInsideLock(true); });
    applySelection(m_selBefore);
}

void KsCommandImpl::redo()
{
    qDebug() << "KsCommandImpl::redo";
    if (!m_changed)
        return;
    applyPairs(m_pairsAfter, [this] { restoreInsideLock(false); });
    applySelection(m_selAfter);
}

void KsCommandImpl::restoreInsideLock(bool) { }

ClipEffectPairs KsCommandImpl::pairClipsWithEffects(const ClipList &clips, const EffectList &effects)
{
    // Each transition's times are read once, not once per clip.
    std::vector<EffectTimes> effectTimes(size_t(effects.size()));
    for (int e = 0; e < effects.size(); ++e)
        effects.at(e)->getTimes(&effectTimes[size_t(e)]);
    // A transition pairs with one clip only: a zero-length clip ending where its neighbour
    // ends would otherwise take it a second time and list it twice.
    std::vector<bool> taken(effectTimes.size(), false);
    ClipEffectPairs pairs;
    pairs.reserve(size_t(clips.size()));
    for (const std::shared_ptr<IKsCompClip> &clip : clips) {
        ClipTimes times;
        clip->getTimes(&times);
        const int64_t end = times.proj_start + times.duration;
        ClipEffectPair pair { clip, nullptr };
        for (size_t e = 0; e < effectTimes.size(); ++e) {
            // A transition pairs with a clip when it ends at the clip's end. For a clip ending at
            // 5000, an effect {4000, 1000} matches because 4000 equals 5000 minus 1000. A
            // transition matching no clip stays out of the pairs and so out of the list the next
            // apply hands to the project.
            if (!taken[e] && effectTimes[e].proj_start == end - effectTimes[e].duration) {
                taken[e] = true;
                pair.effect = effects.at(int(e));
                break;
            }
        }
        pairs.push_back(std::move(pair));
    }
    return pairs;
}

void KsCommandImpl::rebuildFromPairs(const ClipEffectPairs &pairs, ClipList *clips, EffectList *effects)
{
    // For clips of 3000 and 2000 whose second carries a transition of 5000, the clips land at 0
    // and 3000. The transition is clamped to 2000 and starts at 3000.
    int64_t end = 0;
    for (const ClipEffectPair &pair : pairs) {
        ClipTimes times;
        pair.clip->getTimes(&times);
        times.proj_start = end;
        pair.clip->setTimes(&times);
        clips->append(pair.clip);
        end += times.duration;
        if (!pair.effect)
            continue;
        EffectTimes effect;
        pair.effect->getTimes(&effect);
        if (effect.duration > times.duration)
            effect.duration = times.duration;
        effect.proj_start = end - effect.duration;
        pair.effect->setTimes(&effect);
        effects->append(pair.effect);
    }
}

// Both lists hold the same clip and effect objects; only the vectors differ, which is why
// in-object changes need restoreInsideLock. With no track 0 the clip list is empty but the
// transitions are still read.
void KsCommandImpl::snapshotTrack()
{
    ClipList clips;
    EffectList effects;
    if (std::shared_ptr<IKsCompTrack> track = m_project->getTrack(0))
        track->getClips(clips);
    m_project->getEffects(effects);
    m_pairsBefore = pairClipsWithEffects(clips, effects);
    m_pairsAfter = m_pairsBefore;
}

void KsCommandImpl::applyPairs(const ClipEffectPairs &pairs, const std::function<void()> &inside)
{
    // getTrack takes the project's lock itself: asked before the critical section.
    std::shared_ptr<IKsCompTrack> track = m_project->getTrack(0);
    ClipList clips;
    EffectList effects;
    // The lock is held to the end of the function, so the hook, the rebuild and both hand-overs
    // form one critical section.
    KsProjectLock lock(m_project.get());
    if (inside)
        inside();
    rebuildFromPairs(pairs, &clips, &effects);
    // The variant without locking is used because the lock is already held here.
    m_project->setEffectsNoLock(effects);
    // With no track 0 the clips are retimed but not handed to any track.
    if (track)
        track->setClips(clips);
}

void KsCommandImpl::recordSelectionAfter()
{
    m_selAfter = currentSelection();
}

// Captures the selected item, its object and UI types, and the cursor time, for undo and redo to
// restore.
SelectionState KsCommandImpl::currentSelection()
{
    SelectionState state;
    IKsSelection *selection = IKsSelection::getInstance();
    selection->getSelection(&state.item, &state.objType, &state.uiType);
    state.curTime = selection->getCurTime();
    return state;
}

void KsCommandImpl::applySelection(const SelectionState &state)
{
    IKsSelection *selection = IKsSelection::getInstance();
    selection->setCurTime(state.curTime);
    selection->setSelection(state.item, state.objType, state.uiType);
}
