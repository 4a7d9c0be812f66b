/*
 * The periodic monitor is a cycle: the timer fires and is stopped, a check runs on its thread, and
 * sltNetWorkState restarts the timer only while monitoring is on, so checks never overlap. In
 * "qtcpsocket" mode, TCP answers feed sltNetWorkState. Any other mode starts one ping check whose
 * answer goes out through sglResultNetWorkCheck. One-off checks choose ping or open-URL and answer
 * there with their label. Each thread is made on first use and owned here.
 */
#include "KsSpanlinkManager.h"

#include "KsNetcoreSettings.h"
#include "NetWorkMonitorThreadByOpenUrl.h"
#include "NetWorkMonitorThreadByPing.h"
#include "NetWorkMonitorThreadByTcpSocket.h"

#include <QHostInfo>
#include <QTimer>

KsSpanlinkManager::KsSpanlinkManager(QObject *parent)
    : QObject(parent)
{
    // Lets QHostInfo, the argument of sltlookedUp, travel through queued connections.
    qRegisterMetaType<QHostInfo>("QHostInfo");
}

KsSpanlinkManager::~KsSpanlinkManager()
{
    // Every check is bounded and stops early when asked: wait for each, then let it go.
    finish(m_pingThread.get());
    finish(m_tcpThread.get());
    finish(m_openUrlThread.get());
}

// Null means that kind of check never ran.
void KsSpanlinkManager::finish(QThread *thread)
{
    if (!thread)
        return;
    thread->requestInterruption();
    thread->wait();
}

QObject *KsSpanlinkManager::getObject()
{
    return this;
}

void KsSpanlinkManager::startNetWorkMonitor(QString mode)
{
    // The mode is read at each tick, so a new mode applies from the next one.
    m_mode = mode;
    // The timer and its connection are made once, so each tick calls sltTimeOut only once.
    if (!m_timer) {
        m_timer = new QTimer(this);
        connect(m_timer, &QTimer::timeout, this, &KsSpanlinkManager::sltTimeOut);
    }
    // A repeated call restarts the pause from now; with 3000 ms, the first check runs 3 s after
    // the call, not at once.
    m_timer->setInterval(m_intervalMs);
    m_monitoring = true;
    m_timer->start();
}

void KsSpanlinkManager::stopNetWorkMonitor()
{
    // A check already running still reports, but its answer no longer restarts the timer.
    m_monitoring = false;
    if (m_timer && m_timer->isActive())
        m_timer->stop();
}

bool KsSpanlinkManager::checkNetWorkByTcp(int milliseconds)
{
    return NetWorkMonitorThreadByTcpSocket::checkTcpConnect(
        KsNetcoreSettings::probeHost(), KsNetcoreSettings::probePort(), milliseconds);
}

void KsSpanlinkManager::checkNetWork(QString label, QString way)
{
    // Any other way, empty included, means ping.
    if (way == QLatin1String("openUrl"))
        startOpenUrlCheck(label);
    else
        startPingCheck(label);
}

void KsSpanlinkManager::sltTimeOut()
{
    // Stopping first measures the pause from each answer: a TCP check taking 1 s with a 3000 ms
    // interval gives a check about every 4 s.
    m_timer->stop();
    if (m_mode == QLatin1String("qtcpsocket")) {
        startTcpCheck();
    } else {
        // Ping mode checks once: the answer leaves the monitor stopped.
        m_monitoring = false;
        startPingCheck(QString());
    }
}

void KsSpanlinkManager::sltNetWorkState(bool isOnline)
{
    emit sglNetWorkState(isOnline);
    // m_online starts true, so a first online answer emits no change, while a first offline one
    // does.
    if (isOnline != m_online) {
        m_online = isOnline;
        emit sglNetWorkStateChanged(isOnline);
    }
    if (m_monitoring && m_timer)
        m_timer->start();
}

void KsSpanlinkManager::sltonlineStateChanged(bool) { }

void KsSpanlinkManager::sltHttpRequestFinish(QString, QJsonObject, QString) { }

void KsSpanlinkManager::sltHttpAuthenticateError() { }

void KsSpanlinkManager::sltHttpRequestError(QString, int, QString) { }

void KsSpanlinkManager::sltHttpConnectError() { }

void KsSpanlinkManager::slthttptimeout() { }

void KsSpanlinkManager::sltlookedUp(const QHostInfo &info)
{
    // A lookup answer reaches only sglNetWorkState; m_online and the change signal are left alone.
    emit sglNetWorkState(info.error() == QHostInfo::NoError);
}

void KsSpanlinkManager::restart(QThread *thread)
{
    // For TCP checks this is the only wait; ping and open-URL have already waited before writing
    // their label.
    if (thread->isRunning())
        thread->wait();
    thread->start(QThread::InheritPriority);
}

void KsSpanlinkManager::startTcpCheck()
{
    if (!m_tcpThread) {
        m_tcpThread = std::make_unique<NetWorkMonitorThreadByTcpSocket>();
        connect(m_tcpThread.get(), &NetWorkMonitorThreadByTcpSocket::resultReady, this,
            &KsSpanlinkManager::sltNetWorkState);
    }
    restart(m_tcpThread.get());
}

void KsSpanlinkManager::startPingCheck(const QString &label)
{
    if (!m_pingThread) {
        m_pingThread = std::make_unique<NetWorkMonitorThreadByPing>();
        connect(m_pingThread.get(), &NetWorkMonitorThreadByPing::resultReady, this,
            &KsSpanlinkManager::sglResultNetWorkCheck);
    }
    if (m_pingThread->isRunning())
        m_pingThread->wait();
    // The label is written only after the wait, because run reads it.
    m_pingThread->setLabel(label);
    restart(m_pingThread.get());
}

void KsSpanlinkManager::startOpenUrlCheck(const QString &label)
{
    if (!m_openUrlThread) {
        m_openUrlThread = std::make_unique<NetWorkMonitorThreadByOpenUrl>();
        connect(m_openUrlThread.get(), &NetWorkMonitorThreadByOpenUrl::resultReady, this,
            &KsSpanlinkManager::sglResultNetWorkCheck);
    }
    if (m_openUrlThread->isRunning())
        m_openUrlThread->wait();
    m_openUrlThread->setLabel(label);
    restart(m_openUrlThread.get());
}
