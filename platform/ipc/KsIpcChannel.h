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
    using Joined = std::function<void()>;

    // echoSelf: this peer's own texts reach deliver too. joined: another object has come onto
    // the port as this one's peer (a peer to the relay, the relay to a peer).
    KsIpcChannel(int port, bool echoSelf, Deliver deliver, Joined joined = Joined());
    ~KsIpcChannel();
    KsIpcChannel(const KsIpcChannel &) = delete;
    KsIpcChannel &operator=(const KsIpcChannel &) = delete;

    bool send(const QByteArray &text);
    int port() const { return m_port; }
    bool isRelay() const { return bool(m_hub); }
    // A text sent now reaches at least one other object on the port.
    bool hasPeers();

private:
    void join();
    void leave();
    void lost(std::deque<QByteArray> unsent);
    void flushPending();

    const int m_port;
    const bool m_echoSelf;
    Deliver m_deliver;
    Joined m_joined;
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
