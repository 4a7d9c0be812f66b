#include "KsActionRedo.h"

#include "KsCommandLocal.h"
#include "KsCommandMngr.h"

KsActionRedo::KsActionRedo(QObject *parent)
    : KsActionImpl(parent)
{
    setText(tr("ID_REDO"));
    setShortcuts(QKeySequence::Redo);
}

void KsActionRedo::onTriggered()
{
    sendEvent("id_click_editmenu_redo");
    auto *manager = static_cast<KsCommandMngr *>(IKsCommandMngr::getInstance());
    const int before = manager->local()->redoCount();
    manager->redo();
    // A redo changes the project as much as an edit does: without the mark, New, Open and
    // the exit check would drop it unasked.
    if (manager->local()->redoCount() != before)
        markEdited();
    emit actionDone();
}
