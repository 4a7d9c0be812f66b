/*
 * Moves one clip of track 0 to the slot of another, both found by time, then selects the moved
 * clip with the cursor at its new start. The list of pairs is reordered, and applyPairs lays the
 * clips out again back to back. The moved clip keeps its transition because it travels as a pair.
 */
#include "KsCmdVideoPos.h"

#include "IKsCompClip.h"
#include "IKsNleProject.h"

#include <QDebug>

KsCmdVideoPos::KsCmdVideoPos(std::shared_ptr<IKsNleProject> project, int64_t timesrc, int64_t timetgt, int uiType)
    : m_uiType(uiType)
    , m_timesrc(timesrc)
    , m_timetgt(timetgt)
{
    m_project = std::move(project);
}

void KsCmdVideoPos::execute()
{
    qDebug() << "KsCmdVideoPos::execute";
    KsCommandImpl::execute();
    snapshotTrack();
    int source = -1;
    // A target time that falls in no clip leaves target at the last index, so the clip goes to the
    // end. A clip holding both times counts only as the source because of the else.
    int target = int(m_pairsAfter.size()) - 1;
    for (size_t i = 0; i < m_pairsAfter.size(); ++i) {
        ClipTimes times;
        m_pairsAfter[i].clip->getTimes(&times);
        const int64_t end = times.proj_start + times.duration;
        if (times.proj_start <= m_timesrc && m_timesrc < end)
            source = int(i);
        else if (times.proj_start <= m_timetgt && m_timetgt < end)
            target = int(i);
    }
    if (source < 0) {
        // No clip holds timesrc: nothing the user picked can be moved.
        recordSelectionAfter();
        return;
    }
    // The pair is copied before the erase. target still indexes the list as it was before removal.
    // With A B C D, moving A to C gives B C A D, and moving D to B gives A D B C.
    const ClipEffectPair moved = m_pairsAfter[size_t(source)];
    m_pairsAfter.erase(m_pairsAfter.begin() + source);
    if (size_t(target) < m_pairsAfter.size())
        m_pairsAfter.insert(m_pairsAfter.begin() + target, moved);
    else
        m_pairsAfter.push_back(moved);
    m_changed = true;
    applyPairs(m_pairsAfter);

    // Read after applyPairs to get the start the rebuild gave the moved clip.
    ClipTimes times;
    moved.clip->getTimes(&times);
    IKsSelection *selection = IKsSelection::getInstance();
    selection->setCurTime(uint64_t(times.proj_start));
    selection->setSelection(moved.clip, IKsSelection::SelObject_Clip, IKsSelection::SelUIType(m_uiType));
    recordSelectionAfter();
}
