#pragma once

#include <QJsonObject>
#include <QObject>

// What a version check can refuse before sending anything.
enum ErrorInfo {
    ErrorInfoNoHost = 0, // the request named no host
};

// The software-version check as the update pages see it. No virtual destructor: the check is a
// Qt child of the network manager.
class IKsSoftWareUpdate
{
public:
    virtual QObject *getObject() = 0;
    // info: "host", "productmodel", "buildversion" (text members).
    virtual void sltCheckSoftwareVersion(QJsonObject info) = 0;
};

Q_DECLARE_INTERFACE(IKsSoftWareUpdate, "IKsSoftWareUpdate")
