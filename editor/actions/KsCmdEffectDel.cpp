/*
 * Removes the first transition starting exactly at the given time. execute keeps the project's
 * list before and after the removal, and undo and redo write back one or the other with the
 * matching selection.
 */
#include "KsCmdEffectDel.h"

#include "IKsCompEffect.h"
#include "IKsNleProject.h"

#include <QDebug>

KsCmdEffectDel::KsCmdEffectDel(std::shared_ptr<IKsNleProject> project, int64_t start)
    : m_start(start)
{
    m_project = std::move(project);
}

void KsCmdEffectDel::execute()
{
    KsCommandImpl::execute();
    const int got = m_project->getEffects(m_before);
    qDebug() << "KsCmdEffectDel::execute"
             << "get ret: " << got << "effect size: " << m_before.size();
    m_after = m_before;
    // Start times must match exactly; with no match m_after equals m_before and the unchanged list
    // is still written.
    for (int i = 0; i < m_after.size(); ++i) {
        EffectTimes times;
        m_after.at(i)->getTimes(&times);
        if (times.proj_start == m_start) {
            m_after.removeAt(i);
            break;
        }
    }
    setEffects(m_after, "KsCmdEffectDel::execute");
    IKsSelection::getInstance()->setSelection(nullptr, IKsSelection::SelObject_Effect, IKsSelection::SelUI_Edit);
    recordSelectionAfter();
}

void KsCmdEffectDel::undo()
{
    setEffects(m_before, "KsCmdEffectDel::undo");
    applySelection(m_selBefore);
}

void KsCmdEffectDel::redo()
{
    setEffects(m_after, "KsCmdEffectDel::redo");
    applySelection(m_selAfter);
}

void KsCmdEffectDel::setEffects(const EffectList &effects, const char *where)
{
    const int set = m_project->setEffects(effects);
    qDebug() << where << "set ret: " << set << "effect size: " << m_after.size();
}
