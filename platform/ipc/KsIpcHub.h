#pragma once

#include "KsIpcFrames.h"
#include "KsIpcSocket.h"

#include <QLocalServer>

#include <functional>
#include <memory>
#include <vector>

// The relay of a port: listens on the port's socket, passes each text a peer sends to every
// other peer, and hands it to its own process through deliver; joined hears of each new peer.
class KsIpcHub
{
public:
    using Deliver = std::function<void(const QByteArray &text)>;
    using Joined = std::function<void()>;

    KsIpcHub(Deliver deliver, Joined joined);
    ~KsIpcHub();
    KsIpcHub(const KsIpcHub &) = delete;
    KsIpcHub &operator=(const KsIpcHub &) = delete;

    // The caller holds the port's lock, so a file left at path is a dead relay's.
    bool listen(const QString &socketPath);
    // A text of this process to every connected peer.
    void send(const QByteArray &text);
    // Another object is on the port, counting one whose connect has returned.
    bool hasPeers();

private:
    struct Peer
    {
        KsIpcSocketPtr socket;
        KsIpcFrames frames;
    };

    void accept();
    void acceptWaiting();
    void readFrom(Peer *peer);
    void relay(const QByteArray &text, const Peer *from);
    void drop(const Peer *peer);

    Deliver m_deliver;
    Joined m_joined;
    QLocalServer m_server;
    std::vector<std::unique_ptr<Peer>> m_peers;
};
