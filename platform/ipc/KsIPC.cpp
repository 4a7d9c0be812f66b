#include "KsIPC.h"

#include "KsIpcChannel.h"

KsIPC::KsIPC(int port, bool flag, QObject *parent)
    : QObject(parent)
{
    // Texts reach the receivers from the event loop: a receiver may then send, or delete this
    // object, without pulling the channel out from under its own read.
    m_channel = std::make_unique<KsIpcChannel>(
        port, !flag,
        [this](const QByteArray &text) {
            QMetaObject::invokeMethod(
                this, [this, text] { emit sigRecvInfo(QString::fromUtf8(text)); }, Qt::QueuedConnection);
        },
        [this] { QMetaObject::invokeMethod(this, &KsIPC::sigPeerJoined, Qt::QueuedConnection); });
}

KsIPC::~KsIPC() = default;

int KsIPC::sentInfo(QString info)
{
    return m_channel->send(info.toUtf8()) ? 0 : -1;
}

int KsIPC::port() const
{
    return m_channel->port();
}

bool KsIPC::isRelay() const
{
    return m_channel->isRelay();
}

bool KsIPC::hasPeers()
{
    return m_channel->hasPeers();
}
