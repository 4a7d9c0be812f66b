/*
 * The type-1 curl client reads its host, application name and key from "version.ini" once, at
 * construction. Every request signs its map with signWithAppName at call time, so "resttime" is
 * the current second. GET sends the signed map as the query and POST as the form body. Both run
 * one blocking transfer, then report emits one signal; when libcurl could not start there is only
 * a log line. Each request returns the URL it used, without parameters for POST.
 */
#include "KsCloudRestByCurl.h"

#include "KsCurlHelpers.h"
#include "KsCurlTransfer.h"
#include "KsVersionIni.h"

#include <QDebug>

KsCloudRestByCurl::KsCloudRestByCurl(QObject *parent)
    : QObject(parent)
    , m_host(getHostFromVersionIni(QStringLiteral("cloudRest")))
    , m_appName(readVersionIniValue(QStringLiteral("appName")))
    , m_appKey(readVersionIniValue(QStringLiteral("appKey")))
{ }

// The configured host is used as read; an empty one leaves a URL without scheme, which fails
// in libcurl and is reported like any failed transfer.
QString KsCloudRestByCurl::httpGet(const QStringMap &params, const QString &api)
{
    return getFrom(m_host, params, api);
}

QString KsCloudRestByCurl::httpGet(const QStringMap &params, const QString &api, const QString &host)
{
    // A caller's host gets its "/" here; m_host already carries one from getHostFromVersionIni.
    return getFrom(withSlash(host), params, api);
}

QString KsCloudRestByCurl::httpPost(const QStringMap &params, const QString &api)
{
    return postTo(m_host, params, api);
}

QString KsCloudRestByCurl::httpPost(const QStringMap &params, const QString &api, const QString &host)
{
    return postTo(withSlash(host), params, api);
}

QString KsCloudRestByCurl::getFrom(const QString &base, const QStringMap &params, const QString &api)
{
    const QString url = base + api + buildQuery(signWithAppName(params, m_appName, m_appKey));
    curlGet(url, api);
    return url;
}

QString KsCloudRestByCurl::postTo(const QString &base, const QStringMap &params, const QString &api)
{
    const QString url = base + api;
    curlPost(url, api, buildBody(signWithAppName(params, m_appName, m_appKey)));
    return url;
}

void KsCloudRestByCurl::curlGet(const QString &url, const QString &api)
{
    const KsCurlResult result = KsCurlTransfer::get(url);
    // No signal follows, so the receiver hears nothing for this request.
    if (!result.started) {
        qWarning() << "KsCloudRestByCurl::curlGet: libcurl could not start, api" << api;
        return;
    }
    report(api, result.code, result.status, QString::fromStdString(result.body));
}

void KsCloudRestByCurl::curlPost(const QString &url, const QString &api, const QByteArray &body)
{
    const KsCurlResult result = KsCurlTransfer::post(url, body);
    if (!result.started) {
        qWarning() << "KsCloudRestByCurl::curlPost: libcurl could not start, api" << api;
        return;
    }
    report(api, result.code, result.status, QString::fromStdString(result.body));
}

void KsCloudRestByCurl::report(const QString &api, int code, long status, const QString &answerText)
{
    // Example: a time-out gives code 28, so sglHttpRequestError(api, 28, "28"). Status 404 after a
    // good transfer gives (api, 0, "0"). A 200 whose body is not a JSON object still finishes,
    // with an empty object.
    const QString codeText = QString::number(code);
    if (code != 0) {
        qDebug() << "KsCloudRestByCurl: transfer failed, api" << api << "code" << code;
        emit sglHttpRequestError(api, code, codeText);
    } else if (status != 200) {
        emit sglHttpRequestError(api, 0, codeText);
    } else {
        emit sglHttpRequestFinish(api, jsonObjectFromText(answerText), codeText);
    }
}
