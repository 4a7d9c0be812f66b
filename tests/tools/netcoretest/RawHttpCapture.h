#pragma once

#include <QByteArray>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

// A one-request HTTP listener on 127.0.0.1 that keeps the request's bytes exactly as they came,
// for checks the fake cloud's parsed record cannot make (part headers letter for letter).
class RawHttpCapture : public QObject
{
    Q_OBJECT
public:
    RawHttpCapture();
    bool listen();
    QString url(const QString &path) const;

    bool complete() const { return m_complete; }
    QByteArray head() const { return m_head; } // request line and headers
    QByteArray body() const { return m_body; }
    QByteArray header(const QByteArray &name) const;

private:
    void take(QTcpSocket *socket);

    QTcpServer m_server;
    QByteArray m_bytes;
    QByteArray m_head;
    QByteArray m_body;
    bool m_complete = false;
};
