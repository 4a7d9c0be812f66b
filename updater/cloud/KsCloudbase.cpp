/*
 * Implements the request facade. It owns one instance of each client as children and relays every
 * client's five outcome signals as its own. Each call is routed by InterfaceType to the client's
 * configured-host form when host is empty, or to its explicit-host form otherwise. getBySync adds
 * a blocking path for the common type.
 */
#include "KsCloudbase.h"

#include "KsCloudCommmonSyncInterface.h"
#include "KsUpdaterClients.h"

KsCloudbase::KsCloudbase(QObject *parent)
    : QObject(parent)
{
    initCloudOpts();
}

QObject *KsCloudbase::getObject()
{
    return this;
}

void KsCloudbase::relay(KsUpdaterRestClient *client)
{
    // Signal-to-signal connections let the facade's listeners get a client's outcome without
    // knowing which client sent it.
    connect(client, &KsUpdaterRestClient::sglHttpRequestFinish, this, &KsCloudbase::sglHttpRequestFinish);
    connect(client, &KsUpdaterRestClient::sglHttpAuthenticateError, this, &KsCloudbase::sglHttpAuthenticateError);
    connect(client, &KsUpdaterRestClient::sglHttpRequestError, this, &KsCloudbase::sglHttpRequestError);
    connect(client, &KsUpdaterRestClient::sglHttpConnectError, this, &KsCloudbase::sglHttpConnectError);
    connect(client, &KsUpdaterRestClient::sglhttptimeout, this, &KsCloudbase::sglhttptimeout);
}

void KsCloudbase::initCloudOpts()
{
    // Each client is made only while its pointer is null, so repeated calls create nothing new.
    // Parenting to this means the clients are destroyed with the facade.
    if (!m_common)
        relay(m_common = new KsCloudCommmonInterface(this));
    if (!m_statistic)
        relay(m_statistic = new KsCloudActionStatistic(this));
    if (!m_oyla)
        relay(m_oyla = new KsCloudOylaInterface(this));
    if (!m_sync)
        relay(m_sync = new KsCloudCommmonSyncInterface(this));
    if (!m_phpInside)
        relay(m_phpInside = new KsCloudPhpInsideInterface(this));
}

KsUpdaterRestClient *KsCloudbase::client(InterfaceType type)
{
    // No type maps to the blocking client; it is reached only through getBySync.
    initCloudOpts();
    switch (type) {
    case CommonInterface:
        return m_common;
    case ActionStatisticInterface:
        return m_statistic;
    case OylaInterface:
        return m_oyla;
    case PhpInsideInterface:
        return m_phpInside;
    }
    return nullptr;
}

void KsCloudbase::post(const QStringMap &params, const QString &api, const QString &host, InterfaceType type)
{
    // An unknown type sends nothing, and the URL the client returns is dropped.
    if (KsUpdaterRestClient *c = client(type))
        host.isEmpty() ? c->httpPost(params, api) : c->httpPost(params, api, host);
}

void KsCloudbase::get(const QStringMap &params, const QString &api, const QString &host, InterfaceType type)
{
    if (KsUpdaterRestClient *c = client(type))
        host.isEmpty() ? c->httpGet(params, api) : c->httpGet(params, api, host);
}

void KsCloudbase::del(const QStringMap &params, const QString &api, const QString &host, InterfaceType type)
{
    if (KsUpdaterRestClient *c = client(type))
        host.isEmpty() ? c->httpDelete(params, api) : c->httpDelete(params, api, host);
}

void KsCloudbase::put(
    const QStringMap &params, const QString &api, const QString &key, const QString &host, InterfaceType type)
{
    if (KsUpdaterRestClient *c = client(type))
        host.isEmpty() ? c->httpPut(params, api, key) : c->httpPut(params, api, key, host);
}

QJsonObject KsCloudbase::getBySync(
    const QStringMap &params, const QString &api, const QString &host, InterfaceType type)
{
    initCloudOpts();
    // Common answers block for up to kWaitMs through the blocking client, which returns its
    // object.
    if (type == CommonInterface)
        return host.isEmpty() ? m_sync->httpGet(params, api) : m_sync->httpGet(params, api, host);
    // Other known types fall back to an asynchronous get, so the answer arrives later as
    // sglHttpRequestFinish and this call returns an empty object.
    if (type >= ActionStatisticInterface && type <= PhpInsideInterface)
        get(params, api, host, type);
    return QJsonObject();
}
