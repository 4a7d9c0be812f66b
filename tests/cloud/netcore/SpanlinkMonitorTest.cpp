/*
 * Tests KsSpanlinkManager's periodic monitor against Probe, a local TCP listener that counts and
 * drops connections. SetUp points the probeHost and probePort settings at Probe and sets a 10 ms
 * cycle. The tests watch the state, change and result signals. In the qtcpsocket mode every cycle
 * is reported and each flip once. Other mode strings ping once and stop. A stopped monitor starts
 * no further cycle, even when a late result arrives.
 */
#include "KsSpanlinkManager.h"
#include "NetcoreFixture.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

namespace {

// A short cycle: the monitor's behaviour, not its pace, is under test.
const int kIntervalMs = 10;
// Long enough for many cycles to have passed had the monitor kept going.

// A probe listener that counts and drops the connections it is offered.
class Probe : public QObject
{
public:
    // Port 0 lets the system choose a free port; passing the earlier port reopens the probe where
    // the settings already point.
    bool listen(quint16 port = 0)
    {
        if (!m_server.listen(QHostAddress::LocalHost, port))
            return false;
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several queued connections, so the loop
            // drains them all.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                ++connections;
                socket->deleteLater();
            }
        });
        return true;
    }
    void close() { m_server.close(); }
    quint16 port() const { return m_server.serverPort(); }
    int connections = 0;

private:
    // The listener that accepts and counts the monitor's connections.
    QTcpServer m_server;
};

class SpanlinkMonitorTest : public NetcoreFixture
{
protected:
    void SetUp() override
    {
        NetcoreFixture::SetUp();
        ASSERT_TRUE(m_probe.listen());
        setSetting("probeHost", "127.0.0.1");
        setSetting("probePort", m_probe.port());
        // Set before any test starts the monitor, so every start uses the short cycle.
        m_monitor.setMonitorIntervalMs(kIntervalMs);
    }

    Probe m_probe;
    KsSpanlinkManager m_monitor;
};

TEST_F(SpanlinkMonitorTest, TcpModeReportsEveryCycleAndEachChangeOnce)
{
    QSignalSpy states(&m_monitor, &KsSpanlinkManager::sglNetWorkState);
    QSignalSpy changes(&m_monitor, &KsSpanlinkManager::sglNetWorkStateChanged);
    QSignalSpy results(&m_monitor, &KsSpanlinkManager::sglResultNetWorkCheck);
    m_monitor.startNetWorkMonitor("qtcpsocket");
    ASSERT_TRUE(waitForCount(states, 3));
    for (const QList<QVariant> &state : states)
        EXPECT_TRUE(state[0].toBool());
    // Three online reports in a row emit no change, so the first online report does not count as a
    // change either.
    EXPECT_EQ(changes.count(), 0);

    const quint16 port = m_probe.port();
    m_probe.close();
    states.clear();
    // Once the listener is closed, cycles still report, now offline.
    ASSERT_TRUE(QTest::qWaitFor([&] { return states.count() >= 3 && !states.last()[0].toBool(); }, 10000));
    const int falseStates = states.count();
    // Two more offline cycles still leave one change: a repeated state is reported by
    // sglNetWorkState but never again by sglNetWorkStateChanged.
    ASSERT_TRUE(waitForCount(states, falseStates + 2));
    ASSERT_EQ(changes.count(), 1);
    EXPECT_FALSE(changes[0][0].toBool());

    // Listening again on the same port lets the unchanged settings reach it.
    ASSERT_TRUE(m_probe.listen(port));
    ASSERT_TRUE(waitForCount(changes, 2));
    EXPECT_TRUE(changes[1][0].toBool());
    EXPECT_TRUE(states.last()[0].toBool());
    m_monitor.stopNetWorkMonitor();
    // The TCP mode never uses the one-off result signal.
    EXPECT_EQ(results.count(), 0);
}

TEST_F(SpanlinkMonitorTest, OtherModesPingOnceAndStop)
{
    usePingScript("ping",
        "echo '64 bytes from 127.0.0.1: icmp_seq=1 ttl=64 time=0.04 ms'\n"
        "echo '1 packets transmitted, 1 received, 0% packet loss'");
    QSignalSpy states(&m_monitor, &KsSpanlinkManager::sglNetWorkState);
    QSignalSpy results(&m_monitor, &KsSpanlinkManager::sglResultNetWorkCheck);
    // The mode is compared with case.
    m_monitor.startNetWorkMonitor("QTCPSOCKET");
    ASSERT_TRUE(waitForCount(results, 1));
    // A monitor-started ping answers with an empty label.
    EXPECT_EQ(results[0], (QList<QVariant> { true, QString() }));
    QTest::qWait(kQuietMs);
    EXPECT_EQ(results.count(), 1);
    EXPECT_EQ(states.count(), 0);
    // The ping mode makes no TCP connection to the probe.
    EXPECT_EQ(m_probe.connections, 0);
}

TEST_F(SpanlinkMonitorTest, StoppedMonitorChecksNothing)
{
    QSignalSpy states(&m_monitor, &KsSpanlinkManager::sglNetWorkState);
    m_monitor.setMonitorIntervalMs(50);
    // Stopping at once, before the first 50 ms cycle, means start itself checks nothing
    // synchronously.
    m_monitor.startNetWorkMonitor("qtcpsocket");
    m_monitor.stopNetWorkMonitor();
    QTest::qWait(kQuietMs);
    EXPECT_EQ(states.count(), 0);
    EXPECT_EQ(m_probe.connections, 0);
}

TEST_F(SpanlinkMonitorTest, AResultAfterStopIsReportedButStartsNoCycle)
{
    QSignalSpy states(&m_monitor, &KsSpanlinkManager::sglNetWorkState);
    QSignalSpy changes(&m_monitor, &KsSpanlinkManager::sglNetWorkStateChanged);
    m_monitor.startNetWorkMonitor("qtcpsocket");
    m_monitor.stopNetWorkMonitor();
    // A TCP check that was already under way answers now.
    m_monitor.sltNetWorkState(false);
    ASSERT_EQ(states.count(), 1);
    // It is still reported, with a change from online to offline, but no cycle follows it.
    EXPECT_EQ(changes.count(), 1);
    QTest::qWait(kQuietMs);
    EXPECT_EQ(states.count(), 1);
    EXPECT_EQ(m_probe.connections, 0);
}

} // namespace
