/*
 * Declares the scenario manager interface that ApplicationConfig forwards commands to, registered
 * with Q_DECLARE_INTERFACE so that qobject_cast can find it on an object.
 */
#pragma once

#include <QJsonObject>
#include <QObject>

class IKsNetWorkManager;

// The updater's scenario manager: receives the commands and owns the update window.
class IKsScenarioManager
{
public:
    virtual QObject *getObject() = 0;
    virtual void init(void *unused) = 0;
    virtual void setParam(const QJsonObject &command) = 0;
    virtual void dispatchParam(const QJsonObject &command) = 0;
    virtual void dispatchCommand(const QJsonObject &command) = 0;
    virtual void setApplication(IKsNetWorkManager *networkManager) = 0;
    virtual void startToQuit() = 0;

protected:
    // Protected and non-virtual, so a manager cannot be deleted through this interface pointer.
    ~IKsScenarioManager() = default;
};

#define IKsScenarioManager_iid "com.zum.norv.IKsScenarioManager/1.0"
Q_DECLARE_INTERFACE(IKsScenarioManager, IKsScenarioManager_iid)
