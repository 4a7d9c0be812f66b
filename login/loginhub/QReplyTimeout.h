#pragma once

#include <QObject>

class QNetworkReply;

// The time-out of one request: a child of its reply, so it ends with it. When the reply still
// runs after timeoutMs it is aborted (it then finishes with error 5 through its owner's usual
// handling) and timeout() follows.
class QReplyTimeout : public QObject
{
    Q_OBJECT
public:
    QReplyTimeout(QNetworkReply *reply, int timeoutMs);

signals:
    void timeout();

private slots:
    void onTimeout();
};
