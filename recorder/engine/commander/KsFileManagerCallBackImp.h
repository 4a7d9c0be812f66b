/*
 * Declares the Qt adapter for the file manager's callback interface, registered with Qt's
 * interface machinery so the object can be cast to it; it has no signals.
 */
#pragma once

#include "IKsModuleFileManager.h"

#include <QObject>

Q_DECLARE_INTERFACE(IKsModuleFileManager::ICallBack, "IKsModuleFileManager::ICallBack")

// Recorded-file manager events; only logged.
class KsFileManagerCallBackImp : public QObject, public IKsModuleFileManager::ICallBack
{
    Q_OBJECT
    Q_INTERFACES(IKsModuleFileManager::ICallBack)
public:
    explicit KsFileManagerCallBackImp(QObject *parent = nullptr);
    ~KsFileManagerCallBackImp() override;

    void error(int type, const char *msg) override;
    void onStoped() override;
};
