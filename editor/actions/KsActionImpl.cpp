/*
 * Base for the editor's actions: it routes QAction::triggered to the virtual onTriggered. It also
 * gives subclasses helpers to reach the factory singleton, queue a usage event, mark the project
 * edited, push an undoable command, and store the current selection as the copy/cut record.
 */
#include "KsActionImpl.h"

#include "IKsActionFactory.h"
#include "IKsClound.h"
#include "IKsCommandMngr.h"
#include "IKsCompClip.h"
#include "IKsSelection.h"

#include <QDebug>

#include <QJsonObject>

KsActionImpl::KsActionImpl(QObject *parent)
    : QAction(parent)
{
    // Subclasses override only onTriggered; this one connection serves all of them.
    connect(this, &QAction::triggered, this, &KsActionImpl::onTriggered);
}

IKsActionFactory *KsActionImpl::factory()
{
    return IKsActionFactory::getInstance();
}

void KsActionImpl::sendEvent(const char *event)
{
    IKsClound::getInstance()->addUserActionByQueue(QString::fromLatin1(event), QJsonObject());
}

void KsActionImpl::markEdited()
{
    // The status is copied, edited is set, and the copy is handed back, so setProjectStatus emits
    // the edit signal only on the change from false to true.
    IKsActionFactory::ProjectStatus status = factory()->getProjectStatus();
    status.edited = true;
    factory()->setProjectStatus(status);
}

void KsActionImpl::push(IKsCommand *command)
{
    IKsCommandMngr::getInstance()->push(command);
}

bool KsActionImpl::storeSelection(const char *triggerName, int mark, const char *event)
{
    std::shared_ptr<IKsSerializeItem> item;
    IKsSelection::SelObjectType objType = IKsSelection::SelObject_None;
    IKsSelection::SelUIType uiType = IKsSelection::SelUI_None;
    IKsSelection::getInstance()->getSelection(&item, &objType, &uiType);
    qDebug() << triggerName << "select type:" << objType;
    // A non-clip selection is stored with an empty clip. A clip without a source is refused, which
    // leaves the old record in place and sends no event.
    if (objType == IKsSelection::SelObject_None)
        return false;
    IKsActionFactory::CopyCutData record;
    record.mark = mark;
    if (objType == IKsSelection::SelObject_Clip) {
        record.clip = std::dynamic_pointer_cast<IKsCompClip>(item);
        if (!record.clip || !record.clip->getSource())
            return false;
    }
    sendEvent(event);
    factory()->setCopyCutData(record);
    return true;
}
