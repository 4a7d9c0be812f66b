#include "QReplyTimeout.h"

#include <QNetworkReply>
#include <QTimer>

QReplyTimeout::QReplyTimeout(QNetworkReply *reply, int timeoutMs)
    : QObject(reply)
{
    // Precise: the organisation transport's shared timer, armed just after with the same
    // interval, must not overtake it.
    if (reply->isRunning())
        QTimer::singleShot(timeoutMs, Qt::PreciseTimer, this, &QReplyTimeout::onTimeout);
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
