#pragma once

#include "IKsCloudbase.h"

#include <QObject>
#include <QString>

// The HTTP-by-curl plug-in's interface. Every request runs on the caller's thread and its
// answer (sglHttpRequestFinish or sglHttpRequestError) has been emitted through the receiver
// when the call returns. The receiver must declare the relayed signals with these signatures:
// sglHttpRequestFinish(QString,QJsonObject,QString), sglHttpAuthenticateError(),
// sglHttpRequestError(QString,int,QString), sglHttpConnectError(), sglhttptimeout(),
// sglHttpRequestErrorWithInfo(QStringMap,QString,int,QString),
// sglHttpConnectErrorWithInfo(QStringMap,QString),
// sglHttpAuthenticateErrorWithInfo(QStringMap,QString,int,QString),
// sglhttptimeoutWithInfo(QStringMap,QString).
class IKsCurlgateManager
{
public:
    virtual QObject *getObject() = 0;
    // "ID_KsCurlgate" (type 0 requests) or "ID_KsCloudRestByCurl" (type 1): creates that client
    // once, as a child of receiver, and relays its signals to receiver.
    virtual void initCurlgate(const QString &id, QObject *receiver) = 0;
    virtual void postByCurl(
        const QStringMap &params, const QString &api, const QString &host, InterfaceType type, QObject *receiver)
        = 0;
    virtual void getByCurl(
        const QStringMap &params, const QString &api, const QString &host, InterfaceType type, QObject *receiver)
        = 0;

protected:
    // Never deleted through the interface: the plug-in loader owns the instance.
    ~IKsCurlgateManager() = default;
};

#define IKsCurlgateManager_iid "com.zum.tessel.IKsCurlgateManager/1.0"
Q_DECLARE_INTERFACE(IKsCurlgateManager, IKsCurlgateManager_iid)
