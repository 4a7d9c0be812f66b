/*
 * Tests a fixed-capacity queue with two sides, free and filled, that hand out opaque pointers. A
 * queue is created once with a capacity and, optionally, a stop event that several queues can
 * share. Puts beyond the capacity are refused, and so are null items. Takes wait up to a timeout,
 * or forever with kInfinite. A set stop event makes every take return null even while items are
 * listed. The registry lists each distinct item once, however often the item cycles through the
 * queue.
 */
#include "CPoolQueue.h"
#include "CManualResetEvent.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <algorithm>
#include <set>
#include <thread>

namespace {

// Distinct, stable, non-null pointers into a static array; `i` must stay below 16.
void *item(int i)
{
    static int items[16];
    return &items[i];
}

} // namespace

TEST(CPoolQueue, createOnceAndRefusesBadCapacity)
{
    CPoolQueue q;
    EXPECT_FALSE(q.create(0));
    EXPECT_TRUE(q.create(2));
    // A second create is refused, even with the same capacity.
    EXPECT_FALSE(q.create(2));
    CPoolQueue unused;
    // Before create, puts fail with -1 and takes return null without waiting.
    EXPECT_EQ(unused.putFree(item(0)), -1);
    EXPECT_EQ(unused.takeFree(0), nullptr);
}

TEST(CPoolQueue, handsOverInFifoOrderAndRefusesBeyondCapacity)
{
    CPoolQueue q;
    ASSERT_TRUE(q.create(3));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(q.putFree(item(i)), 0);
    // With capacity 3, the fourth put is refused, as is a null item.
    EXPECT_EQ(q.putFree(item(3)), -1);
    EXPECT_EQ(q.putFree(nullptr), -1);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(q.takeFree(0), item(i));
    EXPECT_EQ(q.takeFree(0), nullptr);

    // The filled side keeps its own FIFO order: item 1 was put first, so it comes out first.
    EXPECT_EQ(q.putFilled(item(1)), 0);
    EXPECT_EQ(q.putFilled(item(0)), 0);
    EXPECT_EQ(q.takeFilled(0), item(1));
    EXPECT_EQ(q.takeFilled(0), item(0));
}

TEST(CPoolQueue, stopEventWinsOverListedItemsOnEverySharedQueue)
{
    auto stop = std::make_shared<CManualResetEvent>();
    CPoolQueue a, b;
    ASSERT_TRUE(a.create(2, stop));
    ASSERT_TRUE(b.create(2, stop));
    a.putFree(item(0));
    b.putFilled(item(1));
    // Once set, the stop event makes takes return null with zero, finite or infinite timeouts
    // alike, although both queues hold an item.
    stop->set();
    EXPECT_EQ(a.takeFree(0), nullptr);
    EXPECT_EQ(a.takeFree(20), nullptr);
    EXPECT_EQ(b.takeFilled(CPoolQueue::kInfinite), nullptr);
    // Resetting the event shows that the stopped takes left the listed items in place.
    stop->reset();
    EXPECT_EQ(a.takeFree(0), item(0));
    EXPECT_EQ(b.takeFilled(0), item(1));
}

TEST(CPoolQueue, stopReleasesABlockedTake)
{
    auto stop = std::make_shared<CManualResetEvent>();
    CPoolQueue q;
    ASSERT_TRUE(q.create(2, stop));
    void *result = item(5);
    std::thread waiter([&] { result = q.takeFilled(CPoolQueue::kInfinite); });
    // Gives the waiter time to block in takeFilled before stop is set; the test relies on this
    // timing, not on a handshake.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    stop->set();
    waiter.join();
    EXPECT_EQ(result, nullptr);
}

TEST(CPoolQueue, blockedTakeGetsAnItemPutFromAnotherThread)
{
    CPoolQueue q;
    ASSERT_TRUE(q.create(2));
    std::thread producer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        q.putFilled(item(2));
    });
    EXPECT_EQ(q.takeFilled(CPoolQueue::kInfinite), item(2));
    producer.join();
}

TEST(CPoolQueue, takeWithTimeOutWaitsAtLeastThatLong)
{
    CPoolQueue q;
    ASSERT_TRUE(q.create(2));
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(q.takeFree(50), nullptr);
    // An empty queue must wait at least the full 50 ms before returning null. Once an item is
    // present, the same call returns it.
    EXPECT_GE(timer.elapsed(), 50);
    q.putFree(item(0));
    EXPECT_EQ(q.takeFree(50), item(0));
}

// Each case puts items in a different order; the registry must list every item once.
TEST(CPoolQueue, registryListsEachItemOnceWhateverTheCycle)
{
    struct Case
    {
        const char *name;
        std::vector<int> puts; // item numbers in putFree order, with takes in between
    };
    const std::vector<Case> cases {
        { "all then cycle", { 0, 1, 2, 3, 0, 1, 2, 3, 0, 1 } },
        { "early return before the last is put", { 0, 0, 1, 1, 2, 3 } },
        { "same item many times", { 2, 2, 2, 2, 2, 0, 1, 3 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        CPoolQueue q;
        ASSERT_TRUE(q.create(4));
        for (int i : c.puts) {
            // Each put lands on a free side that the previous take emptied, so the take below
            // returns exactly this item.
            ASSERT_EQ(q.putFree(item(i)), 0);
            // Cycle through the filled side as producers and consumers do.
            void *taken = q.takeFree(0);
            ASSERT_NE(taken, nullptr);
            q.putFilled(taken);
            ASSERT_EQ(q.takeFilled(0), taken);
        }
        const std::vector<void *> reg = q.registry();
        const std::set<void *> unique(reg.begin(), reg.end());
        EXPECT_EQ(unique.size(), reg.size());
        // With items 0 to 3 put, in repeated or any order, the registry holds exactly those four.
        EXPECT_EQ(reg.size(), 4u);
        for (int i = 0; i < 4; ++i)
            EXPECT_NE(std::find(reg.begin(), reg.end(), item(i)), reg.end()) << i;
    }
}
