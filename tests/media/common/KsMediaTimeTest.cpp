/*
 * Tests a millisecond media clock that counts only running time. The clock reads an injected time
 * source, so pauses and resets can be stepped exactly. Each table case replays a sequence of
 * source advances, pauses, resumes and resets, then compares getTime with the expected running
 * total. The other tests pin down what reset does to a paused clock and what pause returns.
 */
#include "KsMediaTime.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Step
{
    enum Kind { Advance, Pause, Resume, Reset } kind;
    // Used only by Advance steps.
    int64_t ms = 0;
};

struct Case
{
    const char *name;
    std::vector<Step> steps;
    int64_t expected;
};

} // namespace

TEST(KsMediaTime, pauseArithmeticThroughAnInjectedClock)
{
    using S = Step;
    const std::vector<Case> cases {
        { "run 1000, pause 500, run 1000",
            { { S::Reset }, { S::Advance, 1000 }, { S::Pause }, { S::Advance, 500 }, { S::Resume },
                { S::Advance, 1000 } },
            2000 },
        { "reading while paused", { { S::Reset }, { S::Advance, 300 }, { S::Pause }, { S::Advance, 5000 } }, 300 },
        { "two pauses in a row count once",
            { { S::Reset }, { S::Advance, 100 }, { S::Pause }, { S::Advance, 50 }, { S::Pause }, { S::Advance, 50 },
                { S::Resume }, { S::Advance, 10 } },
            110 },
        { "resume of a running clock drops nothing",
            { { S::Reset }, { S::Advance, 400 }, { S::Resume }, { S::Advance, 100 } }, 500 },
        { "reset of a paused clock runs from zero",
            { { S::Advance, 700 }, { S::Pause }, { S::Reset }, { S::Advance, 250 } }, 250 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The source starts at 10000, not 0, so a clock that returned raw source time instead of
        // time since reset would fail.
        int64_t now = 10000;
        // The lambda captures `now` by reference, so each Advance step moves the clock's source
        // directly.
        KsMediaTime clock([&now] { return now; });
        for (const Step &s : c.steps) {
            switch (s.kind) {
            case Step::Advance:
                now += s.ms;
                break;
            case Step::Pause:
                clock.pause(true);
                break;
            case Step::Resume:
                clock.pause(false);
                break;
            case Step::Reset:
                // reset is expected to return 0.
                EXPECT_EQ(clock.reset(), 0);
                break;
            }
        }
        EXPECT_EQ(clock.getTime(), c.expected);
    }
}

TEST(KsMediaTime, resetLeavesTheClockRunningAtZero)
{
    int64_t now = 0;
    KsMediaTime clock([&now] { return now; });
    now = 900;
    clock.pause(true);
    ASSERT_TRUE(clock.isPaused());
    clock.reset();
    // reset also clears the paused state: 40 ms of source time then shows as 40.
    EXPECT_FALSE(clock.isPaused());
    EXPECT_EQ(clock.getTime(), 0);
    now += 40;
    EXPECT_EQ(clock.getTime(), 40);
}

TEST(KsMediaTime, pauseReturnsTheRunItEnds)
{
    int64_t now = 0;
    KsMediaTime clock([&now] { return now; });
    now = 120;
    // pause(true) returns the length of the run it ends: 120 ms. pause(false) returns 0. The next
    // run lasts 230 - 200 = 30, for a total of 150.
    EXPECT_EQ(clock.pause(true), 120);
    now = 200;
    EXPECT_EQ(clock.pause(false), 0);
    now = 230;
    EXPECT_EQ(clock.pause(true), 30);
    EXPECT_EQ(clock.getTime(), 150);
}

TEST(KsMediaTime, defaultSourceIsMonotonic)
{
    KsMediaTime clock;
    const int64_t a = clock.getTime();
    const int64_t b = clock.getTime();
    EXPECT_GE(a, 0);
    EXPECT_GE(b, a);
}
