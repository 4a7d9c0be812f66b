#pragma once

#include "IKsModulePoolMgr.h"

#include <QObject>

Q_DECLARE_INTERFACE(IKsModulePoolMgr::ICallBack, "IKsModulePoolMgr::ICallBack")

// The pool reports nothing; the adapter exists so the pool's listener has an owner.
class KsPollManagerCallBackImp : public QObject, public IKsModulePoolMgr::ICallBack
{
    Q_OBJECT
    Q_INTERFACES(IKsModulePoolMgr::ICallBack)
public:
    explicit KsPollManagerCallBackImp(QObject *parent = nullptr);
    ~KsPollManagerCallBackImp() override;
};
