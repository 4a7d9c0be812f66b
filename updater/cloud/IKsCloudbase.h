/*
 * Declares the request interface the updater talks to: a string-to-string parameter map, the enum
 * that picks which client serves a request, and the abstract calls, each taking parameters, api
 * path, host and client type.
 */
#pragma once

#include <QMap>
#include <QObject>
#include <QString>

typedef QMap<QString, QString> QStringMap;

// The client a request goes through.
enum InterfaceType {
    CommonInterface = 0,
    ActionStatisticInterface = 1,
    OylaInterface = 2,
    PhpInsideInterface = 3,
};

// The updater's request facade: five operations; results come as the facade's signals.
class IKsCloudbase
{
public:
    virtual QObject *getObject() = 0;
    virtual void post(const QStringMap &params, const QString &api, const QString &host, InterfaceType type) = 0;
    virtual void get(const QStringMap &params, const QString &api, const QString &host, InterfaceType type) = 0;
    virtual void del(const QStringMap &params, const QString &api, const QString &host, InterfaceType type) = 0;
    virtual void put(
        const QStringMap &params, const QString &api, const QString &key, const QString &host, InterfaceType type)
        = 0;

protected:
    // Protected and non-virtual, so an object cannot be deleted through this interface.
    ~IKsCloudbase() = default;
};

Q_DECLARE_INTERFACE(IKsCloudbase, "IKsCloudbase")
