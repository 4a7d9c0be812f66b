#pragma once

#include "KsCloudSign.h"

#include <QJsonObject>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QObject>

class KsNetworkManagerHolder;
class QHttpTimer;
class QNetworkReply;
class QUrl;

// One signed REST client: builds the URL, signs, sends GET, POST, PUT or DELETE, and reports
// each request's one outcome as signals (answer, authentication error, request error or
// time-out). The clients of the family differ only in their signature, host and the few send
// options below.
class KsCloudRestClient : public QObject
{
    Q_OBJECT
public:
    struct Options
    {
        // Prefix of the debug records ("KsCloudCommmonInterface"); empty: the client logs nothing.
        QString logName;
        // Log each request operation and send, not only the replies.
        bool logRequests = true;
        // Log the size of every reply body (the sister-brand client).
        bool logReplyBody = false;
        // Every request says "application/json" as its content type (the asynchronous client).
        bool jsonContentType = false;
        // A DELETE that finds the manager not accessible replaces it (sister brand) instead of
        // marking the same manager accessible.
        bool resetBeforeDelete = false;
        // Translation key of the request-error text.
        const char *requestErrorText = "ID_HTTP_ERROR";
    };

    // Time-out of the requests started afterwards.
    void setTimeout(int timeoutMs) { m_timeoutMs = timeoutMs; }
    int timeout() const { return m_timeoutMs; }
    QString host() const { return m_host; }

    QString httpGet(const QStringMap &params, const QString &api);
    QString httpGet(const QStringMap &params, const QString &api, const QString &host);
    QString httpPost(const QStringMap &params, const QString &api);
    QString httpPost(const QStringMap &params, const QString &api, const QString &host);
    QString httpPut(const QStringMap &params, const QString &api, const QString &key);
    QString httpPut(const QStringMap &params, const QString &api, const QString &key, const QString &host);
    QString httpDelete(const QStringMap &params, const QString &api);
    QString httpDelete(const QStringMap &params, const QString &api, const QString &host);

    // The signed copy of params; the query text ("?...") and the form body built from it.
    virtual QStringMap getSignParams(const QStringMap &params) const = 0;
    virtual QString getUrlParams(const QStringMap &params) const;
    virtual QByteArray getPostData(const QStringMap &params) const;

    // Replaces the network manager for the requests that follow; replies in flight still finish.
    void resetNetworkManager();

    // Requests sent and not yet ended.
    int pendingCount() const { return m_replies.size(); }

signals:
    void sglHttpRequestFinish(QString, QJsonObject, QString);
    void sglHttpRequestError(QString, int, QString);
    void sglHttpAuthenticateError();
    void sglHttpConnectError();
    void sglhttptimeout();
    void sglHttpRequestFinishWithInfo(QStringMap params, QString api, QJsonObject returnData, QString urlRequest);
    void sglHttpRequestErrorWithInfo(QStringMap params, QString api, int code, QString message);
    void sglHttpConnectErrorWithInfo(QStringMap params, QString api);
    void sglHttpAuthenticateErrorWithInfo(QStringMap params, QString, int, QString);
    void sglhttptimeoutWithInfo(QStringMap params, QString api);

public slots:
    void sltFinish(QNetworkReply *reply);
    void handlehttptimeOut();

protected:
    // holder: the network managers to send on; null gives the client its own.
    KsCloudRestClient(const QString &host, const Options &options, KsNetworkManagerHolder *holder, QObject *parent);
    ~KsCloudRestClient() override;

    // Called after each request has had its outcome reported.
    virtual void requestEnded() { }

    // The configured host for an empty host, else host with a "/" at its end.
    QString baseFor(const QString &host) const;
    // A request with the headers and attributes of operation.
    QNetworkRequest makeRequest(QNetworkAccessManager::Operation operation, const QUrl &url) const;
    // The manager to send operation on (replaced first when it reports the network not accessible).
    QNetworkAccessManager *managerFor(QNetworkAccessManager::Operation operation);
    // Takes a sent reply into the table with its time-out: from here its one outcome is signalled.
    QHttpTimer *watch(QNetworkReply *reply, const QStringMap &params, const QString &api);
    KsNetworkManagerHolder *holder() const { return m_holder; }
    void releaseReply(QNetworkReply *reply);
    void logRecord(const QString &record) const;

private:
    QString sendWithBody(QNetworkAccessManager::Operation operation, const QStringMap &params, const QString &api,
        const QString &host, const QString &suffix, const char *operationName);
    QString sendWithQuery(QNetworkAccessManager::Operation operation, const QStringMap &params, const QString &api,
        const QString &host, const char *operationName);
    void execute(QNetworkAccessManager::Operation operation, const QUrl &url, const QByteArray &body,
        const QStringMap &params, const QString &api);
    void logRequest(const char *operationName, const QString &host, const QString &api, const QString &key,
        const QStringMap &params) const;
    void report(QNetworkReply *reply, const QStringMap &params, const QString &api);

    const QString m_host;
    const Options m_options;
    KsNetworkManagerHolder *m_holder;
    QMap<QNetworkReply *, QHttpTimer *> m_replies;
    int m_timeoutMs = 30000;
};
