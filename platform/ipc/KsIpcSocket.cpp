/*
 * Reads the kernel's credentials for the other end of a local socket and accepts it only when its
 * uid equals this process's effective uid, logging and refusing when they cannot be read or
 * differ.
 */
#include "KsIpcSocket.h"

#include "UnixSocket.h"

#include <QDebug>

#include <unistd.h>

bool ksIpcPeerIsSameUser(QLocalSocket *socket)
{
    UnixSocket::PeerCredentials peer;
    if (!UnixSocket::peerCredentials(int(socket->socketDescriptor()), &peer)) {
        qWarning() << "KsIPC: no credentials of the peer";
        return false;
    }
    if (peer.uid != ::geteuid()) {
        qWarning() << "KsIPC: peer of uid" << peer.uid << "pid" << peer.pid << "refused";
        return false;
    }
    return true;
}
