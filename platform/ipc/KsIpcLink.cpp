/*
 * Connects one peer to the relay's socket once the other end proves to run as this user. Each
 * outgoing text is framed and kept in m_unsent until bytesWritten shows its whole frame has left.
 * Incoming bytes are unframed and passed to deliver. On disconnect or an oversized frame, lose
 * drops the socket and hands the still-unsent texts to the lost callback; it does nothing while no
 * socket is held.
 */
#include "KsIpcLink.h"

#include "UnixSocket.h"

#include <QDebug>
#include <QFile>

#include <unistd.h>

namespace {

// A relay accepts at once; longer means its backlog is full of peers that hang.
constexpr int kConnectTimeoutMs = 1000;

} // namespace

KsIpcLink::KsIpcLink(Deliver deliver, Lost lost)
    : m_deliver(std::move(deliver))
    , m_lost(std::move(lost))
{ }

bool KsIpcLink::connectTo(const QString &socketPath)
{
    const int fd = UnixSocket::connectTo(QFile::encodeName(socketPath).toStdString(), kConnectTimeoutMs);
    if (fd < 0)
        return false;
    KsIpcSocketPtr socket(new QLocalSocket);
    // On this failure the descriptor is not yet owned by a socket, so it is closed here.
    if (!socket->setSocketDescriptor(qintptr(fd))) {
        ::close(fd);
        return false;
    }
    // The descriptor now belongs to socket, whose release on return aborts it, so no close is
    // needed.
    if (!ksIpcPeerIsSameUser(socket.get()))
        return false;
    QObject::connect(socket.get(), &QLocalSocket::readyRead, socket.get(), [this] { readAll(); });
    QObject::connect(socket.get(), &QLocalSocket::bytesWritten, socket.get(), [this](qint64 n) { written(n); });
    QObject::connect(socket.get(), &QLocalSocket::disconnected, socket.get(), [this] { lose(); });
    m_socket = std::move(socket);
    return true;
}

void KsIpcLink::send(const QByteArray &text)
{
    if (!m_socket)
        return;
    // The text is kept before the write so that, if the connection drops first, the channel gets
    // it back to send again.
    m_unsent.push_back(text);
    m_socket->write(KsIpcFrames::encode(text));
}

void KsIpcLink::written(qint64 bytes)
{
    while (!m_unsent.empty()) {
        const qint64 frameBytes = KsIpcFrames::kHeaderBytes + m_unsent.front().size();
        // Example: unsent texts of 6 and 2 bytes make frames of 10 and 6; a report of 12 bytes
        // pops the first and leaves m_frontWritten at 2 of the second.
        if (m_frontWritten + bytes < frameBytes) {
            m_frontWritten += bytes;
            return;
        }
        bytes -= frameBytes - m_frontWritten;
        m_frontWritten = 0;
        m_unsent.pop_front();
    }
}

void KsIpcLink::readAll()
{
    m_frames.append(m_socket->readAll());
    QByteArray text;
    for (;;) {
        switch (m_frames.next(&text)) {
        case KsIpcFrames::Next::NeedMore:
            return;
        case KsIpcFrames::Next::Invalid:
            qWarning() << "KsIpcLink: oversized text from the relay";
            // lose resets m_socket, so the loop must stop at once rather than read again.
            lose();
            return;
        case KsIpcFrames::Next::Text:
            m_deliver(text);
            break;
        }
    }
}

void KsIpcLink::lose()
{
    if (!m_socket)
        return;
    // The socket is reset before m_lost runs, so a link reached again from the callback reads as
    // disconnected and a second lose returns early.
    m_socket.reset();
    std::deque<QByteArray> unsent;
    unsent.swap(m_unsent);
    m_frontWritten = 0;
    m_lost(std::move(unsent));
}
