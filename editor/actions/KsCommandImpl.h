#pragma once

#include "IKsCommand.h"
#include "IKsSelection.h"

#include <QList>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class IKsCompClip;
class IKsCompEffect;
class IKsCompTrack;
class IKsNleProject;
class IKsSerializeItem;

// A clip and the transition that ends at its end; the very objects the project holds.
struct ClipEffectPair
{
    std::shared_ptr<IKsCompClip> clip;
    std::shared_ptr<IKsCompEffect> effect;
};
using ClipEffectPairs = std::vector<ClipEffectPair>;

struct SelectionState
{
    std::shared_ptr<IKsSerializeItem> item;
    IKsSelection::SelObjectType objType = IKsSelection::SelObject_None;
    IKsSelection::SelUIType uiType = IKsSelection::SelUI_Edit;
    uint64_t curTime = 0;
};

// The common part of the track commands: snapshots of track 0 with its transitions before and
// after execute, and of the selection. Undo and redo replay the snapshots. Every change of
// clip or transition times, types and lists happens inside one critical section of the
// project's lock, so the preview and export threads never compose half a change.
class KsCommandImpl : public IKsCommand
{
public:
    KsCommandImpl() = default;
    ~KsCommandImpl() override;

    void execute() override;
    void undo() override;
    void redo() override;
    void release() override;

    using EffectList = QList<std::shared_ptr<IKsCompEffect>>;
    using ClipList = QList<std::shared_ptr<IKsCompClip>>;

    static ClipEffectPairs pairClipsWithEffects(const ClipList &clips, const EffectList &effects);
    // Retimes the clips back to back from 0 and each kept transition to its clip's end; call
    // with the project locked.
    static void rebuildFromPairs(const ClipEffectPairs &pairs, ClipList *clips, EffectList *effects);

protected:
    // Reads track 0 and the transitions into both pair lists (common opening of execute).
    void snapshotTrack();
    // Rebuilds from pairs and hands clips and transitions to the project, under its lock.
    // inside, when given, runs first within the same critical section.
    void applyPairs(const ClipEffectPairs &pairs, const std::function<void()> &inside = {});
    // Runs inside the lock before undo's or redo's rebuild: commands that change times or
    // types inside objects put them back here.
    virtual void restoreInsideLock(bool undo);
    void recordSelectionAfter();
    static SelectionState currentSelection();
    static void applySelection(const SelectionState &state);

    std::shared_ptr<IKsNleProject> m_project;
    ClipEffectPairs m_pairsBefore;
    ClipEffectPairs m_pairsAfter;
    SelectionState m_selBefore;
    SelectionState m_selAfter;
    // False when execute found nothing to change: undo and redo then change nothing either.
    bool m_changed = false;
};

// Holds the project's lock for a scope.
class KsProjectLock
{
public:
    explicit KsProjectLock(IKsNleProject *project);
    ~KsProjectLock();
    KsProjectLock(const KsProjectLock &) = delete;
    KsProjectLock &operator=(const KsProjectLock &) = delete;

private:
    IKsNleProject *m_project;
};
