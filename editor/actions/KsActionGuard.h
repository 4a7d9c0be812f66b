#pragma once

#include <cstdint>
#include <functional>

// Drops a trigger that comes within a limit of the last accepted one. Times come from a
// monotonic clock, so a step of the wall clock neither blocks edits nor lets repeats through;
// the first trigger is always accepted. GUI thread only.
class KsActionGuard
{
public:
    using Clock = std::function<int64_t()>; // milliseconds, monotonic

    explicit KsActionGuard(int64_t limitMs);

    // true when the trigger may run; otherwise logs triggerName with "too fast.ignore.".
    bool accept(const char *triggerName);

    // Replaces the clock of every guard (tests); an empty clock restores the steady clock.
    static void setClock(Clock clock);
    static int64_t nowMs();

private:
    int64_t m_limitMs;
    bool m_accepted = false;
    int64_t m_lastMs = 0;
};
