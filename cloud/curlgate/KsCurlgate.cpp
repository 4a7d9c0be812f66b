/*
 * The type-0 curl client reads its "cloudHost" base once, at construction, and signs every request
 * at call time through signParams. GET carries the signed map in the query and POST in the form
 * body. curlGet and curlPost run one blocking transfer and emit one signal, whose third argument
 * is the URL; when libcurl could not start they only log.
 */
#include "KsCurlgate.h"

#include "KsCloudKeys.h"
#include "KsCurlHelpers.h"
#include "KsCurlTransfer.h"
#include "KsVersionIni.h"

#include <QDebug>

KsCurlgate::KsCurlgate(QObject *parent)
    : QObject(parent)
    , m_host(getHostFromVersionIni(QStringLiteral("cloudHost")))
{ }

QString KsCurlgate::httpGet(const QStringMap &params, const QString &api)
{
    // m_host carries its "/" from getHostFromVersionIni; an empty one leaves the URL starting at
    // api.
    const QString url = m_host + api + buildQuery(signParams(params));
    curlGet(url, api);
    return url;
}

QString KsCurlgate::httpGet(const QStringMap &params, const QString &api, const QString &host)
{
    const QString url = withSlash(host) + api + buildQuery(signParams(params));
    curlGet(url, api);
    return url;
}

QString KsCurlgate::httpPost(const QStringMap &params, const QString &api)
{
    const QString url = m_host + api;
    curlPost(url, api, buildBody(signParams(params)));
    return url;
}

QString KsCurlgate::httpPost(const QStringMap &params, const QString &api, const QString &host)
{
    const QString url = withSlash(host) + api;
    curlPost(url, api, buildBody(signParams(params)));
    return url;
}

void KsCurlgate::curlGet(const QString &url, const QString &api)
{
    const KsCurlResult result = KsCurlTransfer::get(url);
    if (!result.started) {
        qWarning() << "KsCurlgate::curlGet: libcurl could not start, api" << api;
        return;
    }
    if (result.code != 0) {
        qDebug() << "KsCurlgate::curlGet: transfer failed, api" << api << "code" << result.code;
        emit sglHttpRequestError(api, result.code, url);
        return;
    }
    if (result.status != 200) {
        // Code 0 marks an HTTP status other than 200; a non-zero code marks a libcurl failure,
        // such as 28 for a time-out.
        emit sglHttpRequestError(api, 0, url);
        return;
    }
    const QString text = QString::fromStdString(result.body);
    QJsonObject answer = jsonObjectFromText(text);
    // GET only: any answer that gives an empty object becomes {"returnData": array}. That covers a
    // JSON array and also "{}"; a non-array gives "returnData": [].
    if (answer.isEmpty())
        answer.insert(QStringLiteral("returnData"), jsonArrayFromText(text));
    emit sglHttpRequestFinish(api, answer, url);
}

void KsCurlgate::curlPost(const QString &url, const QString &api, const QByteArray &body)
{
    const KsCurlResult result = KsCurlTransfer::post(url, body);
    if (!result.started) {
        qWarning() << "KsCurlgate::curlPost: libcurl could not start, api" << api;
        return;
    }
    if (result.code != 0) {
        qDebug() << "KsCurlgate::curlPost: transfer failed, api" << api << "code" << result.code;
        emit sglHttpRequestError(api, result.code, url);
        return;
    }
    if (result.status != 200) {
        emit sglHttpRequestError(api, 0, url);
        return;
    }
    // POST does not wrap, so a top-level array arrives as an empty object.
    emit sglHttpRequestFinish(api, jsonObjectFromText(QString::fromStdString(result.body)), url);
}

QStringMap KsCurlgate::signParams(const QStringMap &params) const
{
    return signWithSessionKey(params, QStringLiteral("phpclient"), KsCloudKeys::phpClientKey());
}
