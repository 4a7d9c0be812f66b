/*
 * Performs blocking GETs for callers that need the answer in hand. Both httpGet forms build a
 * session-signed URL and pass it to waitFor. waitFor runs a local event loop until the reply
 * finishes or the wait runs out, then turns the reply into an object through replyObject.
 */
#include "KsCloudCommmonSyncInterface.h"

#include "KsCloudKeys.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

// Passing false for asynchronous leaves the manager's finished signal unconnected, so sltFinish
// never runs and only waitFor reads the replies.
KsCloudCommmonSyncInterface::KsCloudCommmonSyncInterface(QObject *parent)
    : KsUpdaterRestClient("KsCloudCommmonSyncInterface", Signing::Session, parent, false)
{
    setIdentity("pcclient", KsCloudKeys::commonKey());
    setHostFromVersionIni("cloudHost");
    setFinishLog(FinishLog::ObjectKeys);
}

QJsonObject KsCloudCommmonSyncInterface::httpGet(const QStringMap &params, const QString &api, const QString &host)
{
    // Adds the slash and skips the accessibility check, unlike the two-argument form.
    return waitFor(signedUrl(host.endsWith('/') ? host : host + '/', api, params));
}

QJsonObject KsCloudCommmonSyncInterface::httpGet(const QStringMap &params, const QString &api)
{
    const QUrl url = signedUrl(this->host(), api, params);
    if (refuseWhenNotAccessible())
        return QJsonObject();
    return waitFor(url);
}

QJsonObject KsCloudCommmonSyncInterface::getHttpBackData(QNetworkReply *reply)
{
    return replyObject(reply);
}

QJsonObject KsCloudCommmonSyncInterface::waitFor(const QUrl &url)
{
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::SynchronousRequestAttribute, false);
    QNetworkReply *reply = networkManager()->get(request);
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(kWaitMs, &loop, &QEventLoop::quit);
    // A reply that has already finished skips the loop; user input stays queued while waiting.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!reply->isFinished()) {
        // Not answered in time: the request ends here and its reply is never read.
        reply->abort();
        reply->deleteLater();
        return QJsonObject();
    }
    return getHttpBackData(reply);
}
