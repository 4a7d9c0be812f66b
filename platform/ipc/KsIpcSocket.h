#pragma once

#include <QLocalSocket>

#include <memory>

// A socket of the IPC channel, owned alone. It is released with deleteLater (it may be
// released from inside its own signal) and cut from every receiver first: its destruction
// emits state signals that must not reach an owner that is already gone.
struct KsIpcSocketRelease
{
    void operator()(QLocalSocket *socket) const
    {
        socket->disconnect();
        socket->abort();
        socket->deleteLater();
    }
};
using KsIpcSocketPtr = std::unique_ptr<QLocalSocket, KsIpcSocketRelease>;

// True when the process at the other end of socket runs as this process's user.
bool ksIpcPeerIsSameUser(QLocalSocket *socket);
