#include "ProcessHandle.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

TEST(ProcessHandle, TellsARunningProcessFromAnEndedOne)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        pause();
        _exit(0);
    }
    ProcessHandle handle(child);
    ASSERT_TRUE(handle.isValid());
    EXPECT_FALSE(handle.hasEnded());
    kill(child, SIGKILL);
    // Ended before it is reaped, and still ended after.
    for (int i = 0; i < 500 && !handle.hasEnded(); ++i)
        usleep(10000);
    EXPECT_TRUE(handle.hasEnded());
    waitpid(child, nullptr, 0);
    EXPECT_TRUE(handle.hasEnded());

    // A process id that names nothing gives a handle that counts as ended.
    ProcessHandle gone(child);
    EXPECT_FALSE(gone.isValid());
    EXPECT_TRUE(gone.hasEnded());
    EXPECT_FALSE(ProcessHandle(0).isValid());
}
