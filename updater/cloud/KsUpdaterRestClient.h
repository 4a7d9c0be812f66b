#pragma once

#include "IKsCloudbase.h"

#include <QJsonObject>
#include <QObject>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QUrl;

// What the updater's five REST clients share: signing, request building and reply handling.
// Every request ends with exactly one outcome signal; a timed request that gets no answer in
// time is aborted and reported as a time-out, and nothing follows for it.
class KsUpdaterRestClient : public QObject
{
    Q_OBJECT
public:
    enum class Signing { Session, AppName, Oyla };

    QString httpDelete(const QStringMap &params, const QString &api, const QString &host);
    QString httpDelete(const QStringMap &params, const QString &api);
    QString httpGet(const QStringMap &params, const QString &api, const QString &host);
    QString httpGet(const QStringMap &params, const QString &api);
    QString httpPost(const QStringMap &params, const QString &api, const QString &host);
    QString httpPost(const QStringMap &params, const QString &api);
    QString httpPut(const QStringMap &params, const QString &api, const QString &key, const QString &host);
    QString httpPut(const QStringMap &params, const QString &api, const QString &key);

    // The line a client writes after the status line of a 200 JSON answer.
    enum class FinishLog { None, ObjectKeys, EmitLine };

    QString host() const { return m_host; }
    QNetworkAccessManager *networkManager() const { return m_manager; }
    // The time-out of timed requests (30000 ms).
    void setTimeoutMs(int timeoutMs) { m_timeoutMs = timeoutMs; }
    // The same under the name the plug-in's clients use, which the network centre core calls.
    void setTimeout(int timeoutMs) { setTimeoutMs(timeoutMs); }

    // The api name of a reply: its URL path without the leading "/" (and, for a PUT, without
    // the key segment).
    static QString apiName(const QNetworkReply *reply);

signals:
    void sglHttpRequestFinish(QString api, QJsonObject reply, QString url);
    void sglHttpAuthenticateError();
    void sglHttpRequestError(QString api, int code, QString url);
    void sglHttpConnectError();
    void sglhttptimeout();

protected:
    KsUpdaterRestClient(const char *className, Signing signing, QObject *parent, bool asynchronous = true);

    // The configured host of "cloudHost" or "cloudRest" in the program folder's version.ini.
    void setHostFromVersionIni(const QString &name);
    void setIdentity(const QString &clientId, const QString &secret);
    void setFinishLog(FinishLog log) { m_finishLog = log; }

    // "?" and the signed pairs in key order, signed in the client's form.
    QString toQueryString(const QStringMap &params) const;
    // The same pairs without the "?", as UTF-8.
    QByteArray toFormBody(const QStringMap &params) const;
    // Not accessible: nothing is sent, the accessibility is reset and sglHttpConnectError follows
    // (announced in the log as sent by operation, when one is named).
    bool refuseWhenNotAccessible(const char *operation = nullptr);
    // Whether GET with an explicit host makes the accessibility check and is timed.
    virtual bool checksExplicitGet() const { return false; }

    void watch(QNetworkReply *reply, bool timed);
    void sltFinish(QNetworkReply *reply);
    // The reply's object for a 200 JSON answer, else empty; no signal.
    QJsonObject replyObject(QNetworkReply *reply);
    QUrl signedUrl(const QString &host, const QString &api, const QStringMap &params) const;

    const char *m_className;

private:
    static QString withSlash(const QString &host);
    QUrl makeUrl(const QString &text) const;
    void logBeforeFinish(const QJsonObject &object) const;
    QString send(const QByteArray &verb, const QUrl &url, const QByteArray &body, bool timed, bool unsyncAttribute);

    Signing m_signing;
    QNetworkAccessManager *m_manager;
    QString m_host;
    QString m_clientId;
    QString m_secret;
    int m_timeoutMs = 30000;
    FinishLog m_finishLog = FinishLog::None;
};
