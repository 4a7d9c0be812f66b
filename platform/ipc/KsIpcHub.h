#pragma once

#include "KsIpcFrames.h"
#include "KsIpcSocket.h"

#include <QLocalServer>

#include <functional>
#include <memory>
#include <vector>

// The relay of a port: listens on the port's socket, passes each text a peer sends to every
// other peer, and hands it to its own process through deliver.
class KsIpcHub
{
public:
    using Deliver = std::function<void(const QByteArray &text)>;

    explicit KsIpcHub(Deliver deliver);
    ~KsIpcHub();
    KsIpcHub(const KsIpcHub &) = delete;
    KsIpcHub &operator=(const KsIpcHub &) = delete;

    // The caller holds the port's lock, so a file left at path is a dead relay's.
    bool listen(const QString &socketPath);
    // A text of this process to every connected peer.
    void send(const QByteArray &text);

private:
    struct Peer
    {
        KsIpcSocketPtr socket;
        KsIpcFrames frames;
    };

    void accept();
    void readFrom(Peer *peer);
    void relay(const QByteArray &text, const Peer *from);
    void drop(const Peer *peer);

    Deliver m_deliver;
    QLocalServer m_server;
    std::vector<std::unique_ptr<Peer>> m_peers;
};
