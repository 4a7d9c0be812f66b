// Termination signals arrive as a Qt signal in the event loop, in order, and the handlers
// that were there before come back when the object goes.
#include "TavoTerminationSignals.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <csignal>

namespace {

volatile sig_atomic_t g_markerCalls = 0;
extern "C" void markerHandler(int)
{
    g_markerCalls = g_markerCalls + 1;
}

void (*currentHandler(int signalNumber))(int)
{
    struct sigaction current = {};
    sigaction(signalNumber, nullptr, &current);
    return current.sa_handler;
}

} // namespace

TEST(TavoTerminationSignals, SignalsBecomeOneQtSignalEachAndTheOldHandlersReturn)
{
    for (int s : { SIGTERM, SIGINT, SIGHUP })
        std::signal(s, markerHandler);
    {
        TavoTerminationSignals termination;
        ASSERT_TRUE(termination.isActive());
        QSignalSpy spy(&termination, &TavoTerminationSignals::sigTerminationRequested);

        // Without the handler any of these would end the test program.
        ASSERT_EQ(std::raise(SIGTERM), 0);
        ASSERT_EQ(std::raise(SIGHUP), 0);
        ASSERT_EQ(std::raise(SIGINT), 0);
        EXPECT_TRUE(spy.isEmpty()) << "nothing happens inside the handler";
        EXPECT_TRUE(QTest::qWaitFor([&] { return spy.size() == 3; }, 5000));
        ASSERT_EQ(spy.size(), 3);
        EXPECT_EQ(spy[0][0].toInt(), SIGTERM);
        EXPECT_EQ(spy[1][0].toInt(), SIGHUP);
        EXPECT_EQ(spy[2][0].toInt(), SIGINT);
        EXPECT_EQ(g_markerCalls, 0);

        // One owner per process: a second object does not take the signals over.
        TavoTerminationSignals second;
        EXPECT_FALSE(second.isActive());
        QSignalSpy secondSpy(&second, &TavoTerminationSignals::sigTerminationRequested);
        ASSERT_EQ(std::raise(SIGTERM), 0);
        EXPECT_TRUE(QTest::qWaitFor([&] { return spy.size() == 4; }, 5000));
        EXPECT_TRUE(secondSpy.isEmpty());
    }
    for (int s : { SIGTERM, SIGINT, SIGHUP })
        EXPECT_EQ(currentHandler(s), &markerHandler) << s;
    ASSERT_EQ(std::raise(SIGTERM), 0);
    EXPECT_EQ(g_markerCalls, 1);
    for (int s : { SIGTERM, SIGINT, SIGHUP })
        std::signal(s, SIG_DFL);
}
