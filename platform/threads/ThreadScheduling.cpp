#include "ThreadScheduling.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The kernel's sched_attr (glibc of this distribution has no wrapper for sched_setattr).
struct KernelSchedAttr
{
    uint32_t size;
    uint32_t policy;
    uint64_t flags;
    int32_t nice;
    uint32_t priority;
    uint64_t runtime; // for the normal policies: the requested slice
    uint64_t deadline;
    uint64_t period;
};

constexpr int kSchedNormal = 0;
constexpr int kSchedBatch = 3;

bool setCallingThread(uint32_t policy, uint64_t sliceNs)
{
    const pid_t tid = pid_t(syscall(SYS_gettid));
    // The nice value goes with the policy in one call: keep the thread's own.
    errno = 0;
    const int nice = getpriority(PRIO_PROCESS, id_t(tid));
    if (errno != 0)
        return false;
    KernelSchedAttr attr {};
    attr.size = sizeof attr;
    attr.policy = policy;
    attr.nice = nice;
    attr.runtime = sliceNs;
    return syscall(SYS_sched_setattr, 0, &attr, 0) == 0;
}

} // namespace

bool ThreadScheduling::requestPromptWakeups()
{
    // A kernel that does not know custom slices takes the call and ignores the slice.
    return setCallingThread(kSchedNormal, kPromptSliceNs);
}

bool ThreadScheduling::markAsBulkWork()
{
    return setCallingThread(kSchedBatch, 0);
}

uint64_t ThreadScheduling::currentSliceNs()
{
    // The scheduler's own report, where the kernel gives one.
    const std::unique_ptr<FILE, int (*)(FILE *)> file(std::fopen("/proc/thread-self/sched", "re"), &std::fclose);
    if (!file)
        return 0;
    char line[256];
    while (std::fgets(line, sizeof line, file.get())) {
        const char *colon = std::strchr(line, ':');
        unsigned long long value = 0;
        if (std::strncmp(line, "se.slice", 8) == 0 && colon && std::sscanf(colon + 1, "%llu", &value) == 1)
            return value;
    }
    return 0;
}
