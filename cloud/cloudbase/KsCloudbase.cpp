/*
 * Routes each request the plug-in receives to a client chosen by its InterfaceType. The client is
 * made on first use with the current time-out, and its signals are relayed as the facade's own.
 * With asynchronous on, common requests go to a new client on a worker thread from the pool,
 * reached through a connection that lasts one emission; other types stay on this object's clients.
 * getBySync waits only for the common type. The curl calls go to a plug-in loaded at construction
 * and do nothing if it failed to load.
 */
#include "KsCloudbase.h"

#include "KsAiCloudInterface.h"
#include "KsCloudActionStatistic.h"
#include "KsCloudAsynPool.h"
#include "KsCloudCommmonAsynInterface.h"
#include "KsCloudCommmonInterface.h"
#include "KsCloudCommmonSyncInterface.h"
#include "KsCloudInterfaceWithFile.h"
#include "KsCloudOylaInterface.h"
#include "KsCloudPhpInsideInterface.h"

#include "IKsCurlgateManager.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonValue>
#include <QPluginLoader>

// The curl plug-in is loaded here, once; if that fails, m_curlManager stays null and the ByCurl
// calls do nothing.
KsCloudbase::KsCloudbase(QObject *parent)
    : QObject(parent)
    , m_pool(std::make_unique<KsCloudAsynPool>())
{
    // The same type id under both names, so signatures spelled either way match, and both
    // types can cross the queues to and from the worker threads.
    qRegisterMetaType<QStringMap>("QStringMap");
    qRegisterMetaType<QMap<QString, QString>>("QMap<QString,QString>");
    qRegisterMetaType<InterfaceType>("InterfaceType");
    initCurlgateLib();
}

KsCloudbase::~KsCloudbase()
{
    // Workers end cooperatively; their clients are deleted on them and their replies dropped.
    m_pool->stop();
}

QObject *KsCloudbase::getObject()
{
    return this;
}

// Reads only the keys present, so a missing key keeps its current value; a new time-out reaches
// only clients that initCloudOpt makes afterwards.
void KsCloudbase::setParams(const QJsonObject &params)
{
    const QJsonValue timeout = params.value(QStringLiteral("timeout"));
    if (!timeout.isUndefined()) {
        // Only a positive whole number is a time-out; anything else would fire at once or never.
        const double value = timeout.toDouble();
        // E.g. 5000 passes; 2.5 fails value == int(value), 0 fails value >= 1, and 1e10 fails the
        // INT_MAX bound before int() could overflow.
        if (timeout.isDouble() && value >= 1 && value <= INT_MAX && value == int(value))
            m_timeoutMs = int(value);
        else
            qDebug() << "KsCloudbase::setParams ignores a time-out that is not a positive integer";
    }
    const QJsonValue asynchronous = params.value(QStringLiteral("asynchronous"));
    // toBool(false) means a value that is not a boolean turns asynchronous off.
    if (!asynchronous.isUndefined())
        m_asynchronous = asynchronous.toBool(false);
}

// The asynchronous flag is read at call time; the worker path itself falls back to the direct one
// for any type other than InterfaceCommon.
void KsCloudbase::post(const QStringMap &params, const QString &api, const QString &host, InterfaceType type)
{
    m_asynchronous ? execAnsyHttpPost(params, api, host, type) : execHttpPost(params, api, host, type);
}

void KsCloudbase::get(const QStringMap &params, const QString &api, const QString &host, InterfaceType type)
{
    m_asynchronous ? execAnsyHttpGet(params, api, host, type) : execHttpGet(params, api, host, type);
}

void KsCloudbase::del(const QStringMap &params, const QString &api, const QString &host, InterfaceType type)
{
    m_asynchronous ? execAnsyHttpDel(params, api, host, type) : execHttpDel(params, api, host, type);
}

void KsCloudbase::put(
    const QStringMap &params, const QString &api, const QString &key, const QString &host, InterfaceType type)
{
    m_asynchronous ? execAnsyHttpPut(params, api, key, host, type) : execHttpPut(params, api, key, host, type);
}

// Does nothing, and emits nothing, when the curl plug-in did not load.
void KsCloudbase::postByCurl(const QStringMap &params, const QString &api, const QString &host, InterfaceType type)
{
    if (m_curlManager)
        m_curlManager->postByCurl(params, api, host, type, this);
}

void KsCloudbase::getByCurl(const QStringMap &params, const QString &api, const QString &host, InterfaceType type)
{
    if (m_curlManager)
        m_curlManager->getByCurl(params, api, host, type, this);
}

// Other types return {} at once and answer later by signal; the waiting client is made on the
// first common call.
QJsonObject KsCloudbase::getBySync(
    const QStringMap &params, const QString &api, const QString &host, InterfaceType type)
{
    if (type != InterfaceCommon) {
        // No waiting form for the other types: an ordinary GET answered by signal.
        execHttpGet(params, api, host, type);
        return QJsonObject();
    }
    if (!m_sync)
        initCloudOpt(ApiCommonSync);
    return host.isEmpty() ? m_sync->httpGetSync(params, api) : m_sync->httpGetSync(params, api, host);
}

// The URL the upload returns is dropped; outcomes arrive only by signal.
void KsCloudbase::postWithFile(
    const QStringMap &params, const QStringMap &files, const QString &api, const QString &host, InterfaceType type)
{
    if (type != InterfaceCommon)
        return execHttpPost(params, api, host, type); // the files are not sent
    if (!m_withFile)
        initCloudOpt(ApiWithFile);
    host.isEmpty() ? m_withFile->httpPostWithFile(params, files, api)
                   : m_withFile->httpPostWithFile(params, files, api, host);
}

KsCloudRestClient *KsCloudbase::clientFor(InterfaceType type)
{
    switch (type) {
    // A client keeps the time-out that was current when it was made.
    case InterfaceCommon:
        if (!m_common)
            initCloudOpt(ApiCommon);
        return m_common;
    case InterfaceActionStatistic:
        if (!m_statistic)
            initCloudOpt(ApiActionStatistic);
        return m_statistic;
    case InterfaceOyla:
        if (!m_oyla)
            initCloudOpt(ApiOyla);
        return m_oyla;
    case InterfacePhpInside:
        if (!m_php)
            initCloudOpt(ApiPhpInside);
        return m_php;
    // Any other type gets null, so the exec methods below send nothing and emit nothing for it.
    default:
        return nullptr;
    }
}

// An empty host picks the client overload that uses the client's own host.
void KsCloudbase::execHttpGet(const QStringMap &params, const QString &api, const QString &host, InterfaceType type)
{
    if (KsCloudRestClient *client = clientFor(type))
        host.isEmpty() ? client->httpGet(params, api) : client->httpGet(params, api, host);
}

void KsCloudbase::execHttpPost(const QStringMap &params, const QString &api, const QString &host, InterfaceType type)
{
    if (KsCloudRestClient *client = clientFor(type))
        host.isEmpty() ? client->httpPost(params, api) : client->httpPost(params, api, host);
}

void KsCloudbase::execHttpDel(const QStringMap &params, const QString &api, const QString &host, InterfaceType type)
{
    if (KsCloudRestClient *client = clientFor(type))
        host.isEmpty() ? client->httpDelete(params, api) : client->httpDelete(params, api, host);
}

void KsCloudbase::execHttpPut(
    const QStringMap &params, const QString &api, const QString &key, const QString &host, InterfaceType type)
{
    if (KsCloudRestClient *client = clientFor(type))
        host.isEmpty() ? client->httpPut(params, api, key) : client->httpPut(params, api, key, host);
}

// Each call makes a fresh client through initAnsyCloudOpt, so no two asynchronous requests share a
// client; the client lives on another thread, so the registered argument types are what let the
// emission cross to it.
void KsCloudbase::execAnsyHttpGet(const QStringMap &params, const QString &api, const QString &host, InterfaceType type)
{
    if (type != InterfaceCommon)
        return execHttpGet(params, api, host, type);
    KsCloudCommmonAsynInterface *client = initAnsyCloudOpt();
    // Connected for this one emission: the request reaches the new client only.
    const auto connection
        = connect(this, &KsCloudbase::sglexecAnsyHttpGet, client, &KsCloudCommmonAsynInterface::slotExecAnsyHttpGet);
    emit sglexecAnsyHttpGet(params, api, host, type);
    disconnect(connection);
}

void KsCloudbase::execAnsyHttpPost(
    const QStringMap &params, const QString &api, const QString &host, InterfaceType type)
{
    if (type != InterfaceCommon)
        return execHttpPost(params, api, host, type);
    KsCloudCommmonAsynInterface *client = initAnsyCloudOpt();
    const auto connection
        = connect(this, &KsCloudbase::sglexecAnsyHttpPost, client, &KsCloudCommmonAsynInterface::slotExecAnsyHttpPost);
    emit sglexecAnsyHttpPost(params, api, host, type);
    disconnect(connection);
}

void KsCloudbase::execAnsyHttpDel(const QStringMap &params, const QString &api, const QString &host, InterfaceType type)
{
    if (type != InterfaceCommon)
        return execHttpDel(params, api, host, type);
    KsCloudCommmonAsynInterface *client = initAnsyCloudOpt();
    const auto connection
        = connect(this, &KsCloudbase::sglexecAnsyHttpDel, client, &KsCloudCommmonAsynInterface::slotExecAnsyHttpDel);
    emit sglexecAnsyHttpDel(params, api, host, type);
    disconnect(connection);
}

void KsCloudbase::execAnsyHttpPut(
    const QStringMap &params, const QString &api, const QString &key, const QString &host, InterfaceType type)
{
    if (type != InterfaceCommon)
        return execHttpPut(params, api, key, host, type);
    KsCloudCommmonAsynInterface *client = initAnsyCloudOpt();
    const auto connection
        = connect(this, &KsCloudbase::sglexecAnsyHttpPut, client, &KsCloudCommmonAsynInterface::slotExecAnsyHttpPut);
    emit sglexecAnsyHttpPut(params, api, key, host, type);
    disconnect(connection);
}

// Forwards all ten of the client's outcome signals to the facade's signals of the same meaning, so
// callers connect once to this object whichever client served them.
void KsCloudbase::relay(KsCloudRestClient *client)
{
    connect(client, &KsCloudRestClient::sglHttpRequestFinish, this, &KsCloudbase::sglHttpRequestFinish);
    connect(client, &KsCloudRestClient::sglHttpAuthenticateError, this, &KsCloudbase::sglHttpAuthenticateError);
    connect(client, &KsCloudRestClient::sglHttpRequestError, this, &KsCloudbase::sglHttpRequestError);
    connect(client, &KsCloudRestClient::sglHttpConnectError, this, &KsCloudbase::sglHttpConnectError);
    connect(client, &KsCloudRestClient::sglhttptimeout, this, &KsCloudbase::sglhttptimeout);
    connect(client, &KsCloudRestClient::sglHttpRequestFinishWithInfo, this, &KsCloudbase::sglHttpRequestFinishWithInfo);
    connect(client, &KsCloudRestClient::sglHttpRequestErrorWithInfo, this, &KsCloudbase::sglHttpRequestErrorWithInfo);
    connect(client, &KsCloudRestClient::sglHttpConnectErrorWithInfo, this, &KsCloudbase::sglHttpConnectErrorWithInfo);
    connect(client, &KsCloudRestClient::sglHttpAuthenticateErrorWithInfo, this,
        &KsCloudbase::sglHttpAuthenticateErrorWithInfo);
    connect(client, &KsCloudRestClient::sglhttptimeoutWithInfo, this, &KsCloudbase::sglhttptimeoutWithInfo);
}

// Makes the kind's client once, parented to this object, and relays it; the curl kinds hand a
// fixed identifier to the plug-in on every call. Every kind then goes through setApiTimeout with
// the current time-out, so a repeated call for an existing client resets that client's time-out to
// the current value.
void KsCloudbase::initCloudOpt(apiClassName kind)
{
    switch (kind) {
    case ApiActionStatistic:
        if (!m_statistic) {
            m_statistic = new KsCloudActionStatistic(this);
            relay(m_statistic);
        }
        break;
    case ApiCommon:
        if (!m_common) {
            m_common = new KsCloudCommmonInterface(this);
            relay(m_common);
        }
        break;
    case ApiOyla:
        if (!m_oyla) {
            m_oyla = new KsCloudOylaInterface(this);
            relay(m_oyla);
        }
        break;
    case ApiCommonSync:
        if (!m_sync) {
            m_sync = new KsCloudCommmonSyncInterface(this);
            relay(m_sync);
        }
        break;
    case ApiPhpInside:
        if (!m_php) {
            m_php = new KsCloudPhpInsideInterface(this);
            relay(m_php);
        }
        break;
    case ApiWithFile:
        if (!m_withFile) {
            m_withFile = new KsCloudInterfaceWithFile(this);
            relay(m_withFile);
        }
        break;
    case ApiCurlgate:
        if (m_curlManager)
            m_curlManager->initCurlgate(QStringLiteral("ID_KsCurlgate"), this);
        break;
    case ApiCloudRestByCurl:
        if (m_curlManager)
            m_curlManager->initCurlgate(QStringLiteral("ID_KsCloudRestByCurl"), this);
        break;
    default: // the AI client is never made here
        break;
    }
    setApiTimeout(kind, m_timeoutMs);
}

// Takes the pool's next holder for the client's network managers and relays the client's signals
// while it still lives on this thread. It then hands the client and holder to the pool through
// adopt, and the caller sends the request across.
KsCloudCommmonAsynInterface *KsCloudbase::initAnsyCloudOpt()
{
    KsNetworkManagerHolder *holder = m_pool->nextHolder();
    auto *client = new KsCloudCommmonAsynInterface(holder);
    relay(client);
    KsCloudAsynPool::adopt(client, holder);
    return client;
}

// Looks for libcurlgate.so in the application's workDir property, or in the executable's directory
// when that property is empty or there is no application object. A failed load is logged and
// leaves m_curlManager null, as does an instance that is not an IKsCurlgateManager.
void KsCloudbase::initCurlgateLib()
{
    if (m_curlManager)
        return;
    const QCoreApplication *app = QCoreApplication::instance();
    const QString workDir = app ? app->property("workDir").toString() : QString();
    const QString folder = workDir.isEmpty() ? QCoreApplication::applicationDirPath() : workDir;
    const QString fileName = folder + QStringLiteral("/libcurlgate.so");
    // Deleting the loader with the facade does not unload the plug-in: it stays for the process.
    auto *loader = new QPluginLoader(fileName, this);
    if (!loader->load()) {
        qDebug() << "KsCloudbase::initCurlgateLib" << fileName << loader->errorString();
        return;
    }
    m_curlManager = qobject_cast<IKsCurlgateManager *>(loader->instance());
}

// Sets the time-out only on a client that already exists; kinds with no case here, such as the
// curl ones, get none.
void KsCloudbase::setApiTimeout(apiClassName kind, int timeoutMs)
{
    KsCloudRestClient *client = nullptr;
    switch (kind) {
    case ApiActionStatistic:
        client = m_statistic;
        break;
    case ApiCommon:
        client = m_common;
        break;
    case ApiOyla:
        client = m_oyla;
        break;
    case ApiCommonSync:
        client = m_sync;
        break;
    case ApiPhpInside:
        client = m_php;
        break;
    case ApiWithFile:
        client = m_withFile;
        break;
    case ApiAiCloud:
        if (m_ai)
            m_ai->setTimeout(timeoutMs);
        return;
    default:
        break;
    }
    if (client)
        client->setTimeout(timeoutMs);
}
