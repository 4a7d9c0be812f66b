#pragma once

#include "KsCloudRestClient.h"

// The common client's GET that waits for its answer: the caller's thread runs a local event loop
// (user input held back) until the reply, the client's time-out or the wait cap, whichever comes
// first, and gets the answer object or {}.
class KsCloudCommmonSyncInterface : public KsCloudRestClient
{
    Q_OBJECT
public:
    // The longest wait; TAVO_CLOUD_SYNC_WAIT_MS (milliseconds) shortens it for tests.
    static int waitCapMs();

    explicit KsCloudCommmonSyncInterface(QObject *parent = nullptr);

    QStringMap getSignParams(const QStringMap &params) const override;

    QJsonObject httpGetSync(const QStringMap &params, const QString &api);
    QJsonObject httpGetSync(const QStringMap &params, const QString &api, const QString &host);

private:
    QJsonObject waitForAnswer(QNetworkReply *reply, const QStringMap &params, const QString &api);
    QJsonObject getHttpBackData(QNetworkReply *reply);

    const QString m_clientId;
    const QString m_clientKey;
};
