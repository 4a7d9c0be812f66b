#include "KsActionUndo.h"

#include "KsCommandLocal.h"
#include "KsCommandMngr.h"

KsActionUndo::KsActionUndo(QObject *parent)
    : KsActionImpl(parent)
{
    setText(tr("ID_UNDO"));
    setShortcuts(QKeySequence::Undo);
}

void KsActionUndo::onTriggered()
{
    sendEvent("id_click_editmenu_undo");
    auto *manager = static_cast<KsCommandMngr *>(IKsCommandMngr::getInstance());
    const int before = manager->local()->undoCount();
    manager->undo();
    // An undo changes the project as much as an edit does: without the mark, New, Open and
    // the exit check would drop it unasked.
    if (manager->local()->undoCount() != before)
        markEdited();
    emit actionDone();
}
