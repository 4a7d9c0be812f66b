/*
 * Copy action: records the selection with mark 0 through storeSelection, and emits actionDone only
 * when that succeeds.
 */
#include "KsActionCopy.h"

KsActionCopy::KsActionCopy(QObject *parent)
    : KsActionImpl(parent)
{
    setText(tr("ID_COPY"));
    setShortcuts(QKeySequence::Copy);
}

void KsActionCopy::onTriggered()
{
    if (!storeSelection("KsActionCopy::onTriggered", 0, "id_click_editmenu_copy"))
        return;
    emit actionDone();
}
