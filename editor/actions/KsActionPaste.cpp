/*
 * Pastes the clip record kept by the action factory at the current edit time. A copied clip (mark
 * 0) is added again from its source by a video-add command. A cut clip (mark 1) is moved to the
 * cursor by a position command. Each pushed command is followed by markEdited. After a cut is
 * pasted its mark goes back to 0, so a second paste adds a copy instead of moving the clip again.
 */
#include "KsActionPaste.h"

#include "IKsActionFactory.h"
#include "IKsCommondFactory.h"
#include "IKsCompClip.h"
#include "IKsCompTrack.h"
#include "IKsMediafeed.h"
#include "IKsNleProject.h"
#include "IKsSelection.h"
#include "KsActionGuard.h"

namespace {

// One guard shared by every paste action, built on first use; when accept refuses, the trigger
// returns before any event or actionDone.
KsActionGuard &pasteGuard()
{
    static KsActionGuard instance(200);
    return instance;
}

bool onTrackZero(IKsNleProject *project, const std::shared_ptr<IKsCompClip> &clip)
{
    std::shared_ptr<IKsCompTrack> track = project->getTrack(0);
    if (!track)
        return false;
    KsClipList clips;
    track->getClips(clips);
    return clips.contains(clip);
}

} // namespace

KsActionPaste::KsActionPaste(QObject *parent)
    : KsActionImpl(parent)
{
    setText(tr("ID_PASTE"));
    setShortcuts(QKeySequence::Paste);
}

void KsActionPaste::onTriggered()
{
    if (!pasteGuard().accept("KsActionPaste::onTriggered"))
        return;
    sendEvent("id_click_editmenu_past");
    std::shared_ptr<IKsNleProject> project = factory()->getProject();
    const int64_t t = int64_t(IKsSelection::getInstance()->getCurTime());
    IKsActionFactory::CopyCutData record = factory()->getCopyCutData();
    IKsCommondFactory *commands = IKsCommondFactory::getInstance();
    // A record of a copied transition holds no clip: there is nothing to paste.
    if (record.mark == 0 && record.clip) {
        // A source of any other kind than a media feed becomes null in this cast.
        auto media = std::dynamic_pointer_cast<IKsMediafeed>(record.clip->getSource());
        push(commands->createCmdVideoAdd(project, media, t, record.clip, IKsSelection::SelUI_None));
        markEdited();
    } else if (record.mark == 1 && record.clip) {
        int64_t start = 0, duration = 0;
        // Example: a cut clip starting at 5000 with the cursor at 5000 is not moved, yet its mark
        // below still drops to 0.
        record.clip->getProjRange(&start, &duration);
        // Only the very clip that was cut moves: after its add was undone another clip may
        // lie at its old start.
        if (start != t && onTrackZero(project.get(), record.clip)) {
            push(commands->createCmdVideoPos(project, start, t, IKsSelection::SelUI_None));
            markEdited();
        }
        record.mark = 0;
        factory()->setCopyCutData(record);
    }
    emit actionDone();
}
