/*
 * Declares the facade that routes requests to the updater's clients and re-emits their outcomes.
 * It implements IKsCloudbase, registered with Q_INTERFACES so that qobject_cast can reach the
 * interface. It holds one pointer per client, each created in initCloudOpts.
 */
#pragma once

#include "IKsCloudbase.h"

#include <QJsonObject>
#include <QObject>

class KsCloudActionStatistic;
class KsCloudCommmonInterface;
class KsCloudCommmonSyncInterface;
class KsCloudOylaInterface;
class KsCloudPhpInsideInterface;
class KsUpdaterRestClient;

// The updater's request facade: one client of each kind, every client's outcome relayed as the
// facade's own signal.
class KsCloudbase : public QObject, public IKsCloudbase
{
    Q_OBJECT
    Q_INTERFACES(IKsCloudbase)
public:
    explicit KsCloudbase(QObject *parent = nullptr);

    QObject *getObject() override;
    void post(const QStringMap &params, const QString &api, const QString &host, InterfaceType type) override;
    void get(const QStringMap &params, const QString &api, const QString &host, InterfaceType type) override;
    void del(const QStringMap &params, const QString &api, const QString &host, InterfaceType type) override;
    void put(const QStringMap &params, const QString &api, const QString &key, const QString &host,
        InterfaceType type) override;
    // Not part of IKsCloudbase. Only the common type returns the answer here; other types answer
    // through the signals and return an empty object.
    virtual QJsonObject getBySync(
        const QStringMap &params, const QString &api, const QString &host, InterfaceType type);

    // The client of an interface type, or nullptr for an unknown type.
    KsUpdaterRestClient *client(InterfaceType type);

signals:
    // The same five outcomes as each client's signals, forwarded unchanged by relay.
    void sglHttpRequestFinish(QString api, QJsonObject reply, QString url);
    void sglHttpAuthenticateError();
    void sglHttpRequestError(QString api, int code, QString url);
    void sglHttpConnectError();
    void sglhttptimeout();

private:
    void initCloudOpts();
    void relay(KsUpdaterRestClient *client);

    KsCloudCommmonInterface *m_common = nullptr;
    KsCloudActionStatistic *m_statistic = nullptr;
    KsCloudOylaInterface *m_oyla = nullptr;
    // The blocking client; it is called only from getBySync.
    KsCloudCommmonSyncInterface *m_sync = nullptr;
    KsCloudPhpInsideInterface *m_phpInside = nullptr;
};
