#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>

// Usage events: queued and sent in batches as action-statistic requests. Slot numbers in the
// comments.
class IKsUserActionManager
{
public:
    virtual QObject *getObject() = 0; // 0
    virtual void init(QString appKey, QString appName, QString version) = 0; // 1
    virtual void reserved2() = 0; // 2
    // Events per request; below 1 counts as 1.
    virtual void setUploadSize(int size) = 0; // 3
    virtual void reserved4() = 0; // 4
    virtual void reserved5() = 0; // 5
    virtual void addUserAction(QString action, QJsonObject info) = 0; // 6
};

Q_DECLARE_INTERFACE(IKsUserActionManager, "com.zum.tessel.IKsUserActionManager/1.0")
