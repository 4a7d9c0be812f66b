/*
 * Holds the editor's one current selection (an item, its object type, its UI type) and the current
 * play time. Setters store the new values and then emit the matching signal; setCurTimeSilently
 * changes the time without any signal.
 */
#pragma once

#include "IKsSelection.h"

#include <QObject>

class KsSelection : public QObject, public IKsSelection
{
    Q_OBJECT
public:
    KsSelection();

    virtual SelObjectType objectType() const { return m_objType; }

    QObject *getObject() override { return this; }
    void clear() override;
    /* Updates the time without emitting sgnlCurTimeChanged, so listeners are not notified. */
    void setCurTimeSilently(uint64_t time) override { m_curTime = time; }
    void setCurTime(uint64_t time) override;
    uint64_t getCurTime() const override { return m_curTime; }
    void getSelection(std::shared_ptr<IKsSerializeItem> *item, SelObjectType *objType, SelUIType *uiType) const override;
    /* Leaves the UI type as it was and emits only sgnlSelObjChanged. */
    void setSelObject(std::shared_ptr<IKsSerializeItem> item, SelObjectType objType) override;
    void setSelection(std::shared_ptr<IKsSerializeItem> item, SelObjectType objType, SelUIType uiType) override;

signals:
    void sgnlSelectionChanged(std::shared_ptr<IKsSerializeItem> item, IKsSelection::SelObjectType objType,
                              IKsSelection::SelUIType uiType);
    void sgnlSelObjChanged(IKsSelection::SelObjectType objType);
    void sgnlCurTimeChanged(uint64_t time);

private:
    std::shared_ptr<IKsSerializeItem> m_item;
    SelObjectType m_objType = SelObject_None;
    /* Starts as SelUI_Edit, but clear() resets it to SelUI_None. */
    SelUIType m_uiType = SelUI_Edit;
    uint64_t m_curTime = 0;
};
