/*
 * Transition action: setInfo stores a start, a duration and a type, and each trigger applies them
 * to track 0 by pushing an effect-changed command. Triggers that come within 200 ms of the last
 * accepted one are dropped through one guard shared by every instance. A start at or past the end
 * of the last clip is moved into the middle of that clip. A start of 0 on a single-clip track does
 * nothing. A copy/cut record whose clip spans the start is cleared before the command is pushed.
 */
#include "KsActionEffectChanged.h"

#include "IKsActionFactory.h"
#include "IKsCommondFactory.h"
#include "IKsCompClip.h"
#include "IKsCompTrack.h"
#include "IKsNleProject.h"
#include "KsActionGuard.h"

namespace {

KsActionGuard &effectChangedGuard()
{
    // One guard for all instances, made on first call, with a limit of 200 ms between accepted
    // triggers.
    static KsActionGuard instance(200);
    return instance;
}

const char *eventFor(IKsCompEffect::EffType_t type)
{
    switch (type) {
    case IKsCompEffect::EffType_Alpha:
        return "id_addeffect_jydh";
    case IKsCompEffect::EffType_RightToLeft:
        return "id_addeffect_l2r";
    case IKsCompEffect::EffType_LeftToRight:
        return "id_addeffect_r2l";
    }
    // Any other type sends no usage event.
    return nullptr;
}

} // namespace

KsActionEffectChanged::KsActionEffectChanged(QObject *parent)
    : KsActionImpl(parent)
{ }

void KsActionEffectChanged::setInfo(int64_t start, int64_t duration, IKsCompEffect::EffType_t type)
{
    m_start = start;
    m_duration = duration;
    m_type = type;
}

void KsActionEffectChanged::onTriggered()
{
    if (!effectChangedGuard().accept("KsActionEffectChanged::onTriggered"))
        return;
    std::shared_ptr<IKsNleProject> project = factory()->getProject();
    // Only track 0 is considered. With no track, or no clips on it, nothing happens and no
    // actionDone is emitted.
    std::shared_ptr<IKsCompTrack> track = project->getTrack(0);
    KsClipList clips;
    if (track)
        track->getClips(clips);
    if (clips.isEmpty())
        return;
    ClipTimes last;
    clips.last()->getTimes(&last);
    const int64_t end = last.proj_start + last.duration;
    // Example: the last clip starts at 1000 and lasts 400, so it ends at 1400; a start of 1500
    // becomes 1000 + 200 = 1200. The adjusted value stays in m_start for later triggers.
    if (m_start >= end)
        m_start = last.proj_start + last.duration / 2;
    else if (clips.size() == 1 && m_start == 0)
        return;
    if (const char *event = eventFor(m_type))
        sendEvent(event);

    const IKsActionFactory::CopyCutData &record = factory()->getCopyCutData();
    if (record.clip) {
        ClipTimes c;
        record.clip->getTimes(&c);
        const int64_t clipEnd = c.proj_start + c.duration;
        // The record is cleared when the start lies strictly inside the stored clip or exactly at
        // its end. A start equal to the clip's own start keeps it.
        if ((c.proj_start < m_start && m_start < clipEnd) || m_start == clipEnd)
            factory()->setCopyCutData(IKsActionFactory::CopyCutData());
    }
    markEdited();
    push(IKsCommondFactory::getInstance()->createCmdEffectChanged(project, m_start, m_duration, m_type));
    emit actionDone();
}
