#pragma once

#include "IKsSpanlinkManager.h"

#include <QJsonObject>
#include <QObject>

#include <memory>

class NetWorkMonitorThreadByOpenUrl;
class NetWorkMonitorThreadByPing;
class NetWorkMonitorThreadByTcpSocket;
class QHostInfo;
class QThread;
class QTimer;

// Tells whether the internet and the maker's cloud can be reached: a periodic monitor (a TCP
// check every cycle in "qtcpsocket" mode, else one ping check) and one-off labelled checks. The
// checks run on three worker threads, each restarted for every check of its kind.
class KsSpanlinkManager : public QObject, public IKsSpanlinkManager
{
    Q_OBJECT
    Q_INTERFACES(IKsSpanlinkManager)
public:
    explicit KsSpanlinkManager(QObject *parent = nullptr);
    ~KsSpanlinkManager() override;

    QObject *getObject() override;
    void startNetWorkMonitor(QString mode) override;
    void stopNetWorkMonitor() override;
    bool checkNetWorkByTcp(int milliseconds) override;
    void checkNetWork(QString label, QString way) override;

    // The pause between two periodic checks (3000 ms); takes effect at the next start.
    void setMonitorIntervalMs(int intervalMs) { m_intervalMs = intervalMs; }

signals:
    void sglNetWorkState(bool);
    void sglNetWorkStateChanged(bool);
    void sglResultNetWorkCheck(bool, QString);

public slots:
    void sltonlineStateChanged(bool isOnline);
    void sltNetWorkState(bool isOnline);
    void sltTimeOut();
    void sltHttpRequestFinish(QString, QJsonObject, QString);
    void sltHttpAuthenticateError();
    void sltHttpRequestError(QString, int, QString);
    void sltHttpConnectError();
    void slthttptimeout();
    void sltlookedUp(const QHostInfo &info);

private:
    void startTcpCheck();
    void startPingCheck(const QString &label);
    void startOpenUrlCheck(const QString &label);
    // A check of the same kind still running is waited for: each check answers with its own label.
    static void restart(QThread *thread);
    static void finish(QThread *thread);

    QTimer *m_timer = nullptr;
    std::unique_ptr<NetWorkMonitorThreadByPing> m_pingThread;
    std::unique_ptr<NetWorkMonitorThreadByTcpSocket> m_tcpThread;
    std::unique_ptr<NetWorkMonitorThreadByOpenUrl> m_openUrlThread;
    bool m_online = true;
    // Cleared by stopNetWorkMonitor: a check still running then must not start the cycle again.
    bool m_monitoring = false;
    QString m_mode;
    int m_intervalMs = 3000;
};
