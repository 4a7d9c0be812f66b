/*
 * Tests ClientTable's record of which processes opened which camera. Forked children act as
 * clients, so that killing and reaping one lets removeEnded find it gone. The tests also cover the
 * idle tick count.
 */
#include "ClientTable.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A child process that waits until it is killed.
pid_t startSleeper()
{
    // The child blocks in pause until a signal arrives. _exit ends it without running the parent's
    // exit handlers in the child.
    const pid_t child = fork();
    if (child == 0) {
        pause();
        _exit(0);
    }
    return child;
}

void endProcess(pid_t pid)
{
    kill(pid, SIGKILL);
    // Reaping the child after SIGKILL leaves no zombie, so its pid no longer names a process.
    waitpid(pid, nullptr, 0);
}

} // namespace

TEST(ClientTable, OnlyAProcessHoldingAReferenceMayCloseOne)
{
    // A process keeps one entry per camera, holding one reference per open. takeReference succeeds
    // only while a reference is left, and it consumes one without removing the entry.
    ClientTable table;
    const pid_t self = getpid();
    const pid_t other = startSleeper();
    ASSERT_GT(other, 0);
    ASSERT_TRUE(table.onOpenCamera(self, L"a"));
    EXPECT_FALSE(table.takeReference(other, L"a")) << "never opened it";
    EXPECT_FALSE(table.takeReference(self, L"b")) << "opened another camera";
    EXPECT_TRUE(table.takeReference(self, L"a"));
    EXPECT_FALSE(table.takeReference(self, L"a")) << "one close per open";
    EXPECT_EQ(table.entryCount(L"a"), 1u) << "the entry stays until the process ends";

    // Opens of one process share its entry and count their references.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(table.onOpenCamera(self, L"a"));
    EXPECT_EQ(table.entryCount(L"a"), 1u);
    EXPECT_TRUE(table.takeReference(self, L"a"));
    table.dropReferences(L"a");
    EXPECT_FALSE(table.takeReference(self, L"a")) << "a camera closed for all holds no reference";
    endProcess(other);
}

TEST(ClientTable, EndedProcessesLeaveAndEmptiedCamerasAreReported)
{
    ClientTable table;
    // removeEnded drops entries of ended processes and returns the cameras left with no entries,
    // here a and b once second has ended.
    const pid_t first = startSleeper(), second = startSleeper();
    ASSERT_TRUE(table.onOpenCamera(first, L"a"));
    ASSERT_TRUE(table.onOpenCamera(second, L"a"));
    ASSERT_TRUE(table.onOpenCamera(second, L"b"));
    EXPECT_TRUE(table.removeEnded().empty());

    endProcess(first);
    EXPECT_TRUE(table.removeEnded().empty()) << "a still has a running client";
    EXPECT_EQ(table.entryCount(L"a"), 1u);

    endProcess(second);
    EXPECT_EQ(table.removeEnded(), (std::vector<std::wstring> { L"a", L"b" }));
    EXPECT_TRUE(table.cameraIds().empty());
    EXPECT_FALSE(table.onOpenCamera(second, L"a")) << "an ended process cannot be watched";
    EXPECT_TRUE(table.cameraIds().empty());
}

TEST(ClientTable, IdleCountDropsBelowZeroOnTheThirtyFirstTick)
{
    ClientTable table;
    // Ticks 1 to 30 report false and tick 31 reports true. resetIdle starts the count over.
    for (int tick = 1; tick <= 30; ++tick)
        ASSERT_FALSE(table.countIdleTick()) << tick;
    EXPECT_TRUE(table.countIdleTick());
    table.resetIdle();
    EXPECT_FALSE(table.countIdleTick());
}
