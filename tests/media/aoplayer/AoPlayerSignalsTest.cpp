// Playing sound must leave the program's termination signals alone: SDL's own handlers would
// turn SIGTERM and SIGINT into an event nobody reads, and the program could not be ended.
#include "aoplayer.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

bool hasDefaultAction(int signalNumber)
{
    struct sigaction current = {};
    sigaction(signalNumber, nullptr, &current);
    return current.sa_handler == SIG_DFL;
}

} // namespace

TEST(AoPlayerSignals, PlayingLeavesTheTerminationSignalsToTheProgram)
{
    for (int s : { SIGTERM, SIGINT })
        std::signal(s, SIG_DFL);
    IAoRenderDev *dev = sda_createDev();
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(sda_start(dev, 2, 44100, 1024), 0);
    EXPECT_TRUE(hasDefaultAction(SIGTERM));
    EXPECT_TRUE(hasDefaultAction(SIGINT));
    sda_destroyDev(dev);
}
