#pragma once

#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QString>

// The name under which every parameter map of the cloud requests travels (also in signal
// signatures, so spell it this way when connecting by name).
typedef QMap<QString, QString> QStringMap;

// Selects the client family of a request.
enum InterfaceType {
    InterfaceCommon = 0,
    InterfaceActionStatistic = 1,
    InterfaceOyla = 2,
    InterfacePhpInside = 3,
};

// The client classes the request facade can create.
enum apiClassName {
    ApiActionStatistic = 0,
    ApiCommon = 1,
    ApiOyla = 2,
    ApiCurlgate = 3,
    ApiCloudRestByCurl = 4,
    ApiCommonSync = 5,
    ApiPhpInside = 6,
    ApiAiCloud = 7,
    ApiWithFile = 8,
};

// The cloud request plug-in's interface. Answers and errors arrive as signals of getObject():
// sglHttpRequestFinish(QString,QJsonObject,QString), sglHttpAuthenticateError(),
// sglHttpRequestError(QString,int,QString), sglHttpConnectError(), sglhttptimeout() and the
// forms ending in "WithInfo" that carry the caller's parameters first.
class IKsCloudbase
{
public:
    virtual QObject *getObject() = 0;
    // "timeout" (positive milliseconds) and "asynchronous" (bool); absent keys change nothing.
    virtual void setParams(const QJsonObject &params) = 0;
    virtual void post(const QStringMap &params, const QString &api, const QString &host, InterfaceType type) = 0;
    virtual void get(const QStringMap &params, const QString &api, const QString &host, InterfaceType type) = 0;
    virtual void del(const QStringMap &params, const QString &api, const QString &host, InterfaceType type) = 0;
    virtual void put(
        const QStringMap &params, const QString &api, const QString &key, const QString &host, InterfaceType type)
        = 0;
    virtual void postByCurl(const QStringMap &params, const QString &api, const QString &host, InterfaceType type) = 0;
    virtual void getByCurl(const QStringMap &params, const QString &api, const QString &host, InterfaceType type) = 0;
    virtual QJsonObject getBySync(const QStringMap &params, const QString &api, const QString &host, InterfaceType type)
        = 0;
    virtual void postWithFile(
        const QStringMap &params, const QStringMap &files, const QString &api, const QString &host, InterfaceType type)
        = 0;
};

#define IKsCloudbase_iid "com.zum.tessel.IKsCloudbase/1.0"
Q_DECLARE_INTERFACE(IKsCloudbase, IKsCloudbase_iid)
