/*
 * Cut action: stores the selection with mark 1, then sets the same item again as a clip selection
 * with no UI kind, and emits actionDone. When storeSelection refuses, it does nothing.
 */
#include "KsActionCut.h"

#include "IKsSelection.h"

KsActionCut::KsActionCut(QObject *parent)
    : KsActionImpl(parent)
{
    setText(tr("ID_CUT"));
    setShortcuts(QKeySequence::Cut);
}

void KsActionCut::onTriggered()
{
    if (!storeSelection("KsActionCut::onTriggered", 1, "id_click_editmenu_cut"))
        return;
    // The clip stays on the track: a later paste moves it.
    IKsSelection *selection = IKsSelection::getInstance();
    std::shared_ptr<IKsSerializeItem> item;
    // Only the item is needed here, so the type and UI outputs are passed as nullptr.
    selection->getSelection(&item, nullptr, nullptr);
    selection->setSelection(item, IKsSelection::SelObject_Clip, IKsSelection::SelUI_None);
    emit actionDone();
}
