/*
 * Checks the serial queues that createSerialQueue makes. The tests cover the order of tasks handed
 * over while the worker is busy, how sync and async treat throwing or empty tasks, what
 * destruction does with running and pending work, and creation followed at once by destruction.
 * Gate pins the one worker inside a task so that later tasks pile up behind it. Journal records
 * the order in which tasks run.
 */
#include <SerialQueue.h>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

using KsDispatch::createSerialQueue;
using KsDispatch::QueuePool;

namespace {

// Holds the single worker busy until opened.
class Gate
{
public:
    // The task signals that it has started, then blocks until open(); each promise can be set
    // once, so a Gate's task may run only once.
    QueuePool::Task task()
    {
        return [this] {
            m_entered.set_value();
            m_open.get_future().wait();
        };
    }
    // Once this returns the worker is inside the gate task, so every following async call is
    // certain to be queued rather than run at once.
    void waitEntered() { m_entered.get_future().wait(); }
    void open() { m_open.set_value(); }

private:
    std::promise<void> m_entered;
    std::promise<void> m_open;
};

class Journal
{
public:
    // Each task appends one character under the mutex, because tasks run on the worker while
    // text() reads from the test thread.
    QueuePool::Task note(char c)
    {
        return [this, c] {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_text += c;
        };
    }
    std::string text()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_text;
    }

private:
    std::mutex m_mutex;
    std::string m_text;
};

} // namespace

TEST(editor_preview_SerialQueue, TasksHandedOverWhileBusyRunNewestFirst)
{
    auto queue = createSerialQueue(1);
    Gate gate;
    Journal journal;
    queue->async(gate.task());
    gate.waitEntered();
    queue->async(journal.note('A'));
    queue->async(journal.note('B'));
    queue->async(journal.note('C'));
    gate.open();
    // Polls for up to 10 s until all three notes are in.
    for (int i = 0; i < 10000 && journal.text().size() < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The queue hands pending tasks out last in, first out: C was queued last and ran first.
    EXPECT_EQ(journal.text(), "CBA");
}

TEST(editor_preview_SerialQueue, SyncRethrowsAndTheQueueGoesOn)
{
    auto queue = createSerialQueue(1);
    EXPECT_THROW(queue->sync([] { throw std::runtime_error("boom"); }), std::runtime_error);
    // An empty Task cannot be called; sync passes the resulting std::bad_function_call on to its
    // caller like any other exception.
    EXPECT_THROW(queue->sync(QueuePool::Task()), std::bad_function_call);
    bool ran = false;
    queue->sync([&] { ran = true; });
    EXPECT_TRUE(ran);
}

TEST(editor_preview_SerialQueue, AsyncSwallowsWhatItsTasksThrow)
{
    auto queue = createSerialQueue(1);
    // Neither the throwing task nor the empty one reaches the caller, and the sync below shows the
    // worker still runs.
    queue->async([] { throw std::runtime_error("dropped"); });
    queue->async(QueuePool::Task());
    std::atomic<bool> ran { false };
    EXPECT_NO_THROW(queue->sync([&] { ran = true; }));
    EXPECT_TRUE(ran);
}

// The running task runs on until the pending one is dropped, which it sees by the token the
// pending task holds: the destruction starts while it runs, whatever the scheduler does.
TEST(editor_preview_SerialQueue, DestroyingWaitsForTheRunningTaskAndDropsThePending)
{
    auto queue = createSerialQueue(1);
    std::atomic<bool> finished { false };
    std::atomic<bool> droppedWhileRunning { false };
    std::atomic<bool> pendingRan { false };
    // After the move below, the pending task's capture holds the only strong reference, so
    // pendingHeld expires exactly when that task is destroyed.
    auto token = std::make_shared<int>(0);
    const std::weak_ptr<int> pendingHeld = token;
    std::promise<void> entered;
    queue->async([&] {
        entered.set_value();
        // Spins for up to 10 s until the pending task has been dropped.
        for (int i = 0; i < 10000 && !pendingHeld.expired(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        droppedWhileRunning = pendingHeld.expired();
        finished = true;
    });
    entered.get_future().wait();
    queue->async([&pendingRan, token = std::move(token)] { pendingRan = true; });
    // Destroying the queue must discard the pending task, which lets the running one leave its
    // loop, and then wait for that task, so finished is already true on the next line.
    queue.reset();
    EXPECT_TRUE(finished);
    EXPECT_TRUE(droppedWhileRunning) << "the pending task's hold outlived the start of the destruction";
    EXPECT_FALSE(pendingRan);
}

TEST(editor_preview_SerialQueue, QueuesDestroyedRightAfterCreation)
{
    std::atomic<int> ran { 0 };
    for (int i = 0; i < 1000; ++i) {
        // Worker counts cycle through 1, 2 and 3; only odd iterations call sync, so 500 of the
        // 1000 queues run a task and the rest are destroyed empty.
        auto queue = createSerialQueue(i % 3 + 1);
        if (i % 2)
            queue->sync([&] { ++ran; });
    }
    EXPECT_EQ(ran.load(), 500);
}
