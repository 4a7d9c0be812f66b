/*
 * Sends the family's REST requests and turns each reply into exactly one reported outcome. A
 * public httpGet, httpPost, httpPut or httpDelete call goes to sendWithQuery or sendWithBody,
 * which build the URL and sign through the virtual getUrlParams or getPostData. execute then picks
 * a manager and sends, and watch enters the reply with its QHttpTimer into m_replies. After that,
 * either the reply's finished() reaches sltFinish and report, or the timer reaches
 * handlehttptimeOut. Whichever comes first takes the entry out of m_replies, so the other finds
 * nothing and returns; both paths release the reply to the holder and end with requestEnded.
 */
#include "KsCloudRestClient.h"

#include "KsNetworkManagerHolder.h"
#include "QHttpTimer.h"

#include <QCoreApplication>
#include <QDebug>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {

// Rule line of 44 '=' characters that frames each debug record.
const QString kSeparator(44, QLatin1Char('='));

// Applied only to an explicit host: "h" becomes "h/", while "h/" stays as it is.
QString withSlash(const QString &host)
{
    return host.endsWith(QLatin1Char('/')) ? host : host + QLatin1Char('/');
}

// Request texts are translated in the context the whole family shares.
QString text(const char *key)
{
    // With no translation loaded, the key itself comes back as the text.
    return QCoreApplication::translate("QObject", key);
}

} // namespace

// A null holder is replaced by one made as this client's child, so it goes with the client; a
// holder that is passed in is not made a child here and may be shared by several clients.
KsCloudRestClient::KsCloudRestClient(
    const QString &host, const Options &options, KsNetworkManagerHolder *holder, QObject *parent)
    : QObject(parent)
    , m_host(host)
    , m_options(options)
    , m_holder(holder ? holder : new KsNetworkManagerHolder(this))
{ }

// Walks a copy and clears the table first, so nothing done inside the loop changes the map being
// walked. The timers are children of this client and go with it.
KsCloudRestClient::~KsCloudRestClient()
{
    // A shared holder outlives this client: its replies must not call back into a dead object.
    const auto replies = m_replies;
    m_replies.clear();
    for (auto it = replies.constBegin(); it != replies.constEnd(); ++it) {
        QNetworkReply *reply = it.key();
        // Disconnected before abort, because abort() emits finished(), which would otherwise reach
        // sltFinish during destruction.
        disconnect(reply, nullptr, this, nullptr);
        reply->abort();
        releaseReply(reply);
    }
}

QString KsCloudRestClient::getUrlParams(const QStringMap &params) const
{
    // Signs the params first, then joins the signed pairs unencoded behind '?'.
    return buildQuery(getSignParams(params));
}

QByteArray KsCloudRestClient::getPostData(const QStringMap &params) const
{
    // The signed pairs joined with '&', values unencoded, as UTF-8 bytes.
    return buildBody(getSignParams(params));
}

// Every variant returns the URL it sent to, query included; the overloads that take a host send
// there instead of the configured host.
QString KsCloudRestClient::httpGet(const QStringMap &params, const QString &api)
{
    return sendWithQuery(QNetworkAccessManager::GetOperation, params, api, QString(), "httpGet");
}

QString KsCloudRestClient::httpGet(const QStringMap &params, const QString &api, const QString &host)
{
    return sendWithQuery(QNetworkAccessManager::GetOperation, params, api, host, "httpGet");
}

QString KsCloudRestClient::httpPost(const QStringMap &params, const QString &api)
{
    return sendWithBody(QNetworkAccessManager::PostOperation, params, api, QString(), QString(), "httpPost");
}

QString KsCloudRestClient::httpPost(const QStringMap &params, const QString &api, const QString &host)
{
    return sendWithBody(QNetworkAccessManager::PostOperation, params, api, host, QString(), "httpPost");
}

// PUT appends "/key" to the api path and sends the signed params as its body; report cuts that
// last segment off the path it signals.
QString KsCloudRestClient::httpPut(const QStringMap &params, const QString &api, const QString &key)
{
    return sendWithBody(QNetworkAccessManager::PutOperation, params, api, QString(), key, "httpPut");
}

QString KsCloudRestClient::httpPut(
    const QStringMap &params, const QString &api, const QString &key, const QString &host)
{
    return sendWithBody(QNetworkAccessManager::PutOperation, params, api, host, key, "httpPut");
}

QString KsCloudRestClient::httpDelete(const QStringMap &params, const QString &api)
{
    return sendWithQuery(QNetworkAccessManager::DeleteOperation, params, api, QString(), "httpDelete");
}

QString KsCloudRestClient::httpDelete(const QStringMap &params, const QString &api, const QString &host)
{
    return sendWithQuery(QNetworkAccessManager::DeleteOperation, params, api, host, "httpDelete");
}

// Logging happens before signing, so the log shows only the caller's keys. Example: base "h/", api
// "v1/list" and a signed map {a: 1, b: 2} give "h/v1/list?a=1&b=2". TolerantMode lets QUrl correct
// stray characters in unencoded values instead of rejecting the URL.
QString KsCloudRestClient::sendWithQuery(QNetworkAccessManager::Operation operation, const QStringMap &params,
    const QString &api, const QString &host, const char *operationName)
{
    logRequest(operationName, host, api, QString(), params);
    const QUrl url(baseFor(host) + api + getUrlParams(params), QUrl::TolerantMode);
    execute(operation, url, QByteArray(), params, api);
    return url.toString();
}

QString KsCloudRestClient::sendWithBody(QNetworkAccessManager::Operation operation, const QStringMap &params,
    const QString &api, const QString &host, const QString &key, const char *operationName)
{
    // Only PUT puts the key into the URL; POST uses the bare api path.
    const bool isPut = operation == QNetworkAccessManager::PutOperation;
    logRequest(operationName, host, api, isPut ? key : QString(), params);
    const QUrl url(baseFor(host) + api + (isPut ? QLatin1Char('/') + key : QString()), QUrl::TolerantMode);
    execute(operation, url, getPostData(params), params, api);
    return url.toString();
}

// Example: a GET while the manager reports NotAccessible resets the holder and sends on the new
// manager. A DELETE in the same state keeps the manager and marks it Accessible, unless
// resetBeforeDelete is set. A PUT always goes out on the current manager, whatever it reports.
QNetworkAccessManager *KsCloudRestClient::managerFor(QNetworkAccessManager::Operation operation)
{
    QNetworkAccessManager *manager = m_holder->current();
    // networkAccessible is deprecated in later Qt 5 versions; QT_WARNING_DISABLE_DEPRECATED keeps
    // the build quiet about it.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    if (operation == QNetworkAccessManager::PutOperation
        || manager->networkAccessible() != QNetworkAccessManager::NotAccessible)
        return manager;
    if (operation == QNetworkAccessManager::DeleteOperation && !m_options.resetBeforeDelete) {
        manager->setNetworkAccessible(QNetworkAccessManager::Accessible);
        return manager;
    }
    QT_WARNING_POP
    m_holder->reset();
    return m_holder->current();
}

QString KsCloudRestClient::baseFor(const QString &host) const
{
    // An empty host gives the configured m_host used as it was given, with no slash added.
    return host.isEmpty() ? m_host : withSlash(host);
}

QNetworkRequest KsCloudRestClient::makeRequest(QNetworkAccessManager::Operation operation, const QUrl &url) const
{
    QNetworkRequest request(url);
    request.setRawHeader("accept", "application/json");
    request.setAttribute(QNetworkRequest::SynchronousRequestAttribute, false);
    // With jsonContentType set, every operation, GET and DELETE included, gets the JSON type.
    // Otherwise only POST and PUT carry the form type, and GET and DELETE carry none.
    if (m_options.jsonContentType)
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    else if (operation == QNetworkAccessManager::PostOperation || operation == QNetworkAccessManager::PutOperation)
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    return request;
}

void KsCloudRestClient::execute(QNetworkAccessManager::Operation operation, const QUrl &url, const QByteArray &body,
    const QStringMap &params, const QString &api)
{
    // Request logging needs both a log name and logRequests. PUT and DELETE fall back to the
    // "::execute" step name.
    if (!m_options.logName.isEmpty() && m_options.logRequests) {
        const char *step = operation == QNetworkAccessManager::GetOperation ? "::httpGetExecute"
            : operation == QNetworkAccessManager::PostOperation             ? "::httpPostExecute"
                                                                            : "::execute";
        // The query carries the signature and the caller's values: it stays out of the log.
        logRecord(m_options.logName + QLatin1String(step) + QLatin1Char('\n') + kSeparator + QStringLiteral("\nurl:")
            + url.toString(QUrl::RemoveQuery) + QLatin1Char('\n') + kSeparator);
    }
    const QNetworkRequest request = makeRequest(operation, url);
    QNetworkAccessManager *manager = managerFor(operation);
    QNetworkReply *reply = nullptr;
    // Any operation other than GET, POST or PUT is sent as DELETE; the public calls only ever pass
    // these four.
    switch (operation) {
    case QNetworkAccessManager::GetOperation:
        reply = manager->get(request);
        break;
    case QNetworkAccessManager::PostOperation:
        reply = manager->post(request, body);
        break;
    case QNetworkAccessManager::PutOperation:
        reply = manager->put(request, body);
        break;
    default:
        reply = manager->deleteResource(request);
        break;
    }
    watch(reply, params, api);
}

QHttpTimer *KsCloudRestClient::watch(QNetworkReply *reply, const QStringMap &params, const QString &api)
{
    // track counts the reply under its own manager, so a later reset keeps that manager alive
    // until the reply is released.
    m_holder->track(reply);
    // A shared holder may go first when a worker thread ends: forget the replies it takes along.
    connect(reply, &QObject::destroyed, this, [this, reply] { m_replies.remove(reply); });
    // Each reply reports through its own finished(): a later manager reset cannot lose it.
    connect(reply, &QNetworkReply::finished, this, [this, reply] { sltFinish(reply); });

    // A child of this client that carries the caller's unsigned params and api for the outcome
    // signals.
    auto *timer = new QHttpTimer(params, api, this);
    connect(timer, &QTimer::timeout, this, &KsCloudRestClient::handlehttptimeOut);
    // Uses m_timeoutMs as it is now, so a later setTimeout does not change a running request. A
    // QTimer repeats by default, which is why handlehttptimeOut stops it first.
    timer->start(m_timeoutMs);
    // Keyed by reply; this entry is the only link from a timer back to its request.
    m_replies.insert(reply, timer);
    return timer;
}

void KsCloudRestClient::logRecord(const QString &record) const
{
    // noquote prints the record as written, line breaks included, instead of as a quoted string.
    qDebug().noquote() << record;
}

void KsCloudRestClient::logRequest(const char *operationName, const QString &host, const QString &api,
    const QString &key, const QStringMap &params) const
{
    // The same gate as the log in execute: a log name and logRequests.
    if (m_options.logName.isEmpty() || !m_options.logRequests)
        return;
    // Keys only: values may be tokens or personal data.
    QString record = m_options.logName + QStringLiteral("::") + QLatin1String(operationName) + QLatin1Char('\n')
        + kSeparator + QStringLiteral("\nhost:") + m_host + QStringLiteral("\napi:") + api;
    // The PUT key and an explicit host are added only when they are present; the host is labelled
    // apiLocator.
    if (!key.isEmpty())
        record += QStringLiteral("\nkey:") + key;
    if (!host.isEmpty())
        record += QStringLiteral("\napiLocator:") + host;
    // QMap keys come sorted, so the keys are listed in key order.
    record += QStringLiteral("\nparams:") + QStringList(params.keys()).join(QLatin1Char(',')) + QLatin1Char('\n')
        + kSeparator;
    logRecord(record);
}

void KsCloudRestClient::releaseReply(QNetworkReply *reply)
{
    // Released before deleteLater, which is used instead of delete because the reply may still be
    // inside its own finished() emission.
    m_holder->release(reply);
    reply->deleteLater();
}

void KsCloudRestClient::sltFinish(QNetworkReply *reply)
{
    // take() both finds and removes the entry, so a second finished(), or a reply that already
    // timed out, finds no timer and is ignored.
    QHttpTimer *timer = m_replies.take(reply);
    if (!timer)
        return;
    const QStringMap params = timer->params();
    const QString api = timer->api();
    // Stopped so its timeout cannot fire for a request that has already ended.
    timer->stop();
    timer->deleteLater();
    report(reply, params, api);
    // Runs only after every signal of the outcome has been emitted.
    requestEnded();
}

void KsCloudRestClient::report(QNetworkReply *reply, const QStringMap &params, const QString &api)
{
    // The status is 0 when no HTTP answer came, because toInt of an invalid attribute gives 0.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    const QString urlText = reply->url().toString();
    // The path without its leading '/': "/v1/list" gives "v1/list". For PUT the key segment is cut
    // again, so "v1/item/42" gives "v1/item", and a path with no '/' left gives an empty string.
    QString path = reply->url().path(QUrl::FullyDecoded).mid(1);
    if (reply->operation() == QNetworkAccessManager::PutOperation) {
        const int slash = path.lastIndexOf(QLatin1Char('/'));
        path = slash >= 0 ? path.left(slash) : QString();
    }
    // Read before releaseReply schedules the reply for deletion.
    const QByteArray body = reply->readAll();
    // Reply logging needs only a log name, not logRequests; the body is logged by its size, never
    // by its content.
    if (!m_options.logName.isEmpty()) {
        QDebug record = qDebug().noquote()
            << m_options.logName + QStringLiteral("::sltFinish") << "error:" << error << "status:" << status;
        if (m_options.logReplyBody)
            record << "body bytes:" << body.size();
    }
    // Nothing of this request is left in the table before anyone hears of it: a receiver may run
    // a nested event loop in which other replies finish.
    releaseReply(reply);

    // Only a 200 with no network error counts as an answer; any other 2xx status falls through to
    // the error branch.
    if (status == 200 && error == QNetworkReply::NoError) {
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
        // A body that does not parse as JSON is reported as a format error, with 200 as its code.
        if (parseError.error != QJsonParseError::NoError) {
            const QString message = text("ID_HTTP_RESLUT_FORMAT_ERROR");
            emit sglHttpRequestError(path, status, message);
            emit sglHttpRequestErrorWithInfo(params, api, status, message);
        } else {
            // An array, "{}" and "[]" answer with an empty object: the caller still hears back.
            const QJsonObject object = document.object();
            emit sglHttpRequestFinish(path, object, urlText);
            emit sglHttpRequestFinishWithInfo(params, path, object, urlText);
        }
    } else if (status == 401) {
        emit sglHttpAuthenticateError();
        emit sglHttpAuthenticateErrorWithInfo(params, path, status, text("ID_Cloud_Authenticate_Error"));
    } else {
        emit sglHttpRequestError(path, int(error), urlText);
        emit sglHttpRequestErrorWithInfo(params, api, status, text(m_options.requestErrorText));
    }
    // Checked after the signals of every branch; the reset only affects requests sent afterwards.
    if (error == QNetworkReply::UnknownNetworkError)
        resetNetworkManager();
}

void KsCloudRestClient::handlehttptimeOut()
{
    // sender() is the timer that fired; a direct call has no timer and does nothing.
    auto *timer = qobject_cast<QHttpTimer *>(sender());
    if (!timer)
        return;
    timer->stop();
    // key() searches the table by value; a null result means the request has already ended.
    QNetworkReply *reply = m_replies.key(timer, nullptr);
    if (!reply)
        return;
    m_replies.remove(reply);
    // The time-out is this request's one outcome: a late answer must not follow it.
    disconnect(reply, nullptr, this, nullptr);
    reply->abort();
    releaseReply(reply);
    // Params and api are copied before the timer is scheduled for deletion.
    const QStringMap params = timer->params();
    const QString api = timer->api();
    timer->deleteLater();
    // The info form comes first, then the plain signal, then requestEnded.
    emit sglhttptimeoutWithInfo(params, api);
    emit sglhttptimeout();
    requestEnded();
}

void KsCloudRestClient::resetNetworkManager()
{
    // Only the holder's manager changes, so with a shared holder every client on it switches.
    m_holder->reset();
}
