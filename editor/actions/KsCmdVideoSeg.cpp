/*
 * Splits the clip at m_time in two. The existing clip object stays as the first part with a
 * shorter duration, and a new clip from the same source forms the second part. The pairing of the
 * transition moves to the second part. Pair lists alone cannot undo a change made inside the
 * shared clip and effect objects. For that reason the old and new times are kept, and
 * restoreInsideLock writes them inside the lock on execute, undo and redo.
 */
#include "KsCmdVideoSeg.h"

#include "IKsNleProject.h"

#include <QDebug>

KsCmdVideoSeg::KsCmdVideoSeg(std::shared_ptr<IKsNleProject> project, int64_t time)
    : m_time(time)
{
    m_project = std::move(project);
}

void KsCmdVideoSeg::execute()
{
    qDebug() << "KsCmdVideoSeg::execute";
    KsCommandImpl::execute();
    snapshotTrack();
    size_t k = m_pairsAfter.size();
    for (size_t i = 0; i < m_pairsAfter.size(); ++i) {
        ClipTimes times;
        m_pairsAfter[i].clip->getTimes(&times);
        // The comparison is <=, so a time exactly at a clip's end picks that clip. Then first
        // equals its duration and the second part has length 0.
        if (m_time <= times.proj_start + times.duration) {
            k = i;
            m_clipBefore = times;
            break;
        }
    }
    if (k == m_pairsAfter.size()) {
        // After the track's end, or on an empty track: nothing to split.
        recordSelectionAfter();
        return;
    }
    m_clip = m_pairsAfter[k].clip;
    m_effect = m_pairsAfter[k].effect;
    const ClipTimes &c = m_clipBefore;
    // For a clip {1000, 4000, 500} split at 2500, first is 1500. The first part becomes {1000,
    // 1500, 500} and the second {2500, 2500, 2000}.
    const int64_t first = m_time - c.proj_start;
    m_clipAfter = { c.proj_start, first, c.file_start };

    std::shared_ptr<IKsCompClip> second = IKsCompClip::create();
    second->setSource(m_clip->getSource());
    second->setFileUrl(m_clip->getFileUrl());
    const ClipTimes secondTimes { m_time, c.duration - first, c.file_start + first };
    second->setTimes(&secondTimes);

    if (m_effect) {
        m_effect->getTimes(&m_effectBefore);
        m_effectAfter = m_effectBefore;
        // A transition starting before the split point overlaps it, so it is set to span the whole
        // second part. The rebuild then clamps and places it at that part's end.
        if (m_effectBefore.proj_start < m_time)
            m_effectAfter = { m_time, c.duration - first };
    }
    // Pairs tie a transition to the clip it ends with, so the first part loses it and the second
    // part takes it.
    m_pairsAfter[k] = { m_clip, nullptr };
    m_pairsAfter.insert(m_pairsAfter.begin() + long(k + 1), ClipEffectPair { second, m_effect });

    m_changed = true;
    // The rebuild reads durations from the clips, so the first part must be shortened inside the
    // lock before it runs; otherwise it would keep its full length.
    applyPairs(m_pairsAfter, [this] { restoreInsideLock(false); });
    IKsSelection *selection = IKsSelection::getInstance();
    selection->setCurTime(uint64_t(m_time));
    selection->setSelection(second, IKsSelection::SelObject_Clip, IKsSelection::SelUI_None);
    recordSelectionAfter();
}

// Undo writes the saved times back; proj_start is then recomputed by the rebuild. m_changed stays
// false on an early return, so undo and redo never reach here with m_clip unset.
void KsCmdVideoSeg::restoreInsideLock(bool undo)
{
    const ClipTimes &clip = undo ? m_clipBefore : m_clipAfter;
    m_clip->setTimes(&clip);
    if (m_effect)
        m_effect->setTimes(undo ? &m_effectBefore : &m_effectAfter);
}
