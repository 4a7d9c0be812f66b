#include "QReplyTimeout.h"

#include <QNetworkReply>
#include <QTimer>

QReplyTimeout::QReplyTimeout(QNetworkReply *reply, int timeoutMs)
    : QObject(reply)
{
    if (reply->isRunning())
        QTimer::singleShot(timeoutMs, this, &QReplyTimeout::onTimeout);
}

void QReplyTimeout::onTimeout()
{
    auto *reply = static_cast<QNetworkReply *>(parent());
    if (!reply->isRunning())
        return;
    reply->abort();
    reply->deleteLater();
    emit timeout();
}
