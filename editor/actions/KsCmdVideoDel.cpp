/*
 * Deletes the first clip of track 0 whose end lies after m_time, with its paired transition. The
 * remaining clips close up through applyPairs. The cursor is kept inside the shorter project, and
 * the clip selection is cleared.
 */
#include "KsCmdVideoDel.h"

#include "IKsCompClip.h"
#include "IKsNleProject.h"

#include <QDebug>

KsCmdVideoDel::KsCmdVideoDel(std::shared_ptr<IKsNleProject> project, int64_t time)
    : m_time(time)
{
    m_project = std::move(project);
}

void KsCmdVideoDel::execute()
{
    qDebug() << "KsCmdVideoDel::execute";
    KsCommandImpl::execute();
    snapshotTrack();
    auto found = m_pairsAfter.end();
    for (auto it = m_pairsAfter.begin(); it != m_pairsAfter.end(); ++it) {
        ClipTimes times;
        it->clip->getTimes(&times);
        if (m_time < times.proj_start + times.duration) {
            found = it;
            break;
        }
    }
    if (found == m_pairsAfter.end()) {
        // At or after the track's end there is no clip to delete.
        recordSelectionAfter();
        return;
    }
    // Erasing the pair drops clip and transition together. The rebuild then moves every later clip
    // back by the removed duration.
    m_pairsAfter.erase(found);
    m_changed = true;
    applyPairs(m_pairsAfter);

    IKsSelection *selection = IKsSelection::getInstance();
    // Read after applyPairs, so it is the shortened length; a cursor at 9000 on a project now 7000
    // long moves to 7000.
    const int64_t duration = m_project->getDuration();
    if (selection->getCurTime() > uint64_t(duration))
        selection->setCurTime(uint64_t(duration));
    selection->setSelection(nullptr, IKsSelection::SelObject_Clip, IKsSelection::SelUI_Edit);
    recordSelectionAfter();
}
