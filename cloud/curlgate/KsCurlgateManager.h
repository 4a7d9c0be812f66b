#pragma once

#include "IKsCurlgateManager.h"

#include <QObject>
#include <QPointer>

class KsCurlgate;
class KsCloudRestByCurl;

// The plug-in's root object: makes at most one client of each kind, as a child of the
// receiver that first asked, and relays the client's signals to that receiver.
class KsCurlgateManager : public QObject, public IKsCurlgateManager
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "Netcore.KsCurlgateManager.Plugin" FILE "curlgate.json")
    Q_INTERFACES(IKsCurlgateManager)
public:
    KsCurlgateManager();

    QObject *getObject() override;
    void initCurlgate(const QString &id, QObject *receiver) override;
    void postByCurl(const QStringMap &params, const QString &api, const QString &host, InterfaceType type,
        QObject *receiver) override;
    void getByCurl(const QStringMap &params, const QString &api, const QString &host, InterfaceType type,
        QObject *receiver) override;

private:
    static void relay(QObject *client, QObject *receiver);

    // Guarded: a client dies with its receiver, and the next request makes a new one.
    QPointer<KsCurlgate> m_plain;
    QPointer<KsCloudRestByCurl> m_rest;
};
