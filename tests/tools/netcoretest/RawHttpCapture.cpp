/*
 * Listens on a free loopback port and appends every byte from each accepted socket to one shared
 * buffer. Once the blank line after the headers has arrived, along with as many body bytes as
 * Content-Length names, it splits the buffer into head and body, marks the capture complete and
 * answers with a fixed 200 JSON reply. Call listen before url, or the port in the address is not a
 * bound one.
 */
#include "RawHttpCapture.h"

#include <QTcpSocket>

RawHttpCapture::RawHttpCapture()
{
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        QTcpSocket *socket = m_server.nextPendingConnection();
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { take(socket); });
    });
}

bool RawHttpCapture::listen()
{
    return m_server.listen(QHostAddress::LocalHost, 0);
}

QString RawHttpCapture::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
}

QByteArray RawHttpCapture::header(const QByteArray &name) const
{
    for (const QByteArray &line : m_head.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == name.toLower())
            return line.mid(colon + 1).trimmed();
    }
    return QByteArray();
}

void RawHttpCapture::take(QTcpSocket *socket)
{
    m_bytes += socket->readAll();
    const int end = m_bytes.indexOf("\r\n\r\n");
    if (end < 0 || m_complete)
        return;
    m_head = m_bytes.left(end);
    // With no Content-Length header this is 0, so the body is empty and the request completes as
    // soon as the blank line arrives.
    const qint64 length = header("Content-Length").toLongLong();
    if (m_bytes.size() - (end + 4) < length)
        return;
    m_body = m_bytes.mid(end + 4, int(length));
    m_complete = true;
    socket->write(
        "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n{}");
    socket->flush();
}
