#pragma once

#include <QObject>
#include <QString>

#include <memory>

class QLocalServer;

// One end of the single-instance channel: the first process of a user takes a lock file and
// listens on a user-only local socket; later processes find the lock taken and send their
// message to it. The lock (flock) dies with its process, so a crash leaves nothing stale.
class KsLocalPeer : public QObject
{
    Q_OBJECT
public:
    // Messages larger than this are refused on both ends.
    static const int kMaxMessageBytes = 64 * 1024;

    // socketPath: the absolute socket path; the lock file lies beside it (".lock" added).
    explicit KsLocalPeer(const QString &socketPath, QObject *parent = nullptr);
    ~KsLocalPeer() override;

    // True when another process holds the instance; otherwise this one takes it (once) and
    // listens for messages.
    bool isClient();

    // Sends message to the running instance and waits for its acknowledgement; false when
    // nobody answered within timeoutMs (per step) or the message is too large.
    bool sendMessage(const QString &message, int timeoutMs) const;

    QString socketPath() const { return m_socketPath; }

signals:
    void messageReceived(const QString &message);

private:
    void onNewConnection();

    QString m_socketPath;
    int m_lockFd = -1;
    QLocalServer *m_server = nullptr;
};
