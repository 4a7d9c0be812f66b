#include "KsNetMonitor.h"
#include "NetConnectivity.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <atomic>

namespace {

std::atomic<int> connectivity { 0 };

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
    monitor->setRecheckMs(500);
    QSignalSpy results(monitor.get(), &KsNetMonitor::sigInternetChanged);
    connectivity = 0;
    monitor->reportConnectivity(0);
    QTest::qWait(300); // the second change comes before the first one's check
    connectivity = NetConnectivity::kIpv4Internet;
    monitor->reportConnectivity(NetConnectivity::kIpv4Internet);
    ASSERT_TRUE(QTest::qWaitFor([&] { return results.count() == 1; }, 5000));
    QTest::qWait(700);
    EXPECT_EQ(results.count(), 1);
    EXPECT_TRUE(results.at(0).at(0).toBool()) << "the state after the last change";
    EXPECT_EQ(monitor->checkCount(), 1);
}
