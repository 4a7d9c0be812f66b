#pragma once

#include <QThread>

// One TCP check of the probe host per run (at most 10 s).
class NetWorkMonitorThreadByTcpSocket : public QThread
{
    Q_OBJECT
public:
    explicit NetWorkMonitorThreadByTcpSocket(QObject *parent = nullptr);

    // True when a connection to host:port was established within milliseconds; nothing is sent.
    static bool checkTcpConnect(const QString &host, int port, int milliseconds);

signals:
    void resultReady(bool network);

protected:
    void run() override;
};
