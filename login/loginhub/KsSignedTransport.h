#pragma once

#include "KsCloudSign.h"

#include <QJsonObject>
#include <QNetworkReply>
#include <QObject>

class KsNetworkManagerHolder;
class QNetworkAccessManager;
class QReplyTimeout;

// What the signed transports of the login plug-in share: signing by host (account signature, or
// the sister-brand one for hosts containing "//oyla."), GET and POST, and one outcome per reply,
// taken from the reply's own finished() so that a manager reset cannot lose it.
class KsSignedTransport : public QObject
{
    Q_OBJECT
public:
    ~KsSignedTransport() override;

    QString httpGet(const QStringMap &params, const QString &api);
    QString httpPost(const QStringMap &params, const QString &api);

    QString host() const { return m_host; }
    // The signed copy of params as it goes on the wire (values encoded).
    QStringMap signParams(const QStringMap &params) const;
    // The network managers the transport holds now (current and retired ones with replies).
    int managerCount() const;

signals:
    void sglHttpRequestFinish(QString api, QJsonObject answer, QString url);
    void sglHttpAuthenticateError();
    void sglHttpRequestError(QString api, int code, QString url);
    // Declared for the account API's connections; nothing emits it.
    void sglHttpConnectError();
    void sglhttptimeout();

public slots:
    void sltFinish(QNetworkReply *reply);
    void slotError(QNetworkReply::NetworkError code);

protected:
    KsSignedTransport(const QString &host, QObject *parent);

    // The identity and key of the account signature; the key is also the sister-brand key.
    virtual QString identity() const = 0;
    virtual QString signingKey() const = 0;
    // Called before the manager is replaced because it reports no network.
    virtual void beforeInaccessibleReset() { }
    // Called once per request after its time-out object is armed.
    virtual void requestStarted(QReplyTimeout *timeout) = 0;
    // Called when a reply finishes, before its outcome is reported.
    virtual void replyFinishing() { }

    void resetNetworkManager();

private:
    QString send(bool post, const QStringMap &params, const QString &api);
    QNetworkAccessManager *accessibleManager();
    void report(QNetworkReply *reply);

    const QString m_host;
    const bool m_oylaHost;
    KsNetworkManagerHolder *m_holder;
};
