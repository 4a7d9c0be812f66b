/*
 * Checks that a KsTimer built for a given size reports the expected step and that its first update
 * signals carry the timer's name and the expected values. The shared tick is set to 5 ms for the
 * run and set back to kIntervalMs at the end, so later tests get the usual interval.
 */
#include "KsTimer.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

TEST(KsTimer, StepFollowsTheSizeAndTheValuesClimbByItsShare)
{
    struct Case
    {
        qint64 size;
        int step;
        QList<int> firstValues;
    };
    const Case cases[] = {
        { 1000000, 1, { 100 } }, // the panel turns the first value into 80 at once
        { 6000000, 9, { 11, 22, 33 } }, { 0, 1, { 100 } },
        { 3LL * 1024 * 1024 * 1024, 4831, { 0, 0 } }, // 3 GiB: a positive step, not a wrapped int
    };
    KsTimer::setIntervalMs(5);
    for (const Case &c : cases) {
        KsTimer timer(QStringLiteral("i"), c.size);
        EXPECT_EQ(timer.step(), c.step) << c.size;
        QSignalSpy spy(&timer, &KsTimer::sgnlUpdate);
        timer.start();
        // The timer is stopped only once enough updates have arrived. Any later ticks are ignored
        // because only the first values are compared.
        ASSERT_TRUE(QTest::qWaitFor([&] { return spy.count() >= c.firstValues.size(); }, 5000));
        timer.stop();
        for (int i = 0; i < c.firstValues.size(); ++i) {
            EXPECT_EQ(spy.at(i).at(0).toString(), QStringLiteral("i"));
            EXPECT_EQ(spy.at(i).at(1).toInt(), c.firstValues.at(i)) << c.size << " tick " << i;
        }
    }
    KsTimer::setIntervalMs(KsTimer::kIntervalMs);
}
