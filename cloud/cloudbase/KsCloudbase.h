/*
 * Declares the plug-in facade that implements IKsCloudbase. Callers send requests through its
 * interface methods and listen to its signals, which repeat those of whichever client served the
 * request. One client per type is held as a raw pointer, parented to the facade and made lazily.
 * The pool of worker threads is owned by a unique_ptr and stopped in the destructor. The
 * sglexecAnsy signals carry a request to a worker client only for the length of one emission.
 */
#pragma once

#include "IKsCloudbase.h"

#include <QObject>

#include <memory>

class KsCloudActionStatistic;
class KsCloudAsynPool;
class KsCloudCommmonAsynInterface;
class KsCloudCommmonInterface;
class KsCloudCommmonSyncInterface;
class KsCloudInterfaceWithFile;
class KsCloudOylaInterface;
class KsCloudPhpInsideInterface;
class KsCloudRestClient;
class IKsCurlgateManager;

// Keeps the class visible from the shared library when symbols are hidden by default, so the
// plug-in loader can reach it.
#define KSCLOUDBASE_EXPORT __attribute__((visibility("default")))

// The cloud request plug-in's root object: picks the client of a request's type, creates it on
// first use, sends through it and relays every client's answers as its own signals.
class KSCLOUDBASE_EXPORT KsCloudbase : public QObject, public IKsCloudbase
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "Netcore.KsCloudbase.Plugin" FILE "cloudbase.json")
    Q_INTERFACES(IKsCloudbase)
public:
    explicit KsCloudbase(QObject *parent = nullptr);
    ~KsCloudbase() override;

    QObject *getObject() override;
    void setParams(const QJsonObject &params) override;
    void post(const QStringMap &params, const QString &api, const QString &host, InterfaceType type) override;
    void get(const QStringMap &params, const QString &api, const QString &host, InterfaceType type) override;
    void del(const QStringMap &params, const QString &api, const QString &host, InterfaceType type) override;
    void put(const QStringMap &params, const QString &api, const QString &key, const QString &host,
        InterfaceType type) override;
    void postByCurl(const QStringMap &params, const QString &api, const QString &host, InterfaceType type) override;
    void getByCurl(const QStringMap &params, const QString &api, const QString &host, InterfaceType type) override;
    QJsonObject getBySync(
        const QStringMap &params, const QString &api, const QString &host, InterfaceType type) override;
    void postWithFile(const QStringMap &params, const QStringMap &files, const QString &api, const QString &host,
        InterfaceType type) override;

signals:
    // The plain outcome signals; the WithInfo forms below add the request's params and api, so a
    // listener can match an answer to its request.
    void sglHttpRequestFinish(QString, QJsonObject, QString);
    void sglHttpAuthenticateError();
    void sglHttpRequestError(QString, int, QString);
    void sglHttpConnectError();
    void sglhttptimeout();
    void sglHttpRequestFinishWithInfo(QStringMap params, QString api, QJsonObject returnData, QString urlRequest);
    void sglHttpRequestErrorWithInfo(QStringMap params, QString api, int code, QString message);
    void sglHttpConnectErrorWithInfo(QStringMap params, QString api);
    void sglHttpAuthenticateErrorWithInfo(QStringMap params, QString, int, QString);
    void sglhttptimeoutWithInfo(QStringMap params, QString api);
    void sglhttpAnsyGetstart(QString mark);
    // Emitted only inside the execAnsy methods, each while connected to one new worker client; any
    // other connection made to them would receive every asynchronous request too.
    void sglexecAnsyHttpGet(QStringMap params, QString api, QString host, InterfaceType type);
    void sglexecAnsyHttpPost(QStringMap params, QString api, QString host, InterfaceType type);
    void sglexecAnsyHttpDel(QStringMap params, QString api, QString host, InterfaceType type);
    void sglexecAnsyHttpPut(QStringMap params, QString api, QString key, QString host, InterfaceType type);

private:
    void execHttpGet(const QStringMap &params, const QString &api, const QString &host, InterfaceType type);
    void execHttpPost(const QStringMap &params, const QString &api, const QString &host, InterfaceType type);
    void execHttpDel(const QStringMap &params, const QString &api, const QString &host, InterfaceType type);
    void execHttpPut(
        const QStringMap &params, const QString &api, const QString &key, const QString &host, InterfaceType type);
    void execAnsyHttpGet(const QStringMap &params, const QString &api, const QString &host, InterfaceType type);
    void execAnsyHttpPost(const QStringMap &params, const QString &api, const QString &host, InterfaceType type);
    void execAnsyHttpDel(const QStringMap &params, const QString &api, const QString &host, InterfaceType type);
    void execAnsyHttpPut(
        const QStringMap &params, const QString &api, const QString &key, const QString &host, InterfaceType type);
    // Creates the kind's client if it is absent, then applies the current time-out.
    void initCloudOpt(apiClassName kind);
    KsCloudCommmonAsynInterface *initAnsyCloudOpt();
    void initCurlgateLib();
    void setApiTimeout(apiClassName kind, int timeoutMs);

    // The client serving type (created on first use), null for a type no client serves.
    KsCloudRestClient *clientFor(InterfaceType type);
    void relay(KsCloudRestClient *client);

    // Each client stays null until its first request or initCloudOpt; all are children of this
    // object.
    KsCloudActionStatistic *m_statistic = nullptr;
    KsCloudCommmonInterface *m_common = nullptr;
    KsCloudOylaInterface *m_oyla = nullptr;
    IKsCurlgateManager *m_curlManager = nullptr; // belongs to its plug-in loader, never unloaded
    KsCloudCommmonSyncInterface *m_sync = nullptr;
    KsCloudPhpInsideInterface *m_php = nullptr;
    KsCloudInterfaceWithFile *m_withFile = nullptr;
    // Milliseconds handed to each client made after the last setParams; 30000 until then.
    int m_timeoutMs = 30000;
    // Read per call by post, get, del and put; getBySync, postWithFile and the ByCurl calls ignore
    // it.
    bool m_asynchronous = false;
    // Worker threads for asynchronous common requests, stopped in the destructor before the other
    // members go away.
    std::unique_ptr<KsCloudAsynPool> m_pool;
};
