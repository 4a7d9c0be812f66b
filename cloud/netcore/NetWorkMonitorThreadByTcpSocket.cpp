/*
 * Checks whether the probe host is reachable by opening a TCP connection from a worker thread.
 * Each run makes one attempt at the settings' host and port, bounded by the ten-second cycle, and
 * emits the result once.
 */
#include "NetWorkMonitorThreadByTcpSocket.h"

#include "KsNetcoreSettings.h"

#include <QTcpSocket>

namespace {

// The periodic check must end well before anyone thinks the monitor hangs.
const int kCycleCheckMs = 10000;

} // namespace

NetWorkMonitorThreadByTcpSocket::NetWorkMonitorThreadByTcpSocket(QObject *parent)
    : QThread(parent)
{
    setObjectName(QStringLiteral("netcore-tcp"));
}

bool NetWorkMonitorThreadByTcpSocket::checkTcpConnect(const QString &host, int port, int milliseconds)
{
    QTcpSocket socket;
    socket.abort();
    socket.connectToHost(host, quint16(port), QIODevice::ReadWrite, QAbstractSocket::AnyIPProtocol);
    // Blocks this thread until connected or timed out. Refusal, an unresolved host or the wait
    // running out all give false.
    return socket.waitForConnected(milliseconds);
}

void NetWorkMonitorThreadByTcpSocket::run()
{
    emit resultReady(checkTcpConnect(KsNetcoreSettings::probeHost(), KsNetcoreSettings::probePort(), kCycleCheckMs));
}
