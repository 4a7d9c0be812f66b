/*
 * Routes each request by InterfaceType: InterfaceCommon to a KsCurlgate, InterfaceActionStatistic
 * to a KsCloudRestByCurl, and any other type is dropped. Every request first calls initCurlgate.
 * It creates the client only while the guarded pointer is null, parents it to the receiver and
 * relays its signals there. An empty host means the client's configured host.
 */
#include "KsCurlgateManager.h"

#include "KsCloudRestByCurl.h"
#include "KsCurlgate.h"

#include <QMetaType>

namespace {

const char kPlainId[] = "ID_KsCurlgate";
const char kRestId[] = "ID_KsCloudRestByCurl";

} // namespace

// The registered name matches the spelling "QStringMap" used in relay's SIGNAL strings.
KsCurlgateManager::KsCurlgateManager()
{
    // A receiver on another thread gets the relayed signals queued.
    qRegisterMetaType<QStringMap>("QStringMap");
}

QObject *KsCurlgateManager::getObject()
{
    return this;
}

void KsCurlgateManager::initCurlgate(const QString &id, QObject *receiver)
{
    // A null receiver creates nothing, but a request with it is still sent when the client already
    // exists.
    if (!receiver)
        return;
    // Once a client exists, a later receiver is ignored. Answers keep going to the receiver that
    // created the client, until that one is destroyed and the pointer clears.
    if (id == QLatin1String(kPlainId) && !m_plain) {
        m_plain = new KsCurlgate(receiver);
        relay(m_plain, receiver);
    } else if (id == QLatin1String(kRestId) && !m_rest) {
        m_rest = new KsCloudRestByCurl(receiver);
        relay(m_rest, receiver);
    }
}

void KsCurlgateManager::postByCurl(
    const QStringMap &params, const QString &api, const QString &host, InterfaceType type, QObject *receiver)
{
    if (type == InterfaceCommon) {
        initCurlgate(QLatin1String(kPlainId), receiver);
        if (!m_plain)
            return;
        // With an empty host the client uses its own configured host; otherwise it uses the
        // caller's, given a "/".
        host.isEmpty() ? m_plain->httpPost(params, api) : m_plain->httpPost(params, api, host);
    } else if (type == InterfaceActionStatistic) {
        initCurlgate(QLatin1String(kRestId), receiver);
        if (!m_rest)
            return;
        host.isEmpty() ? m_rest->httpPost(params, api) : m_rest->httpPost(params, api, host);
    }
}

void KsCurlgateManager::getByCurl(
    const QStringMap &params, const QString &api, const QString &host, InterfaceType type, QObject *receiver)
{
    if (type == InterfaceCommon) {
        initCurlgate(QLatin1String(kPlainId), receiver);
        if (!m_plain)
            return;
        host.isEmpty() ? m_plain->httpGet(params, api) : m_plain->httpGet(params, api, host);
    } else if (type == InterfaceActionStatistic) {
        initCurlgate(QLatin1String(kRestId), receiver);
        if (!m_rest)
            return;
        host.isEmpty() ? m_rest->httpGet(params, api) : m_rest->httpGet(params, api, host);
    }
}

// These are signal-to-signal connections with the default connection type. A signal the receiver
// lacks makes that one connect fail with a runtime warning, and only that signal goes unrelayed.
// relay runs once per created client, so no answer is emitted twice.
void KsCurlgateManager::relay(QObject *client, QObject *receiver)
{
    // By name: the receiver is any object that declares the same signals.
    connect(client, SIGNAL(sglHttpRequestFinish(QString, QJsonObject, QString)), receiver,
        SIGNAL(sglHttpRequestFinish(QString, QJsonObject, QString)));
    connect(client, SIGNAL(sglHttpAuthenticateError()), receiver, SIGNAL(sglHttpAuthenticateError()));
    connect(client, SIGNAL(sglHttpRequestError(QString, int, QString)), receiver,
        SIGNAL(sglHttpRequestError(QString, int, QString)));
    connect(client, SIGNAL(sglHttpConnectError()), receiver, SIGNAL(sglHttpConnectError()));
    connect(client, SIGNAL(sglhttptimeout()), receiver, SIGNAL(sglhttptimeout()));
    connect(client, SIGNAL(sglHttpRequestErrorWithInfo(QStringMap, QString, int, QString)), receiver,
        SIGNAL(sglHttpRequestErrorWithInfo(QStringMap, QString, int, QString)));
    connect(client, SIGNAL(sglHttpConnectErrorWithInfo(QStringMap, QString)), receiver,
        SIGNAL(sglHttpConnectErrorWithInfo(QStringMap, QString)));
    connect(client, SIGNAL(sglHttpAuthenticateErrorWithInfo(QStringMap, QString, int, QString)), receiver,
        SIGNAL(sglHttpAuthenticateErrorWithInfo(QStringMap, QString, int, QString)));
    connect(client, SIGNAL(sglhttptimeoutWithInfo(QStringMap, QString)), receiver,
        SIGNAL(sglhttptimeoutWithInfo(QStringMap, QString)));
}
