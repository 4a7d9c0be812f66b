/*
 * Moves the clip under a source time on the first track to a target time by pushing a move
 * command. A move that would leave the clip in place is dropped; setInfo supplies both times
 * before a trigger.
 */
#include "KsActionVideoPos.h"

#include "IKsActionFactory.h"
#include "IKsCommondFactory.h"
#include "IKsCompClip.h"
#include "IKsCompTrack.h"
#include "IKsNleProject.h"
#include "IKsSelection.h"
#include "KsActionGuard.h"

namespace {

KsActionGuard &videoPosGuard()
{
    static KsActionGuard instance(200);
    return instance;
}

// Past the last clip a move needs a target this far out (2^32 - 1 µs).
constexpr int64_t kLastClipUpperBound = 4294967295LL;

} // namespace

KsActionVideoPos::KsActionVideoPos(QObject *parent)
    : KsActionImpl(parent)
{ }

void KsActionVideoPos::setInfo(int64_t timesrc, int64_t timetgt)
{
    m_timesrc = timesrc;
    m_timetgt = timetgt;
}

void KsActionVideoPos::onTriggered()
{
    if (!videoPosGuard().accept("KsActionVideoPos::onTriggered"))
        return;
    std::shared_ptr<IKsNleProject> project = factory()->getProject();
    std::shared_ptr<IKsCompTrack> track = project->getTrack(0);
    KsClipList clips;
    if (track)
        track->getClips(clips);
    int found = -1;
    ClipTimes times;
    for (int i = 0; i < clips.size(); ++i) {
        clips.at(i)->getTimes(&times);
        if (times.proj_start + times.duration > m_timesrc) {
            found = i;
            break;
        }
    }
    // No clip holds timesrc: the user picked nothing that could move.
    if (found < 0 || m_timesrc < times.proj_start)
        return;

    // The no-move window runs from half the previous clip before this clip's start to half the
    // next clip past the next clip's start. Times are in µs, shown here in seconds. With clips at
    // 0–10, 10–14 and 14–20 and timesrc 11, the second clip is found: lower is 10 − 5 = 5 and
    // upper is 14 + 3 = 17. A target of 12 returns, one of 18 moves.
    int64_t lower = 0;
    if (found > 0) {
        ClipTimes previous;
        clips.at(found - 1)->getTimes(&previous);
        lower = int64_t(double(times.proj_start) - double(previous.duration) / 2);
    }
    int64_t upper = kLastClipUpperBound;
    if (found + 1 < clips.size()) {
        ClipTimes next;
        clips.at(found + 1)->getTimes(&next);
        upper = int64_t(double(next.proj_start) + double(next.duration) / 2);
    }
    if (lower < m_timetgt && m_timetgt < upper)
        return; // the clip would stay where it is

    markEdited();
    push(IKsCommondFactory::getInstance()->createCmdVideoPos(project, m_timesrc, m_timetgt, IKsSelection::SelUI_None));
    emit actionDone();
}
