#pragma once

#include "KsCloudSign.h"

#include <QJsonObject>
#include <QNetworkReply>
#include <QObject>

class KsAiCloudReplies;
class QNetworkAccessManager;

// Client of the AI cloud. It reports each request's one outcome (answer, authentication error,
// request error or time-out) only in the forms that carry the caller's parameters. Requests are
// sent on networkManager() and handed over with watchReply; it takes no lock.
class KsAiCloudInterface : public QObject
{
    Q_OBJECT
public:
    explicit KsAiCloudInterface(QObject *parent = nullptr);

    // Time-out of the requests handed over afterwards.
    void setTimeout(int timeoutMs);
    int timeout() const;

    // The manager to send on now; it is replaced after an unknown network error, and a replaced
    // manager lives until its last reply here has ended.
    QNetworkAccessManager *networkManager() const;
    // Takes a reply just sent on networkManager() into the reply table with the client's time-out:
    // from here exactly one outcome is signalled with params and api. False (and nothing taken)
    // for a reply of another manager.
    bool watchReply(QNetworkReply *reply, const QStringMap &params, const QString &api);

signals:
    void sglHttpRequestFinishWithInfo(QStringMap params, QString api, QJsonObject returnData, QString urlRequest);
    void sglHttpRequestErrorWithInfo(QStringMap params, QString api, int code, QString message);
    // Declared with the family's signal set; no outcome of this client is a connection error.
    void sglHttpConnectErrorWithInfo(QStringMap params, QString api);
    void sglHttpAuthenticateErrorWithInfo(QStringMap params, QString, int, QString);
    void sglhttptimeoutWithInfo(QStringMap params, QString api);

public slots:
    void sltFinish(QNetworkReply *reply);
    void handlehttptimeOut();
    void slotError(QNetworkReply::NetworkError code);

private:
    KsAiCloudReplies *m_replies; // child
};
