#pragma once

#include "KsUpdaterRestClient.h"

// The blocking client: a session-signed GET that waits in a local event loop (at most 3000 ms)
// and returns the reply's object, empty on any failure.
class KsCloudCommmonSyncInterface : public KsUpdaterRestClient
{
    Q_OBJECT
public:
    explicit KsCloudCommmonSyncInterface(QObject *parent = nullptr);

    QJsonObject httpGet(const QStringMap &params, const QString &api, const QString &host);
    QJsonObject httpGet(const QStringMap &params, const QString &api);
    QJsonObject getHttpBackData(QNetworkReply *reply);

    // The most the caller's thread is held.
    static const int kWaitMs = 3000;

private:
    QJsonObject waitFor(const QUrl &url);
};
