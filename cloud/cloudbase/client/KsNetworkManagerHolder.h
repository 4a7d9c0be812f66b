#pragma once

#include <QHash>
#include <QObject>

class QNetworkAccessManager;
class QNetworkReply;

// Keeps the current network manager of one or more clients on one thread. A reset makes a new
// manager for the requests that follow; a replaced manager lives on until its last reply has been
// released, so that no reply in flight is lost.
class KsNetworkManagerHolder : public QObject
{
    Q_OBJECT
public:
    explicit KsNetworkManagerHolder(QObject *parent = nullptr);

    QNetworkAccessManager *current() const { return m_current; }
    void reset();

    // A reply sent on the current manager; release it once it is done with (finished or aborted).
    void track(QNetworkReply *reply);
    void release(QNetworkReply *reply);

private:
    QNetworkAccessManager *makeManager();

    QNetworkAccessManager *m_current = nullptr;
    QHash<QNetworkAccessManager *, int> m_pending;
};
