#include "KsIpcHub.h"

#include "UnixSocket.h"

#include <QDebug>
#include <QFile>

#include <algorithm>
#include <unistd.h>

namespace {

// Backlog of a relay: programs of one user starting together, a handful at most.
constexpr int kBacklog = 16;
// A peer that stops reading is dropped before its unsent texts pile up without bound.
constexpr qint64 kMaxUnsentBytes = 4 * qint64(KsIpcFrames::kMaxText);

} // namespace

KsIpcHub::KsIpcHub(Deliver deliver, Joined joined)
    : m_deliver(std::move(deliver))
    , m_joined(std::move(joined))
{
    QObject::connect(&m_server, &QLocalServer::newConnection, &m_server, [this] { accept(); });
}

KsIpcHub::~KsIpcHub()
{
    m_peers.clear();
    const QString path = m_server.fullServerName();
    m_server.close();
    // The name goes with the relay, before its lock is given up, so the next relay binds anew.
    if (!path.isEmpty())
        QFile::remove(path);
}

bool KsIpcHub::listen(const QString &socketPath)
{
    const int fd = UnixSocket::listenUserOnly(QFile::encodeName(socketPath).toStdString(), kBacklog);
    if (fd < 0)
        return false;
    if (!m_server.listen(qintptr(fd))) {
        qWarning() << "KsIpcHub::listen" << socketPath << m_server.errorString();
        ::close(fd);
        return false;
    }
    return true;
}

void KsIpcHub::send(const QByteArray &text)
{
    relay(text, nullptr);
}

bool KsIpcHub::hasPeers()
{
    acceptWaiting();
    return !m_peers.empty();
}

void KsIpcHub::accept()
{
    while (QLocalSocket *accepted = m_server.nextPendingConnection()) {
        accepted->setParent(nullptr);
        KsIpcSocketPtr socket(accepted);
        if (!ksIpcPeerIsSameUser(socket.get()))
            continue;
        auto peer = std::make_unique<Peer>();
        peer->socket = std::move(socket);
        Peer *raw = peer.get();
        QObject::connect(
            raw->socket.get(), &QLocalSocket::readyRead, raw->socket.get(), [this, raw] { readFrom(raw); });
        QObject::connect(raw->socket.get(), &QLocalSocket::disconnected, raw->socket.get(), [this, raw] { drop(raw); });
        m_peers.push_back(std::move(peer));
        // Bytes that came with the connection, before the signals were connected.
        if (raw->socket->bytesAvailable() > 0)
            readFrom(raw);
        if (m_joined)
            m_joined();
    }
}

void KsIpcHub::acceptWaiting()
{
    // A peer whose connect has returned counts itself on the port: take it in now, even when
    // the event loop has not seen its connection yet. (Each round accepts one; a round that
    // finds none times out.)
    for (int round = 0; round < kBacklog && m_server.isListening(); ++round) {
        bool timedOut = false;
        m_server.waitForNewConnection(0, &timedOut);
        if (timedOut)
            break;
    }
}

void KsIpcHub::readFrom(Peer *peer)
{
    peer->frames.append(peer->socket->readAll());
    QByteArray text;
    for (;;) {
        switch (peer->frames.next(&text)) {
        case KsIpcFrames::Next::NeedMore:
            return;
        case KsIpcFrames::Next::Invalid:
            qWarning() << "KsIpcHub: oversized text, peer dropped";
            drop(peer);
            return;
        case KsIpcFrames::Next::Text:
            relay(text, peer);
            if (m_deliver)
                m_deliver(text);
            break;
        }
    }
}

void KsIpcHub::relay(const QByteArray &text, const Peer *from)
{
    // Every peer that counts itself on the port gets the text.
    acceptWaiting();
    const QByteArray frame = KsIpcFrames::encode(text);
    std::vector<const Peer *> stalled;
    for (const auto &peer : m_peers) {
        if (peer.get() == from)
            continue;
        peer->socket->write(frame);
        if (peer->socket->bytesToWrite() > kMaxUnsentBytes)
            stalled.push_back(peer.get());
    }
    for (const Peer *peer : stalled) {
        qWarning() << "KsIpcHub: peer stopped reading, dropped";
        drop(peer);
    }
}

void KsIpcHub::drop(const Peer *peer)
{
    m_peers.erase(std::remove_if(m_peers.begin(), m_peers.end(),
                      [peer](const std::unique_ptr<Peer> &p) { return p.get() == peer; }),
        m_peers.end());
}
