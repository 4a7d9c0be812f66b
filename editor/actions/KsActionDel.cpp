/*
 * Delete action: reads the current selection. For a clip or an effect, it pushes a delete command
 * keyed by that object's project start time and marks the project edited. A copy/cut record that
 * points at the deleted item is dropped first, so a later paste cannot reach it. Any other
 * selected type, or an item that fails its cast, still sends the event and emits actionDone
 * without deleting anything.
 */
#include "KsActionDel.h"

#include "IKsActionFactory.h"
#include "IKsCommondFactory.h"
#include "IKsCompClip.h"
#include "IKsCompEffect.h"
#include "IKsSelection.h"

#include <QDebug>

KsActionDel::KsActionDel(QObject *parent)
    : KsActionImpl(parent)
{
    setText(tr("ID_DELETE"));
    setShortcuts(QKeySequence::Delete);
}

void KsActionDel::onTriggered()
{
    std::shared_ptr<IKsSerializeItem> item;
    IKsSelection::SelObjectType objType = IKsSelection::SelObject_None;
    IKsSelection::getInstance()->getSelection(&item, &objType, nullptr);
    qDebug() << "KsActionDel::onTriggered"
             << "select type:" << objType;
    if (objType == IKsSelection::SelObject_None || !item)
        return;
    sendEvent("id_click_editmenu_del");

    const IKsActionFactory::CopyCutData &record = factory()->getCopyCutData();
    // The record is dropped only when it holds this very object; the two are compared as
    // IKsSerializeItem pointers.
    if (record.clip && std::static_pointer_cast<IKsSerializeItem>(record.clip) == item)
        factory()->setCopyCutData(IKsActionFactory::CopyCutData());

    IKsCommondFactory *commands = IKsCommondFactory::getInstance();
    if (objType == IKsSelection::SelObject_Clip) {
        if (auto clip = std::dynamic_pointer_cast<IKsCompClip>(item)) {
            int64_t start = 0, duration = 0;
            clip->getProjRange(&start, &duration);
            // The command takes the clip's start on the project timeline, not the clip itself.
            push(commands->createCmdVideoDel(factory()->getProject(), start));
            emit sigDelClipStart(uint64_t(start));
            markEdited();
        }
    } else if (objType == IKsSelection::SelObject_Effect) {
        if (auto effect = std::dynamic_pointer_cast<IKsCompEffect>(item)) {
            EffectTimes times;
            effect->getTimes(&times);
            // Effects are addressed the same way, by their project start time.
            push(commands->createCmdEffectDel(factory()->getProject(), times.proj_start));
            markEdited();
        }
    }
    emit actionDone();
}
