/*
 * Posts JSON bodies to host plus api path. Each reply becomes either a parsed JSON object or an
 * error code, tagged with the api path and full URL. Each request gets a timeout guard, and each
 * reply reaches sltFinish through its own finished connection, which carries the reply pointer.
 */
#include "KsCloudAiOpt.h"

#include "KsLoginTimings.h"
#include "QReplyTimeout.h"

#include <QDebug>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

KsCloudAiOpt::KsCloudAiOpt(QObject *parent)
    : QObject(parent)
    , m_manager(new QNetworkAccessManager(this))
{ }

KsCloudAiOpt::~KsCloudAiOpt()
{
    // Replies still running go with the manager; none may report into this object.
    for (QNetworkReply *reply : m_manager->findChildren<QNetworkReply *>())
        disconnect(reply, nullptr, this, nullptr);
}

QByteArray KsCloudAiOpt::jsonBody(const QStringMap &params)
{
    QJsonObject object;
    // Each value goes in as a JSON string, one per key.
    for (auto it = params.constBegin(); it != params.constEnd(); ++it)
        object.insert(it.key(), it.value());
    // Compact text: no layout spaces, and the values keep theirs.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

void KsCloudAiOpt::httpPost(const QStringMap &params, const QString &api, const QString &host)
{
    const QString base = host.endsWith(QLatin1Char('/')) ? host : host + QLatin1Char('/');
    QNetworkRequest request(QUrl(base + api, QUrl::TolerantMode));
    request.setRawHeader("accept", "application/json");
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    QNetworkReply *reply = m_manager->post(request, jsonBody(params));
    connect(reply, &QNetworkReply::finished, this, [this, reply] { sltFinish(reply); });
    new QReplyTimeout(reply, KsLoginTimings::requestTimeoutMs());
}

void KsCloudAiOpt::sltFinish(QNetworkReply *reply)
{
    // deleteLater keeps the reply readable for the rest of this call.
    reply->deleteLater();
    // The decoded path without its leading slash: "/face/search" gives "face/search". Any path
    // prefix in the host stays in it.
    const QString api = reply->url().path(QUrl::FullyDecoded).mid(1);
    const QString url = reply->url().toString();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    qDebug().noquote() << "KsCloudAiOpt reply" << api << "status" << status << "error" << int(reply->error());
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(reply->readAll(), &parseError);
    // A body that parses as JSON counts as finished, whatever the HTTP status.
    if (parseError.error == QJsonParseError::NoError) {
        emit sglHttpRequestFinish(api, document.object(), url);
        return;
    }
    // No HTTP status: an aborted (timed-out) request says so with its error 5, others with 0.
    const int code = status != 0 ? status
        : reply->error() == QNetworkReply::OperationCanceledError ? int(QNetworkReply::OperationCanceledError)
                                                                  : 0;
    emit sglHttpRequestError(api, code, url);
}
