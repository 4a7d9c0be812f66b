#include "ThreadScheduling.h"

#include <gtest/gtest.h>

#include <functional>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

int ownNice()
{
    return getpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)));
}

// Runs body on a thread of its own, so that the test's thread keeps its scheduling.
void onFreshThread(const std::function<void()> &body)
{
    std::thread(body).join();
}

struct Observed
{
    bool result = false;
    int policy = -1;
    int nice = -100;
    uint64_t sliceNs = 0;
};

// A thread with nice 3 makes the request: the nice value must survive it.
Observed request(bool (*call)())
{
    Observed seen;
    onFreshThread([&] {
        setpriority(PRIO_PROCESS, id_t(syscall(SYS_gettid)), 3);
        seen.result = call();
        seen.policy = sched_getscheduler(0);
        seen.nice = ownNice();
        seen.sliceNs = ThreadScheduling::currentSliceNs();
    });
    return seen;
}

} // namespace

TEST(ThreadScheduling, PromptWakeupsKeepTheNormalPolicyAndTheNiceValue)
{
    const Observed seen = request(&ThreadScheduling::requestPromptWakeups);
    EXPECT_TRUE(seen.result);
    EXPECT_EQ(seen.policy, SCHED_OTHER);
    EXPECT_EQ(seen.nice, 3);
    uint64_t defaultSlice = 0;
    onFreshThread([&] { defaultSlice = ThreadScheduling::currentSliceNs(); });
    if (seen.sliceNs == 0 || seen.sliceNs == defaultSlice)
        GTEST_SKIP() << "this kernel reports no slice, or takes no custom slice";
    EXPECT_EQ(seen.sliceNs, ThreadScheduling::kPromptSliceNs);
}

TEST(ThreadScheduling, BulkWorkIsBatchKeepsTheNiceValueAndIsInheritedByLaterThreads)
{
    int childPolicy = -1;
    int childNice = -100;
    const Observed seen = request([] { return ThreadScheduling::markAsBulkWork(); });
    EXPECT_TRUE(seen.result);
    EXPECT_EQ(seen.policy, SCHED_BATCH);
    EXPECT_EQ(seen.nice, 3);
    // An encoder's own worker threads are started by the library after the mark.
    onFreshThread([&] {
        ThreadScheduling::markAsBulkWork();
        onFreshThread([&] {
            childPolicy = sched_getscheduler(0);
            childNice = ownNice();
        });
    });
    EXPECT_EQ(childPolicy, SCHED_BATCH);
    EXPECT_EQ(childNice, 0);
}

// Users have no privilege: both requests must be granted to an ordinary account too.
TEST(ThreadScheduling, BothRequestsNeedNoPrivilege)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "already unprivileged: the tests above show it";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // nobody's ids: no capability, no raised limits.
        if (setgid(65534) != 0 || setuid(65534) != 0)
            _exit(10);
        int failures = 0;
        onFreshThread([&] { failures += !ThreadScheduling::requestPromptWakeups(); });
        onFreshThread([&] { failures += !ThreadScheduling::markAsBulkWork() || sched_getscheduler(0) != SCHED_BATCH; });
        _exit(failures);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}
