/*
 * Splits the first track's clip at the current edit time by pushing a split command. Before that
 * it clears a copy-or-cut record whose clip the split would cut, and it refuses times at or past
 * the last clip's end or near an existing cut.
 */
#include "KsActionVideoSeg.h"

#include "IKsActionFactory.h"
#include "IKsCommondFactory.h"
#include "IKsCompClip.h"
#include "IKsCompTrack.h"
#include "IKsNleProject.h"
#include "IKsSelection.h"
#include "KsActionGuard.h"

#include <cstdlib>

namespace {

KsActionGuard &videoSegGuard()
{
    static KsActionGuard instance(300);
    return instance;
}

// No split lands at or right next to an existing cut.
constexpr int64_t kMinDistanceFromCutUs = 5000;

} // namespace

KsActionVideoSeg::KsActionVideoSeg(QObject *parent)
    : KsActionImpl(parent)
{
    setText(tr("ID_SPLIT"));
    setShortcut(QKeySequence(QStringLiteral("Ctrl+E"), QKeySequence::PortableText));
}

void KsActionVideoSeg::onTriggered()
{
    if (!videoSegGuard().accept("KsActionVideoSeg::onTriggered"))
        return;
    sendEvent("id_click_editmenu_split");
    markEdited();
    std::shared_ptr<IKsNleProject> project = factory()->getProject();
    const int64_t t = int64_t(IKsSelection::getInstance()->getCurTime());

    const IKsActionFactory::CopyCutData &record = factory()->getCopyCutData();
    // The record is dropped only when the time falls strictly inside its clip; at either end of it
    // the clip is not cut.
    if (record.clip) {
        ClipTimes c;
        record.clip->getTimes(&c);
        if (c.proj_start < t && t < c.proj_start + c.duration)
            factory()->setCopyCutData(IKsActionFactory::CopyCutData());
    }

    std::shared_ptr<IKsCompTrack> track = project->getTrack(0);
    KsClipList clips;
    if (track)
        track->getClips(clips);
    if (clips.isEmpty())
        return;
    ClipTimes times;
    clips.last()->getTimes(&times);
    if (t >= times.proj_start + times.duration)
        return;
    // Any clip start within 5000 µs either way refuses the split: with a clip starting at
    // 10,000,000, a time of 10,004,000 returns while 9,995,000 goes on.
    for (const std::shared_ptr<IKsCompClip> &clip : qAsConst(clips)) {
        clip->getTimes(&times);
        if (std::llabs(times.proj_start - t) < kMinDistanceFromCutUs)
            return;
    }
    push(IKsCommondFactory::getInstance()->createCmdVideoSeg(project, t));
    emit actionDone();
}
