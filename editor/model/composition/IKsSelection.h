#pragma once

#include <QMetaType>

#include <cstdint>
#include <memory>

class IKsSerializeItem;
class QObject;

// The editor's one record of what is selected and of the edit cursor's time (µs). Used on the
// GUI thread only; every setter stores first and emits afterwards.
class IKsSelection
{
public:
    enum SelObjectType : int32_t { SelObject_None = 0, SelObject_Clip = 1, SelObject_Effect = 2 };
    // 0 to 3 belong to the editor shell's views; 4 is the cleared state.
    enum SelUIType : int32_t { SelUI_Edit = 0, SelUI_Timeline = 1, SelUI_Preview = 2, SelUI_Material = 3, SelUI_None = 4 };

    static IKsSelection *getInstance();

    virtual ~IKsSelection() = default;
    virtual QObject *getObject() = 0;
    virtual void clear() = 0;
    virtual void setCurTimeSilently(uint64_t time) = 0;
    virtual void setCurTime(uint64_t time) = 0;
    virtual uint64_t getCurTime() const = 0;
    virtual void getSelection(std::shared_ptr<IKsSerializeItem> *item, SelObjectType *objType, SelUIType *uiType) const = 0;
    virtual void setSelObject(std::shared_ptr<IKsSerializeItem> item, SelObjectType objType) = 0;
    virtual void setSelection(std::shared_ptr<IKsSerializeItem> item, SelObjectType objType, SelUIType uiType) = 0;
};

Q_DECLARE_METATYPE(IKsSelection::SelObjectType)
Q_DECLARE_METATYPE(IKsSelection::SelUIType)
Q_DECLARE_METATYPE(std::shared_ptr<IKsSerializeItem>)
