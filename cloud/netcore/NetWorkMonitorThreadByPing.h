#pragma once

#include <QString>
#include <QThread>

// One ping of the probe host per run, answered with the label it was started with.
class NetWorkMonitorThreadByPing : public QThread
{
    Q_OBJECT
public:
    explicit NetWorkMonitorThreadByPing(QObject *parent = nullptr);

    // Written by the monitor only while the thread is not running.
    void setLabel(const QString &label) { m_label = label; }

    // Runs the ping program against the probe host, ending it after the configured wait (or when
    // this thread is asked to stop); true when at least one echo reply came back.
    static bool checkByPing();
    // Online when the output shows an echo reply ("ttl=") and does not count zero received.
    static bool isOnlineOutput(const QString &output);

signals:
    void resultReady(bool network, QString type);
    void networkstate(bool network);

protected:
    void run() override;

private:
    QString m_label;
};
