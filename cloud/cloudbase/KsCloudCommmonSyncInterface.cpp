/*
 * Sends a common-client GET and holds the calling thread until it ends. The holder tracks the
 * reply, a nested event loop runs until the reply finishes or a single timer fires, and the body
 * becomes a JSON object. A failure, a time-out or the cap gives an empty object, and only the
 * client's own time-out is announced by signal.
 */
#include "KsCloudCommmonSyncInterface.h"

#include "KsCloudKeys.h"
#include "KsNetworkManagerHolder.h"
#include "KsVersionIni.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QTimer>

namespace {

// The caller is held at most this long, whatever the client's time-out.
const int kWaitCapMs = 3000;

} // namespace

// The variable counts only when it parses and lies strictly between 0 and kWaitCapMs: 500 gives
// 500, while 0, 5000 or text give 3000.
int KsCloudCommmonSyncInterface::waitCapMs()
{
    bool ok = false;
    const int fromEnv = qEnvironmentVariableIntValue("TAVO_CLOUD_SYNC_WAIT_MS", &ok);
    return ok && fromEnv > 0 && fromEnv < kWaitCapMs ? fromEnv : kWaitCapMs;
}

KsCloudCommmonSyncInterface::KsCloudCommmonSyncInterface(QObject *parent)
    : KsCloudRestClient(getHostFromVersionIni(QStringLiteral("cloudHost")), Options(), nullptr, parent)
    , m_clientId(QStringLiteral("pcclient"))
    , m_clientKey(KsCloudKeys::commonKey())
{ }

QStringMap KsCloudCommmonSyncInterface::getSignParams(const QStringMap &params) const
{
    return signWithSessionKey(params, m_clientId, m_clientKey);
}

// Without a host, the request comes from makeRequest on the manager that managerFor picks for a
// GET; the host overload uses the holder's current manager and sets only the accept header.
QJsonObject KsCloudCommmonSyncInterface::httpGetSync(const QStringMap &params, const QString &api)
{
    const QUrl url(baseFor(QString()) + api + getUrlParams(params), QUrl::TolerantMode);
    QNetworkAccessManager *manager = managerFor(QNetworkAccessManager::GetOperation);
    return waitForAnswer(manager->get(makeRequest(QNetworkAccessManager::GetOperation, url)), params, api);
}

QJsonObject KsCloudCommmonSyncInterface::httpGetSync(const QStringMap &params, const QString &api, const QString &host)
{
    const QUrl url(baseFor(host) + api + getUrlParams(params), QUrl::TolerantMode);
    QNetworkRequest request(url);
    request.setRawHeader("accept", "application/json");
    return waitForAnswer(holder()->current()->get(request), params, api);
}

QJsonObject KsCloudCommmonSyncInterface::waitForAnswer(
    QNetworkReply *reply, const QStringMap &params, const QString &api)
{
    holder()->track(reply);
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // One timer ends the wait: the client's time-out (which is then this request's outcome) or
    // the cap, whichever is earlier.
    const bool timeOutFirst = timeout() <= waitCapMs();
    // E.g. a 30000 ms time-out against the 3000 ms cap waits 3000 ms and, if the reply is still
    // open then, ends silently with {}.
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    limit.start(timeOutFirst ? timeout() : waitCapMs());
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);

    // Still unfinished means the timer fired, so the loop link is cut and the reply is aborted and
    // released without its body being read.
    if (!reply->isFinished()) {
        disconnect(reply, nullptr, &loop, nullptr);
        reply->abort();
        releaseReply(reply);
        if (timeOutFirst) {
            emit sglhttptimeoutWithInfo(params, api);
            emit sglhttptimeout();
        }
        return QJsonObject();
    }
    return getHttpBackData(reply);
}

// Reads status, error and body before releaseReply, then returns the parsed object only for status
// 200, no error and valid JSON; an array body also gives {}.
QJsonObject KsCloudCommmonSyncInterface::getHttpBackData(QNetworkReply *reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    const QByteArray body = reply->readAll();
    releaseReply(reply);
    // Status and size only: the answer may hold personal data.
    logRecord(QStringLiteral("KsCloudCommmonSyncInterface::getHttpBackData status: %1 error: %2 bytes: %3")
                  .arg(status)
                  .arg(int(error))
                  .arg(body.size()));
    if (error == QNetworkReply::UnknownNetworkError)
        resetNetworkManager();
    if (status != 200 || error != QNetworkReply::NoError)
        return QJsonObject();
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    return parseError.error == QJsonParseError::NoError ? document.object() : QJsonObject();
}
