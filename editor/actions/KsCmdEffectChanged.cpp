/*
 * Places a transition at the end of a clip. execute finds the first clip ending at or after the
 * start time. It then either retimes the transition already paired with that clip, or creates one
 * and hands the rebuilt transition list to the project. m_found and m_created decide undo and
 * redo: nothing when no clip was found, the base command's handling for a created transition, and
 * retime with the values kept by execute otherwise.
 */
#include "KsCmdEffectChanged.h"

#include "IKsCompClip.h"
#include "IKsNleProject.h"

#include <QDebug>

KsCmdEffectChanged::KsCmdEffectChanged(
    std::shared_ptr<IKsNleProject> project, int64_t start, int64_t duration, IKsCompEffect::EffType_t type)
    : m_start(start)
    , m_duration(duration)
    , m_type(type)
{
    m_project = std::move(project);
}

void KsCmdEffectChanged::execute()
{
    qDebug() << "KsCmdEffectChanged::execute";
    KsCommandImpl::execute();
    snapshotTrack();
    size_t i = 0;
    ClipTimes clip;
    for (; i < m_pairsAfter.size(); ++i) {
        m_pairsAfter[i].clip->getTimes(&clip);
        if (m_start <= clip.proj_start + clip.duration)
            break;
    }
    // Past every clip's end nothing is changed and m_found stays false.
    if (i == m_pairsAfter.size()) {
        recordSelectionAfter();
        return;
    }
    m_found = true;
    // The transition never outlasts its clip and sits flush with its end. A clip at 4 s lasting 3
    // s with 1 s asked gets 6–7 s; with 5 s asked, the duration drops to 3 s and the transition
    // spans 4–7 s. Redo uses the clamped value.
    if (m_duration > clip.duration)
        m_duration = clip.duration;
    const EffectTimes times { clip.proj_start + clip.duration - m_duration, m_duration };

    if (std::shared_ptr<IKsCompEffect> existing = m_pairsAfter[i].effect) {
        m_created = false;
        m_effect = existing;
        EffectTimes previous;
        existing->getTimes(&previous);
        m_prevDuration = previous.duration;
        m_prevType = existing->getEffType();
        // The project lock is held while both setters run.
        KsProjectLock lock(m_project.get());
        existing->setEffType(m_type);
        existing->setTimes(&times);
    } else {
        m_created = true;
        m_effect = IKsCompEffect::create();
        m_effect->setProject(m_project.get());
        m_effect->setEffType(m_type);
        m_effect->setTimes(&times);
        m_pairsAfter[i].effect = m_effect;
        // The clips keep their places: only the transition list is handed back.
        ClipList clips;
        EffectList effects;
        KsProjectLock lock(m_project.get());
        rebuildFromPairs(m_pairsAfter, &clips, &effects);
        m_project->setEffectsNoLock(effects);
    }
    m_changed = true;
    EffectTimes placed;
    m_effect->getTimes(&placed);
    IKsSelection *selection = IKsSelection::getInstance();
    selection->setCurTime(uint64_t(placed.proj_start));
    selection->setSelection(m_effect, IKsSelection::SelObject_Effect, IKsSelection::SelUI_None);
    recordSelectionAfter();
}

void KsCmdEffectChanged::undo()
{
    if (!m_found)
        return;
    if (m_created) {
        KsCommandImpl::undo();
        return;
    }
    qDebug() << "KsCmdEffectChanged::undo";
    retime(m_prevType, m_prevDuration);
}

void KsCmdEffectChanged::redo()
{
    if (!m_found)
        return;
    if (m_created) {
        KsCommandImpl::redo();
        return;
    }
    qDebug() << "KsCmdEffectChanged::redo";
    retime(m_type, m_duration);
}

void KsCmdEffectChanged::retime(IKsCompEffect::EffType_t type, int64_t duration)
{
    // The end stays where it is: a transition belongs to the clip at whose end it ends, and
    // the next clip command pairs by that end exactly.
    KsProjectLock lock(m_project.get());
    EffectTimes times;
    m_effect->getTimes(&times);
    const int64_t end = times.proj_start + times.duration;
    const EffectTimes changed { end - duration, duration };
    m_effect->setEffType(type);
    m_effect->setTimes(&changed);
}
