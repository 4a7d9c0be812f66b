#include "KsSelection.h"

#include <QCoreApplication>
#include <QThread>

IKsSelection *IKsSelection::getInstance()
{
    // A function-local static is initialised once even when two threads ask at once; the
    // selection lives to the end of the process on purpose.
    static KsSelection *const instance = [] {
        auto *selection = new KsSelection;
        // Its signals belong to the GUI thread whoever asks first.
        if (QCoreApplication *app = QCoreApplication::instance())
            selection->moveToThread(app->thread());
        return selection;
    }();
    return instance;
}

KsSelection::KsSelection()
{
    qRegisterMetaType<IKsSelection::SelObjectType>("IKsSelection::SelObjectType");
    qRegisterMetaType<IKsSelection::SelUIType>("IKsSelection::SelUIType");
    qRegisterMetaType<std::shared_ptr<IKsSerializeItem>>("std::shared_ptr<IKsSerializeItem>");
    qRegisterMetaType<uint64_t>("uint64_t");
}

void KsSelection::clear()
{
    m_item.reset();
    m_objType = SelObject_None;
    m_uiType = SelUI_None;
    m_curTime = 0;
}

void KsSelection::setCurTime(uint64_t time)
{
    m_curTime = time;
    emit sgnlCurTimeChanged(time);
}

void KsSelection::getSelection(std::shared_ptr<IKsSerializeItem> *item, SelObjectType *objType,
                               SelUIType *uiType) const
{
    if (item)
        *item = m_item;
    if (objType)
        *objType = m_objType;
    if (uiType)
        *uiType = m_uiType;
}

void KsSelection::setSelObject(std::shared_ptr<IKsSerializeItem> item, SelObjectType objType)
{
    m_item = std::move(item);
    m_objType = objType;
    emit sgnlSelObjChanged(objType);
}

void KsSelection::setSelection(std::shared_ptr<IKsSerializeItem> item, SelObjectType objType, SelUIType uiType)
{
    m_item = std::move(item);
    m_objType = objType;
    m_uiType = uiType;
    emit sgnlSelectionChanged(m_item, objType, uiType);
}
