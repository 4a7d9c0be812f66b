/*
 * Implements the single-instance channel. isClient either finds the lock file held by another
 * process or takes the lock and starts a local server. A later start calls sendMessage, which
 * writes one length-prefixed frame and waits for an acknowledgement. Each accepted connection gets
 * an IncomingMessage, which buffers bytes until the frame is complete, answers with the
 * acknowledgement, closes the link and only then hands the text to messageReceived.
 */
#include "KsLocalPeer.h"

#include <QDebug>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <QtEndian>

#include <functional>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QByteArray kAck = "ack";
// A peer that connects and then stalls is dropped after this long.
const int kReceiveTimeoutMs = 5000;
const int kHeaderBytes = 4;

// One connection of a later start: a 4-byte big-endian length, then the UTF-8 message.
class IncomingMessage : public QObject
{
public:
    // Parented to the socket, so this object and its timer go when the socket is deleted after
    // disconnecting; a timer that has not fired by then never fires.
    explicit IncomingMessage(QLocalSocket *socket)
        : QObject(socket)
        , m_socket(socket)
    {
        connect(socket, &QLocalSocket::readyRead, this, &IncomingMessage::onReadyRead);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QTimer::singleShot(kReceiveTimeoutMs, this, [this] {
            qWarning() << "KsLocalPeer::receive"
                       << "incomplete message dropped";
            m_socket->abort();
        });
    }

    // Called with the complete message, on the GUI thread.
    std::function<void(const QString &)> deliver;

private:
    void onReadyRead()
    {
        m_buffer += m_socket->readAll();
        if (m_buffer.size() < kHeaderBytes)
            return;
        const quint32 length = qFromBigEndian<quint32>(reinterpret_cast<const uchar *>(m_buffer.constData()));
        // More bytes than the declared length also count as oversized, because a sender writes
        // exactly one frame.
        if (length > quint32(KsLocalPeer::kMaxMessageBytes) || m_buffer.size() > kHeaderBytes + int(length)) {
            qWarning() << "KsLocalPeer::receive"
                       << "oversized message dropped" << length;
            m_socket->abort();
            return;
        }
        if (m_buffer.size() < kHeaderBytes + int(length))
            return;
        const QString message = QString::fromUtf8(m_buffer.mid(kHeaderBytes));
        m_buffer.clear();
        // The acknowledgement goes out before delivery, so the sender's wait ends even when the
        // receiver's handler runs long.
        m_socket->write(kAck);
        m_socket->flush();
        m_socket->disconnectFromServer();
        if (deliver)
            deliver(message);
    }

    QLocalSocket *m_socket;
    QByteArray m_buffer;
};

} // namespace

KsLocalPeer::KsLocalPeer(const QString &socketPath, QObject *parent)
    : QObject(parent)
    , m_socketPath(socketPath)
{ }

KsLocalPeer::~KsLocalPeer()
{
    if (m_server)
        m_server->close();
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

bool KsLocalPeer::isClient()
{
    if (m_server)
        return false;
    if (m_lockFd < 0) {
        const QByteArray lockPath = QFile::encodeName(m_socketPath + ".lock");
        // The lock file is created if absent, with owner-only mode. If it cannot be opened, the
        // answer is false, yet nothing listens.
        const int fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) {
            qWarning() << "KsLocalPeer::isClient"
                       << "cannot open" << lockPath;
            return false;
        }
        // LOCK_NB makes a held lock fail at once instead of waiting; that failure is what marks a
        // later start.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return true;
        }
        m_lockFd = fd;
    }
    // The lock is ours: a socket file left by a crashed instance can go.
    QLocalServer::removeServer(m_socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // A failed listen is only logged, and the process still counts as the instance.
    if (!m_server->listen(m_socketPath))
        qWarning() << "KsLocalPeer::isClient"
                   << "cannot listen:" << m_server->errorString();
    connect(m_server, &QLocalServer::newConnection, this, &KsLocalPeer::onNewConnection);
    return false;
}

void KsLocalPeer::onNewConnection()
{
    // Takes every pending connection, since one signal may stand for several.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        auto *incoming = new IncomingMessage(socket);
        incoming->deliver = [this](const QString &message) { emit messageReceived(message); };
    }
}

bool KsLocalPeer::sendMessage(const QString &message, int timeoutMs) const
{
    const QByteArray payload = message.toUtf8();
    if (payload.size() > kMaxMessageBytes) {
        qWarning() << "KsLocalPeer::sendMessage"
                   << "message too large" << payload.size();
        return false;
    }
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    QByteArray frame(kHeaderBytes, '\0');
    qToBigEndian<quint32>(quint32(payload.size()), reinterpret_cast<uchar *>(frame.data()));
    frame += payload;
    socket.write(frame);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    QByteArray reply;
    // Each wait has its own timeoutMs, so the whole send can take several timeouts; the
    // acknowledgement may arrive in pieces.
    while (reply.size() < kAck.size() && socket.waitForReadyRead(timeoutMs))
        reply += socket.readAll();
    return reply.startsWith(kAck);
}
