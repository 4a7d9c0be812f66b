#include "KsNetMonitor.h"
#include "KsNetworkEvents.h"
#include "NetConnectivity.h"

#include <gtest/gtest.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <memory>

namespace {

std::atomic<int> connectivity { 0 };

// True once what was handed to the monitor's thread so far has been passed on to this thread
// and handled here: a round trip through both event queues, behind the reported changes.
bool waitForHandedOn(KsNetMonitor &monitor)
{
    auto done = std::make_shared<std::atomic<bool>>(false);
    QMetaObject::invokeMethod(
        QAbstractEventDispatcher::instance(&monitor),
        [done] {
            QMetaObject::invokeMethod(
                qApp, [done] { *done = true; }, Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
    return QTest::qWaitFor([&] { return done->load(); }, 5000);
}

class NetMonitorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        KsNetMonitor::setConnectivitySource([] { return connectivity.load(); });
        monitor = std::make_unique<KsNetMonitor>();
        monitor->setRecheckMs(100);
        monitor->start();
        ASSERT_TRUE(QTest::qWaitFor([&] { return monitor->isListening(); }, 5000));
    }
    void TearDown() override
    {
        monitor.reset();
        KsNetMonitor::setConnectivitySource({});
    }
    std::unique_ptr<KsNetMonitor> monitor;
};

} // namespace

TEST_F(NetMonitorTest, EachConnectivityValueLeadsToItsCheck)
{
    struct Case
    {
        int reported;
        bool checks;
        bool online;
    };
    const Case cases[] = {
        { 0, true, false },
        { NetConnectivity::kIpv4Internet, true, true },
        { NetConnectivity::kIpv6Internet, true, true },
        { NetConnectivity::kLocalOnly, false, false },
    };
    QSignalSpy results(monitor.get(), &KsNetMonitor::sigInternetChanged);
    for (const Case &c : cases) {
        results.clear();
        connectivity = c.reported;
        const int checksBefore = monitor->checkCount();
        monitor->reportConnectivity(c.reported);
        if (c.checks) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return results.count() == 1; }, 5000)) << c.reported;
            EXPECT_EQ(results.at(0).at(0).toBool(), c.online) << c.reported;
        } else {
            QTest::qWait(400); // well past the quiet period: nothing may come
            EXPECT_EQ(results.count(), 0) << c.reported;
        }
        EXPECT_EQ(monitor->checkCount() - checksBefore, c.checks ? 1 : 0) << c.reported;
    }
}

TEST_F(NetMonitorTest, ChangesWithinTheQuietPeriodGiveOneCheck)
{
    // A quiet period no busy machine outlasts while both changes arrive; shortened after them.
    monitor->setRecheckMs(3600000);
    QSignalSpy results(monitor.get(), &KsNetMonitor::sigInternetChanged);
    connectivity = 0;
    monitor->reportConnectivity(0);
    ASSERT_TRUE(waitForHandedOn(*monitor));
    connectivity = NetConnectivity::kIpv4Internet;
    monitor->reportConnectivity(NetConnectivity::kIpv4Internet);
    ASSERT_TRUE(waitForHandedOn(*monitor));
    EXPECT_EQ(results.count(), 0);
    monitor->setRecheckMs(100); // restarts the running quiet period
    ASSERT_TRUE(QTest::qWaitFor([&] { return results.count() == 1; }, 5000));
    QTest::qWait(700);
    EXPECT_EQ(results.count(), 1);
    EXPECT_TRUE(results.at(0).at(0).toBool()) << "the state after the last change";
    EXPECT_EQ(monitor->checkCount(), 1);
}

// Without a netlink socket the tables are read on a timer: states, not events, so only a
// different state is a change, and a local-only link or a repeated state leads to no check.
TEST(NetMonitorPolling, WithoutNetlinkStateChangesAreFoundByReadingAgain)
{
    connectivity = NetConnectivity::kIpv4Internet;
    KsNetMonitor::setConnectivitySource([] { return connectivity.load(); });
    KsNetworkEvents::setPollingWithoutNetlink(20);
    auto monitor = std::make_unique<KsNetMonitor>();
    monitor->setRecheckMs(30);
    monitor->start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return monitor->isListening(); }, 5000));
    KsNetworkEvents::setPollingWithoutNetlink(0);
    QSignalSpy results(monitor.get(), &KsNetMonitor::sigInternetChanged);

    struct Step
    {
        int state;
        int checks; // checks the state leads to: one per different state that counts
        const char *result; // "" when no result may come
    };
    const Step steps[] = {
        { NetConnectivity::kIpv4Internet, 0, "" }, // the state it started with
        { 0, 1, "false" },
        { 0, 0, "" },
        { NetConnectivity::kIpv6Internet, 1, "true" },
        { NetConnectivity::kLocalOnly, 0, "" },
        { NetConnectivity::kIpv4Internet | NetConnectivity::kLocalOnly, 1, "true" },
    };
    for (const Step &step : steps) {
        results.clear();
        const int before = monitor->checkCount();
        connectivity = step.state;
        if (step.checks) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return results.count() >= 1; }, 5000)) << step.state;
            EXPECT_EQ(results.at(0).at(0).toBool() ? "true" : "false", std::string(step.result)) << step.state;
        }
        QTest::qWait(300); // many polls and quiet periods: nothing more may come
        EXPECT_EQ(results.count(), step.checks) << step.state;
        EXPECT_EQ(monitor->checkCount() - before, step.checks) << step.state;
    }
    monitor.reset();
    KsNetMonitor::setConnectivitySource({});
}
