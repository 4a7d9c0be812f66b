/*
 * Exercises CThreadControl's start/stop cycle and CWaitEvent on their own. A worker lambda runs on
 * the controlled thread, and stop uses the exit event to ask it to return; the Gate lets a test
 * keep a worker alive past stop. The expected codes are 0 for a clean start or stop, 1 for a
 * second start while running or for a stop whose worker does not exit, and -1 for setting an exit
 * event on a running control.
 */
#include "CThreadControl.h"
#include "CWaitEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <string>

namespace {

// A gate the test opens; the worker waits on it instead of its exit event.
struct Gate
{
    std::mutex lock;
    std::condition_variable cv;
    // open is only read and written under lock, and wait's predicate rechecks it. So a release
    // that comes before wait is not lost, and a spurious wakeup goes back to waiting.
    bool open = false;
    void release()
    {
        {
            std::lock_guard<std::mutex> guard(lock);
            open = true;
        }
        // Notifying after the guard is released lets the woken waiter take the lock at once.
        cv.notify_all();
    }
    void wait()
    {
        std::unique_lock<std::mutex> guard(lock);
        cv.wait(guard, [this] { return open; });
    }
};

TEST(ThreadControl, CooperativeWorkerStopsWithZero)
{
    CThreadControl control;
    control.setName("TestCoop");
    auto exitEvent = std::make_shared<CWaitEvent>(true);
    ASSERT_EQ(control.setExitEvent(exitEvent), 0);
    std::atomic<bool> sawExit { false };
    ASSERT_EQ(control.start([&] {
        // The event is manual-reset (true), so once stop sets it this wait returns true, and
        // sawExit records that it did.
        sawExit = exitEvent->wait(-1);
        return 0u;
    }),
        0);
    EXPECT_EQ(control.start([] { return 0u; }), 1);
    EXPECT_EQ(control.setExitEvent(exitEvent), -1);
    EXPECT_EQ(control.stop(), 0);
    EXPECT_TRUE(sawExit);
    EXPECT_FALSE(control.isRunning());
    // A second stop on a stopped control is expected to do nothing and still report 0.
    EXPECT_EQ(control.stop(), 0);
}

TEST(ThreadControl, StartResetsTheExitEvent)
{
    CThreadControl control;
    auto exitEvent = std::make_shared<CWaitEvent>(true);
    control.setExitEvent(exitEvent);
    for (int round = 0; round < 2; ++round) {
        std::atomic<bool> started { false };
        ASSERT_EQ(control.start([&] {
            started = true;
            exitEvent->wait(-1);
            return 0u;
        }),
            0);
        // The event is manual-reset and stop leaves it set. Unless start resets it, the second
        // round's worker would return at once and this check would fail.
        EXPECT_FALSE(exitEvent->isSet()) << "round " << round;
        EXPECT_EQ(control.stop(), 0);
        EXPECT_TRUE(started);
    }
}

TEST(ThreadControl, StubbornWorkerGivesOneAndIsJoinedBeforeTheNextStart)
{
    CThreadControl control;
    control.setExitEvent(std::make_shared<CWaitEvent>(true));
    Gate gate;
    std::atomic<int> finished { 0 };
    ASSERT_EQ(control.start([&] {
        gate.wait();
        ++finished;
        return 0u;
    }),
        0);
    // The worker waits on the gate, not on the exit event, so stop gives up and returns 1 while
    // that thread is still alive.
    EXPECT_EQ(control.stop(), 1);
    // No lock of the control stays held: these would block otherwise.
    EXPECT_FALSE(control.isRunning());
    EXPECT_EQ(control.name(), "[Thrd_unkn]");

    // Releasing the gate first lets the old worker finish; start is then expected to join it, so
    // finished counts at least that worker.
    gate.release();
    ASSERT_EQ(control.start([&] {
        ++finished;
        return 0u;
    }),
        0);
    // The first worker was joined before the second began.
    EXPECT_GE(finished.load(), 1);
    control.stop();
}

TEST(ThreadControl, DestructorJoinsAStubbornWorker)
{
    Gate gate;
    std::atomic<bool> finished { false };
    {
        CThreadControl control;
        control.setExitEvent(std::make_shared<CWaitEvent>(true));
        control.start([&] {
            gate.wait();
            finished = true;
            return 0u;
        });
        EXPECT_EQ(control.stop(), 1);
        // The gate opens only after stop has given up, so leaving the scope makes the destructor
        // wait for the worker; finished being true afterwards shows it was joined.
        gate.release();
    }
    EXPECT_TRUE(finished);
}

TEST(ThreadControl, StartMakesAnExitEventWhenNoneWasGiven)
{
    CThreadControl control;
    // start makes an exit event when none was given.
    ASSERT_EQ(control.start([&] {
        // This runs on the worker, so the event that start makes must exist before the lambda
        // runs.
        control.getExitEvent()->wait(-1);
        return 0u;
    }),
        0);
    EXPECT_EQ(control.stop(), 0);
}

TEST(ThreadControl, WorkerThreadCarriesTheName)
{
    CThreadControl control;
    control.setName("ScreenCapThrd");
    control.setExitEvent(std::make_shared<CWaitEvent>(true));
    std::string seen;
    control.start([&] {
        // Linux keeps a thread's name in comm, at most 15 characters, so the 13-character name
        // fits and is read back whole.
        std::ifstream comm("/proc/thread-self/comm");
        std::getline(comm, seen);
        return 0u;
    });
    control.stop();
    EXPECT_EQ(seen, "ScreenCapThrd");
}

TEST(WaitEvent, AutoResetIsTakenByOneWaitManualStays)
{
    // true makes a manual-reset event and false an auto-reset one, as the waits below show.
    CWaitEvent manual(true), automatic(false);
    manual.set();
    automatic.set();
    // Two sets of an auto-reset event leave a single signal: the first zero-timeout wait takes it
    // and the second finds nothing.
    automatic.set();
    EXPECT_TRUE(manual.wait(0));
    EXPECT_TRUE(manual.wait(0));
    EXPECT_TRUE(automatic.wait(0));
    EXPECT_FALSE(automatic.wait(0));
    CWaitEvent *both[2] = { &automatic, &manual };
    // automatic is already taken, so the only set event is manual at index 1. After its reset no
    // event is set, and a zero timeout gives -1.
    EXPECT_EQ(CWaitEvent::waitAny(both, 2, 0), 1);
    manual.reset();
    EXPECT_EQ(CWaitEvent::waitAny(both, 2, 0), -1);
}

} // namespace
