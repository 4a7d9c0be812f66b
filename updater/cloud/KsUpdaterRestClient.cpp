/*
 * Implements the base that the updater's REST clients share. A request method joins a host, the
 * api path, and either the signed query (GET and DELETE) or a form body of the same signed pairs
 * (POST and PUT). It may first refuse when the manager reports the network as not accessible. send
 * then sends through the client's own QNetworkAccessManager, and watch arms a per-reply timer for
 * timed requests. With asynchronous construction, every finished reply reaches sltFinish, which
 * emits one outcome signal; replies the timer has marked are dropped there.
 */
#include "KsUpdaterRestClient.h"

#include "KsCloudSign.h"
#include "KsVersionIni.h"

#include <QDebug>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace {

// Marks a reply that already had its outcome (a time-out): its finish is dropped.
const char *const kTimedOut = "tavoTimedOut";

QString withoutQuery(const QUrl &url)
{
    // Used for logging only; RemoveQuery keeps scheme, host and path and drops everything from "?"
    // on.
    return url.toString(QUrl::RemoveQuery);
}

// Only NotAccessible counts as offline, so an unknown accessibility lets the request go. The
// deprecated Qt call is wrapped to silence its warning.
bool notAccessible(const QNetworkAccessManager *manager)
{
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    return manager->networkAccessible() == QNetworkAccessManager::NotAccessible;
    QT_WARNING_POP
}

void logAccessibility(const QString &where, const QNetworkAccessManager *manager)
{
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    qDebug() << where << manager->networkAccessible();
    QT_WARNING_POP
}

} // namespace

KsUpdaterRestClient::KsUpdaterRestClient(const char *className, Signing signing, QObject *parent, bool asynchronous)
    : QObject(parent)
    , m_className(className)
    , m_signing(signing)
    , m_manager(new QNetworkAccessManager(this))
{
    // The blocking subclass passes false, so its replies never reach sltFinish and it must read
    // and free them itself.
    if (asynchronous)
        connect(m_manager, &QNetworkAccessManager::finished, this, &KsUpdaterRestClient::sltFinish);
}

QUrl KsUpdaterRestClient::signedUrl(const QString &host, const QString &api, const QStringMap &params) const
{
    // The host is used exactly as given, so the caller supplies any trailing slash.
    return makeUrl(host + api + toQueryString(params));
}

QJsonObject KsUpdaterRestClient::replyObject(QNetworkReply *reply)
{
    // Scheduled first so that every early return below still frees the reply; reading the reply
    // stays valid until control goes back to the event loop.
    reply->deleteLater();
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    qDebug() << QString("%1::sltFinish statusCode:").arg(m_className) << status.toInt() << apiName(reply);
    // Anything other than a 200 without a network error, including a 401, gives an empty object
    // and, unlike sltFinish, no signal.
    if (status.toInt() != 200 || reply->error() != QNetworkReply::NoError)
        return QJsonObject();
    const QJsonDocument document = QJsonDocument::fromJson(reply->readAll());
    // Empty JSON such as "{}" counts as no answer. A non-empty array passes here, but object() on
    // it is empty.
    if (document.isNull() || document.isEmpty())
        return QJsonObject();
    const QJsonObject object = document.object();
    logBeforeFinish(object);
    return object;
}

void KsUpdaterRestClient::logBeforeFinish(const QJsonObject &object) const
{
    switch (m_finishLog) {
    case FinishLog::None:
        return;
    case FinishLog::ObjectKeys:
        // Keys only: an answer may carry tokens or signed addresses.
        qDebug() << QString("%1::sltFinish jsonObj:").arg(m_className) << object.keys();
        return;
    case FinishLog::EmitLine:
        qDebug() << QString("%1 emit sglHttpRequestFinish").arg(m_className);
        return;
    }
}

// Any other name leaves m_host as it was, which is empty unless it was set earlier.
void KsUpdaterRestClient::setHostFromVersionIni(const QString &name)
{
    // Only these two keys exist for the updater's clients.
    if (name == "cloudHost" || name == "cloudRest")
        m_host = getHostFromVersionIni(name, VersionIniLookup::ProgramFolderExact);
}

void KsUpdaterRestClient::setIdentity(const QString &clientId, const QString &secret)
{
    m_clientId = clientId;
    m_secret = secret;
}

QString KsUpdaterRestClient::withSlash(const QString &host)
{
    // Example: "host" becomes "host/", while "host/" stays as it is.
    return host.endsWith('/') ? host : host + '/';
}

QString KsUpdaterRestClient::toQueryString(const QStringMap &params) const
{
    switch (m_signing) {
    case Signing::Session:
        return buildQuery(signWithSessionKey(params, m_clientId, m_secret, signTimeNow(), TildeForm::Kept));
    case Signing::AppName:
        return buildQuery(signWithAppName(params, m_clientId, m_secret, signTimeNow(), TildeForm::Kept));
    case Signing::Oyla:
        // Raw values: percent-encoded here, so that "&", "=", "+" or "#" in one cannot change the request.
        return buildEncodedQuery(signOyla(params, m_secret, QString(), signTimeNow(), OylaForms::AuthcodeOnly));
    }
    // Reached only for a value outside the three Signing forms; the URL then carries no query.
    return QString();
}

QByteArray KsUpdaterRestClient::toFormBody(const QStringMap &params) const
{
    const QString query = toQueryString(params);
    // mid(1) drops the leading "?", so "?a=1&b=2" becomes "a=1&b=2", and an empty query stays
    // empty.
    return query.mid(1).toUtf8();
}

QUrl KsUpdaterRestClient::makeUrl(const QString &text) const
{
    // TolerantMode lets QUrl correct common mistakes in the text instead of rejecting it.
    return QUrl(text, QUrl::TolerantMode);
}

bool KsUpdaterRestClient::refuseWhenNotAccessible(const char *operation)
{
    if (!notAccessible(m_manager))
        return false;
    // After the reset, the next call's check sees Accessible unless the manager changes the state
    // again.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    m_manager->setNetworkAccessible(QNetworkAccessManager::Accessible);
    QT_WARNING_POP
    if (operation)
        qDebug() << QString("%1::%2").arg(m_className, operation) << "emit sglHttpConnectError";
    // Callers return the URL string after this, having sent nothing.
    emit sglHttpConnectError();
    return true;
}

QString KsUpdaterRestClient::send(
    const QByteArray &verb, const QUrl &url, const QByteArray &body, bool timed, bool unsyncAttribute)
{
    QNetworkRequest request(url);
    // Sets SynchronousRequestAttribute to false explicitly, which keeps the request asynchronous.
    if (unsyncAttribute)
        request.setAttribute(QNetworkRequest::SynchronousRequestAttribute, false);
    QNetworkReply *reply = nullptr;
    // Any verb other than GET, DELETE or POST is sent as PUT with the body.
    if (verb == "GET")
        reply = m_manager->get(request);
    else if (verb == "DELETE")
        reply = m_manager->deleteResource(request);
    else if (verb == "POST")
        reply = m_manager->post(request, body);
    else
        reply = m_manager->put(request, body);
    watch(reply, timed);
    // The full URL, signed query included, goes back to the caller.
    return url.toString();
}

void KsUpdaterRestClient::watch(QNetworkReply *reply, bool timed)
{
    if (!timed)
        return;
    // One timer per request, so that every request gets its own time-out and exactly one outcome.
    auto *timer = new QTimer(reply);
    timer->setSingleShot(true);
    // Parented to the reply, the timer is destroyed with it; the QPointer turns a vanished reply
    // into a no-op.
    QPointer<QNetworkReply> guarded(reply);
    connect(timer, &QTimer::timeout, this, [this, guarded] {
        // A finished reply has already had its outcome through sltFinish.
        if (!guarded || guarded->isFinished())
            return;
        // The mark is set before abort, because abort finishes the reply and sltFinish must
        // already see the mark to drop that finish. The time-out is then the reply's only outcome.
        guarded->setProperty(kTimedOut, true);
        emit sglhttptimeout();
        guarded->abort();
    });
    // m_timeoutMs is read now, so setTimeoutMs changes only requests sent afterwards.
    timer->start(m_timeoutMs);
}

QString KsUpdaterRestClient::httpDelete(const QStringMap &params, const QString &api, const QString &host)
{
    const QUrl url = makeUrl(withSlash(host) + api + toQueryString(params));
    if (refuseWhenNotAccessible())
        return url.toString();
    // DELETE requests are never timed; their outcome comes only from the reply's finish.
    return send("DELETE", url, QByteArray(), false, false);
}

QString KsUpdaterRestClient::httpDelete(const QStringMap &params, const QString &api)
{
    const QUrl url = makeUrl(m_host + api + toQueryString(params));
    if (refuseWhenNotAccessible())
        return url.toString();
    return send("DELETE", url, QByteArray(), false, false);
}

QString KsUpdaterRestClient::httpGet(const QStringMap &params, const QString &api, const QString &host)
{
    const QUrl url = makeUrl(withSlash(host) + api + toQueryString(params));
    // Only a subclass that returns true, as the PHP-inside client does, gets logging, the
    // accessibility check and a timer here. Otherwise the GET goes out at once, untimed.
    const bool checked = checksExplicitGet();
    if (checked) {
        const QString where = QString("%1::httpGet").arg(m_className);
        // Without the query: it carries the request's signature.
        qDebug() << where << "geturl" << withoutQuery(url);
        logAccessibility(where, m_manager);
        if (refuseWhenNotAccessible("httpGet"))
            return url.toString();
    }
    return send("GET", url, QByteArray(), checked, checked);
}

QString KsUpdaterRestClient::httpGet(const QStringMap &params, const QString &api)
{
    const QUrl url = makeUrl(m_host + api + toQueryString(params));
    if (refuseWhenNotAccessible())
        return url.toString();
    // The configured-host GET is always checked and timed; the explicit asynchronous attribute is
    // set only for session-signed clients.
    return send("GET", url, QByteArray(), true, m_signing == Signing::Session);
}

QString KsUpdaterRestClient::httpPost(const QStringMap &params, const QString &api, const QString &host)
{
    // No accessibility check and no timer. The URL has no query, so the signature travels only in
    // the body.
    const QUrl url = makeUrl(withSlash(host) + api);
    return send("POST", url, toFormBody(params), false, false);
}

QString KsUpdaterRestClient::httpPost(const QStringMap &params, const QString &api)
{
    const QUrl url = makeUrl(m_host + api);
    if (refuseWhenNotAccessible())
        return url.toString();
    return send("POST", url, toFormBody(params), true, m_signing == Signing::Session);
}

QString KsUpdaterRestClient::httpPut(
    const QStringMap &params, const QString &api, const QString &key, const QString &host)
{
    // The key becomes the last path segment, which apiName strips again. Neither PUT form checks
    // accessibility or is timed.
    return send("PUT", makeUrl(withSlash(host) + api + '/' + key), toFormBody(params), false, false);
}

QString KsUpdaterRestClient::httpPut(const QStringMap &params, const QString &api, const QString &key)
{
    return send("PUT", makeUrl(m_host + api + '/' + key), toFormBody(params), false, false);
}

QString KsUpdaterRestClient::apiName(const QNetworkReply *reply)
{
    // Example: "h/" + "device" + "/42" gives path "/device/42", so a PUT's api name is "device"
    // while a GET's would be "device/42". A path inside the host, such as "h/v1/", stays in the
    // name as "v1/device".
    QString api = reply->url().path(QUrl::FullyDecoded).mid(1);
    if (reply->operation() == QNetworkAccessManager::PutOperation)
        api = api.left(api.lastIndexOf('/'));
    return api;
}

void KsUpdaterRestClient::sltFinish(QNetworkReply *reply)
{
    // Freed on every path; the reply's data is read before control goes back to the event loop.
    reply->deleteLater();
    // A timed-out reply has already emitted sglhttptimeout, so the finish caused by its abort is
    // dropped.
    if (reply->property(kTimedOut).toBool())
        return;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QString api = apiName(reply);
    const QString url = reply->url().toString();
    qDebug() << QString("%1::sltFinish statusCode:").arg(m_className) << status.toInt();
    if (status.toInt() == 200 && reply->error() == QNetworkReply::NoError) {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(reply->readAll(), &error);
        if (error.error != QJsonParseError::NoError || document.isNull()) {
            // An answer that is not JSON would otherwise leave the caller waiting for ever.
            emit sglHttpRequestError(api, int(QNetworkReply::UnknownContentError), url);
            return;
        }
        // An array carries no object: the receiver gets an empty one.
        const QJsonObject object = document.object();
        logBeforeFinish(object);
        emit sglHttpRequestFinish(api, object, url);
    } else if (status.toInt() == 401) {
        // A 401 is reported without api or URL.
        emit sglHttpAuthenticateError();
    } else {
        // Example: a refused connection has no status, which reads as 0, so it lands here with
        // ConnectionRefusedError as the code; a 500 carries InternalServerError.
        emit sglHttpRequestError(api, int(reply->error()), url);
    }
}
