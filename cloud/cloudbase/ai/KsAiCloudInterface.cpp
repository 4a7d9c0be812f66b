#include "KsAiCloudInterface.h"

#include "KsAiCloudReplies.h"
#include "KsNetworkManagerHolder.h"
#include "QHttpTimer.h"

#include <QDebug>

KsAiCloudInterface::KsAiCloudInterface(QObject *parent)
    : QObject(parent)
    , m_replies(new KsAiCloudReplies(this))
{
    connect(m_replies, &KsCloudRestClient::sglHttpRequestFinishWithInfo, this,
        &KsAiCloudInterface::sglHttpRequestFinishWithInfo);
    connect(m_replies, &KsCloudRestClient::sglHttpRequestErrorWithInfo, this,
        &KsAiCloudInterface::sglHttpRequestErrorWithInfo);
    connect(m_replies, &KsCloudRestClient::sglHttpAuthenticateErrorWithInfo, this,
        &KsAiCloudInterface::sglHttpAuthenticateErrorWithInfo);
    connect(m_replies, &KsCloudRestClient::sglhttptimeoutWithInfo, this, &KsAiCloudInterface::sglhttptimeoutWithInfo);
}

void KsAiCloudInterface::setTimeout(int timeoutMs)
{
    m_replies->setTimeout(timeoutMs);
}

int KsAiCloudInterface::timeout() const
{
    return m_replies->timeout();
}

QNetworkAccessManager *KsAiCloudInterface::networkManager() const
{
    return m_replies->holder()->current();
}

bool KsAiCloudInterface::watchReply(QNetworkReply *reply, const QStringMap &params, const QString &api)
{
    // The holder counts replies per manager and retires managers by that count: a reply of a
    // manager it does not hold would end up deleting that manager.
    if (!reply || reply->manager() != networkManager()) {
        qWarning() << "KsAiCloudInterface::watchReply: the reply was not sent on this client's network manager";
        return false;
    }
    QHttpTimer *timer = m_replies->watch(reply, params, api);
    // The end and the time-out of the request come to this client's slots, which hand them to the
    // shared handling; the reply's other wiring (its destruction) stays as it is.
    disconnect(reply, &QNetworkReply::finished, m_replies, nullptr);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { sltFinish(reply); });
    disconnect(timer, &QTimer::timeout, m_replies, nullptr);
    connect(timer, &QTimer::timeout, this, &KsAiCloudInterface::handlehttptimeOut);
    return true;
}

void KsAiCloudInterface::sltFinish(QNetworkReply *reply)
{
    // A reply that is not (or no longer) in the table is ignored: after a time-out nothing follows.
    m_replies->sltFinish(reply);
}

void KsAiCloudInterface::handlehttptimeOut()
{
    if (auto *timer = qobject_cast<QHttpTimer *>(sender()))
        m_replies->timeOut(timer);
}

void KsAiCloudInterface::slotError(QNetworkReply::NetworkError code)
{
    // Replies report through their own finished(), so those in flight on the old manager still end.
    if (code == QNetworkReply::UnknownNetworkError)
        m_replies->resetNetworkManager();
}
