#pragma once

#include "KsCloudSign.h"

#include <QJsonObject>
#include <QObject>

class QNetworkAccessManager;
class QNetworkReply;

// Unsigned JSON POST to the AI platform host each call names. Every reply, whatever its HTTP
// status, is read as JSON; a request that runs into its time-out ends as error 5.
class KsCloudAiOpt : public QObject
{
    Q_OBJECT
public:
    explicit KsCloudAiOpt(QObject *parent);
    ~KsCloudAiOpt() override;

    void httpPost(const QStringMap &params, const QString &api, const QString &host);

    // The body sent for params: a flat JSON object of strings, compact.
    static QByteArray jsonBody(const QStringMap &params);

signals:
    void sglHttpRequestFinish(QString api, QJsonObject answer, QString url);
    void sglHttpRequestError(QString api, int code, QString url);

public slots:
    void sltFinish(QNetworkReply *reply);

private:
    QNetworkAccessManager *m_manager;
};
