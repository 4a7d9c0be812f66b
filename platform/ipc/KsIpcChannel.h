#pragma once

#include "FileLock.h"

#include <QByteArray>
#include <QString>
#include <QTimer>

#include <deque>
#include <functional>
#include <memory>

class KsIpcHub;
class KsIpcLink;

// One peer's place on a port: the relay when it holds the port's lock, else a link to the
// relay. When the relay goes away the peers elect again (whoever takes the lock relays, the
// others connect), and texts sent meanwhile wait and go out once the peer is back.
class KsIpcChannel
{
public:
    using Deliver = std::function<void(const QByteArray &text)>;

    // echoSelf: this peer's own texts reach deliver too.
    KsIpcChannel(int port, bool echoSelf, Deliver deliver);
    ~KsIpcChannel();
    KsIpcChannel(const KsIpcChannel &) = delete;
    KsIpcChannel &operator=(const KsIpcChannel &) = delete;

    bool send(const QByteArray &text);
    int port() const { return m_port; }
    bool isRelay() const { return bool(m_hub); }

private:
    void join();
    void leave();
    void lost(std::deque<QByteArray> unsent);
    void flushPending();

    const int m_port;
    const bool m_echoSelf;
    Deliver m_deliver;
    QString m_lockPath;
    QString m_socketPath;
    FileLock m_lock;
    std::unique_ptr<KsIpcHub> m_hub;
    std::unique_ptr<KsIpcLink> m_link;
    QTimer m_retry;
    std::deque<QByteArray> m_pending;
    qint64 m_pendingBytes = 0;
    int m_rejoinMs;
};
