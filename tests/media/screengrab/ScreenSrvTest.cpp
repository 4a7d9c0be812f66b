#include "ScreenGrabFakes.h"

#include "CPointerSettings.h"
#include "CThreadControl.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <functional>
#include <string>

namespace {

struct CallOrderCase
{
    const char *name;
    std::function<void(CScreenSrv &, FakeService &)> check;
};

// Names the case in test listings.
void PrintTo(const CallOrderCase &c, std::ostream *os)
{
    *os << c.name;
}

class ServiceStateTest : public ::testing::TestWithParam<CallOrderCase>
{
};

TEST_P(ServiceStateTest, ResultsFollowTheCallOrder)
{
    FakeService fakes;
    std::unique_ptr<CScreenSrv> service = fakes.make();
    GetParam().check(*service, fakes);
    service->stop();
}

const CallOrderCase kCallOrderCases[] = {
    { "StartBeforeInit", [](CScreenSrv &s, FakeService &) { EXPECT_EQ(s.start(), -1); } },
    { "StopWhenNotRunning",
        [](CScreenSrv &s, FakeService &) {
            EXPECT_EQ(s.stop(), -1);
            ASSERT_EQ(s.init(0), 0);
            EXPECT_EQ(s.stop(), -1);
        } },
    { "InitTwice",
        [](CScreenSrv &s, FakeService &) {
            EXPECT_EQ(s.init(0), 0);
            EXPECT_EQ(s.init(0), 1);
        } },
    { "SecondStartClearsPause",
        [](CScreenSrv &s, FakeService &) {
            ASSERT_EQ(s.init(0), 0);
            EXPECT_EQ(s.start(), 0);
            s.switchPause();
            EXPECT_TRUE(s.isPaused());
            EXPECT_EQ(s.start(), 1);
            EXPECT_FALSE(s.isPaused());
            EXPECT_EQ(s.stop(), 0);
            EXPECT_EQ(s.stop(), -1);
        } },
    { "SetCallBackWhileRunningKeepsTheOld",
        [](CScreenSrv &s, FakeService &fakes) {
            fakes.primary->results = "F";
            RecordingCallBack first, second;
            ASSERT_EQ(s.init(0), 0);
            ASSERT_EQ(s.setCallBack(&first), 0);
            ASSERT_EQ(s.start(), 0);
            EXPECT_EQ(s.setCallBack(&second), -1);
            EXPECT_EQ(s.stop(), 0);
            s.captureTick();
            EXPECT_EQ(first.frames(), 1u);
            EXPECT_EQ(second.frames(), 0u);
        } },
};

INSTANTIATE_TEST_SUITE_P(CallOrder, ServiceStateTest, ::testing::ValuesIn(kCallOrderCases),
    [](const auto &info) { return std::string(info.param.name); });

// The primary's answers per tick ('F' frame, '0' nothing new, 'E' error) and which frames
// arrive ('P' primary, 'S' fallback, '.' none).
struct FallbackCase
{
    const char *name;
    std::string primary;
    std::string expected;
};

// Names the case in test listings.
void PrintTo(const FallbackCase &c, std::ostream *os)
{
    *os << c.name;
}

class FallbackTest : public ::testing::TestWithParam<FallbackCase>
{
};

TEST_P(FallbackTest, FallbackFrameAfterTheEleventhEmptyTick)
{
    FakeService fakes;
    fakes.primary->results = GetParam().primary;
    fakes.fallback->results = std::string(1000, 'F');
    std::unique_ptr<CScreenSrv> service = fakes.make();
    RecordingCallBack callBack;
    ASSERT_EQ(service->init(0), 0);
    ASSERT_EQ(service->setCallBack(&callBack), 0);

    std::string got;
    for (size_t tick = 0; tick < GetParam().primary.size(); ++tick) {
        const size_t before = callBack.frames();
        service->captureTick();
        got += callBack.frames() == before ? '.' : char(callBack.marks.back());
    }
    EXPECT_EQ(got, GetParam().expected);
}

const FallbackCase kFallbackCases[] = {
    { "StillFromTheStart", std::string(30, '0'), std::string(10, '.') + "S" + std::string(19, '.') },
    { "StillAfterAFrame", "F" + std::string(14, '0'), "P" + std::string(10, '.') + "S" + "..." },
    { "OnlyOncePerStillSpell", std::string(11, '0') + "F" + std::string(12, '0'),
        std::string(10, '.') + "SP" + std::string(10, '.') + "S." },
    { "TenEmptyTicksAreNotEnough", "F" + std::string(10, '0') + "F", "P" + std::string(10, '.') + "P" },
    { "ErrorsNeverFallBack", std::string(30, 'E'), std::string(30, '.') },
    { "ErrorThenStill", "EEE" + std::string(12, '0'), "..." + std::string(10, '.') + "S." },
};

INSTANTIATE_TEST_SUITE_P(Sequences, FallbackTest, ::testing::ValuesIn(kFallbackCases),
    [](const auto &info) { return std::string(info.param.name); });

// Runs the capture thread for a number of ticks over the primary's answers (the fallback has a
// frame whenever asked); the marks of the frames that arrived, and the primary's captures.
std::string framesOnTheThread(const std::string &primary, int ticks, int &primaryCaptures)
{
    FakeService fakes;
    fakes.primary->results = primary;
    fakes.fallback->results = std::string(1000, 'F');
    RecordingCallBack callBack; // outlives the service
    std::unique_ptr<CScreenSrv> service = fakes.make();
    if (service->init(0) != 0 || service->setCallBack(&callBack) != 0 || service->start() != 0
        || !fakes.timer->waitStarts(1))
        return "not started";
    for (int i = 0; i < ticks; ++i) {
        if (!fakes.timer->fire())
            return "tick not taken";
    }
    // Every frame that should come: one per 'F' and the fallback's (a missing one costs the
    // time-out, then the marks tell).
    callBack.waitFrames(std::count(primary.begin(), primary.end(), 'F') + 1);
    service->stop();
    // Stopped and joined: nothing can still be on its way.
    primaryCaptures = fakes.primary->captures;
    return std::string(callBack.marks.begin(), callBack.marks.end());
}

// The fallback's frame holds no change: on the capture thread the step after it follows at
// once, so a change made while the fallback read ran is not held back for a tick; a still
// screen still gets one fallback frame only.
TEST(ScreenSrvThread, StepAfterTheFallbackFrameNeedsNoTick)
{
    int captures = 0;
    // The start forces the first answer into a frame; the eleventh empty tick gives the
    // fallback's frame, and the change after it needs no thirteenth tick.
    EXPECT_EQ(framesOnTheThread("F" + std::string(11, '0') + "F", 12, captures), "PSP");
    EXPECT_EQ(captures, 13);
    EXPECT_EQ(framesOnTheThread("F" + std::string(30, '0'), 31, captures), "PS");
    EXPECT_EQ(captures, 32);
}

// The frame is stamped where it is delivered: nothing that waits on the display (the pointer's
// read) may come between the grab and the delivery, or a busy machine makes the picture look
// later than it was taken.
TEST(ScreenSrvThread, NothingWaitsBetweenTheGrabAndTheDelivery)
{
    class TracedPointer : public IPointerSource
    {
    public:
        explicit TracedPointer(std::shared_ptr<EventTrace> trace)
            : m_trace(std::move(trace))
        { }
        bool read(X11CursorImage &) override
        {
            m_trace->add('p');
            return false;
        }

    private:
        std::shared_ptr<EventTrace> m_trace;
    };
    class TracedCallBack : public RecordingCallBack
    {
    public:
        explicit TracedCallBack(std::shared_ptr<EventTrace> trace)
            : m_trace(std::move(trace))
        { }
        void ScreenData_Arrive(const ScreenFrameInfo *info, const unsigned char *pixels) override
        {
            m_trace->add('d');
            RecordingCallBack::ScreenData_Arrive(info, pixels);
        }

    private:
        std::shared_ptr<EventTrace> m_trace;
    };

    auto trace = std::make_shared<EventTrace>();
    FakeService fakes;
    fakes.primary->trace = trace;
    fakes.fallback->trace = trace;
    // A frame forced by the start, a still spell long enough for the fallback's frame, a change.
    fakes.primary->results = "F" + std::string(11, '0') + "F";
    fakes.fallback->results = "F";
    CPointerSettings::instance().setShowCursor(true);
    TracedCallBack callBack(trace); // outlives the service
    std::unique_ptr<CScreenSrv> service = fakes.make([trace] { return std::make_unique<TracedPointer>(trace); });
    ASSERT_EQ(service->init(0), 0);
    ASSERT_EQ(service->setCallBack(&callBack), 0);
    ASSERT_EQ(service->start(), 0);
    ASSERT_TRUE(fakes.timer->waitStarts(1));
    for (int i = 0; i < 12; ++i)
        ASSERT_TRUE(fakes.timer->fire());
    ASSERT_TRUE(callBack.waitFrames(3));
    service->stop();

    const std::string events = trace->read();
    ASSERT_EQ(std::count(events.begin(), events.end(), 'd'), 3) << events;
    for (size_t at = events.find('d'); at != std::string::npos; at = events.find('d', at + 1))
        EXPECT_EQ(events[at - 1], 'g') << "at " << at << " of " << events;
    EXPECT_NE(events.find('p'), std::string::npos) << "the pointer was read: " << events;
}

TEST(ScreenSrvBackEnds, ErroredPrimaryIsRecreatedOnTheNextTick)
{
    FakeService fakes;
    fakes.primary->results = "EF";
    std::unique_ptr<CScreenSrv> service = fakes.make();
    RecordingCallBack callBack;
    ASSERT_EQ(service->init(0), 0);
    service->setCallBack(&callBack);
    EXPECT_EQ(fakes.primary->created, 1);
    service->captureTick();
    service->captureTick();
    EXPECT_EQ(fakes.primary->created, 2);
    ASSERT_EQ(callBack.frames(), 1u);
    EXPECT_EQ(callBack.marks.back(), 'P');
}

TEST(ScreenSrvBackEnds, FailedPrimaryMakesTheFallbackThePrimaryWithoutSecondary)
{
    FakeService fakes;
    fakes.primary->initResult = -18;
    fakes.fallback->results = std::string(20, 'F');
    std::unique_ptr<CScreenSrv> service = fakes.make();
    RecordingCallBack callBack;
    ASSERT_EQ(service->init(0), 0);
    service->setCallBack(&callBack);
    for (int i = 0; i < 3; ++i)
        service->captureTick();
    EXPECT_EQ(fakes.fallback->created, 1);
    EXPECT_EQ(std::string(callBack.marks.begin(), callBack.marks.end()), "SSS");
}

TEST(ScreenSrvBackEnds, InitFailsWhenNoBackEndCanStart)
{
    FakeService fakes;
    fakes.primary->initResult = -18;
    fakes.fallback->initResult = -1;
    std::unique_ptr<CScreenSrv> service = fakes.make();
    EXPECT_EQ(service->init(0), -1);
    EXPECT_EQ(service->start(), -1);
}

// setFrameRate's value (or none), the timer period and the rate the frames carry.
struct RateCase
{
    const char *name;
    bool set;
    float fps;
    int periodMs;
    float stamped;
};

// Names the case in test listings.
void PrintTo(const RateCase &c, std::ostream *os)
{
    *os << c.name;
}

class FrameRateTest : public ::testing::TestWithParam<RateCase>
{
};

TEST_P(FrameRateTest, PeriodAndStampFollowTheRate)
{
    FakeService fakes;
    fakes.primary->results = "FF";
    std::unique_ptr<CScreenSrv> service = fakes.make();
    RecordingCallBack callBack;
    ASSERT_EQ(service->init(0), 0);
    service->setCallBack(&callBack);
    if (GetParam().set)
        service->setFrameRate(GetParam().fps);
    ASSERT_EQ(service->start(), 0);
    ASSERT_TRUE(fakes.timer->waitStarts(1));
    EXPECT_EQ(fakes.timer->period(), GetParam().periodMs);
    ASSERT_TRUE(fakes.timer->fire());
    ASSERT_TRUE(callBack.waitFrames(1));
    EXPECT_EQ(service->stop(), 0);
    EXPECT_FLOAT_EQ(callBack.lastInfo.fps, GetParam().stamped);
    EXPECT_FLOAT_EQ(service->getFrameRate(), GetParam().stamped);
}

const RateCase kRateCases[] = {
    { "Unset", false, 0.0f, 40, 25.0f },
    { "Zero", true, 0.0f, 40, 25.0f },
    { "Negative", true, -3.0f, 40, 25.0f },
    { "Fifteen", true, 15.0f, 66, 15.0f },
    { "Thirty", true, 30.0f, 33, 30.0f },
};

INSTANTIATE_TEST_SUITE_P(Rates, FrameRateTest, ::testing::ValuesIn(kRateCases),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ScreenSrvPause, PausedTicksCaptureNothingAndANewRateWaitsForTheNextTick)
{
    FakeService fakes;
    fakes.primary->results = std::string(10, 'F');
    std::unique_ptr<CScreenSrv> service = fakes.make();
    RecordingCallBack callBack;
    ASSERT_EQ(service->init(0), 0);
    service->setCallBack(&callBack);
    ASSERT_EQ(service->start(), 0);
    ASSERT_TRUE(fakes.timer->waitStarts(1));
    service->switchPause();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(fakes.timer->fire());
    service->setFrameRate(15.0f);
    ASSERT_TRUE(fakes.timer->fire());
    EXPECT_EQ(fakes.timer->period(), 40);

    service->switchPause();
    ASSERT_TRUE(fakes.timer->fire());
    ASSERT_TRUE(callBack.waitFrames(1));
    EXPECT_EQ(service->stop(), 0);
    // Stopped and joined: nothing can still be on its way.
    EXPECT_EQ(fakes.primary->captures, 1);
    EXPECT_EQ(callBack.frames(), 1u);
    EXPECT_EQ(fakes.timer->period(), 66);
    EXPECT_FLOAT_EQ(callBack.lastInfo.fps, 15.0f);
}

TEST(ScreenSrvStart, EveryStartForcesAFrameFromThePrimary)
{
    FakeService fakes;
    std::unique_ptr<CScreenSrv> service = fakes.make();
    ASSERT_EQ(service->init(0), 0);
    ASSERT_EQ(service->start(), 0);
    EXPECT_EQ(service->stop(), 0);
    ASSERT_EQ(service->start(), 0);
    EXPECT_EQ(service->stop(), 0);
    EXPECT_EQ(fakes.primary->forced, 2);
}

// Requested rectangle -> what getCaptureRect reports (the fakes' screen is 320 x 240).
struct RectCase
{
    const char *name;
    bool null;
    RECT request;
    RECT expected;
};

// Names the case in test listings.
void PrintTo(const RectCase &c, std::ostream *os)
{
    *os << c.name;
}

class CaptureRectTest : public ::testing::TestWithParam<RectCase>
{
};

TEST_P(CaptureRectTest, BackEndRoundsTheRectangle)
{
    FakeCapture capture(std::make_shared<FakeScript>(), 'P');
    const RECT request = GetParam().request;
    EXPECT_TRUE(capture.setCaptureRect(GetParam().null ? nullptr : &request));
    RECT got {};
    capture.getCaptureRect(&got);
    const RECT e = GetParam().expected;
    EXPECT_EQ(got.left, e.left);
    EXPECT_EQ(got.top, e.top);
    EXPECT_EQ(got.right, e.right);
    EXPECT_EQ(got.bottom, e.bottom);
}

TEST(ServiceCaptureRect, ServiceReportsTheBackEndsRectangle)
{
    FakeService fakes;
    std::unique_ptr<CScreenSrv> service = fakes.make();
    ASSERT_EQ(service->init(0), 0);
    const RECT request { 5, 7, 106, 58 };
    EXPECT_EQ(service->setCaptureRect(&request), 0);
    RECT got {};
    service->getCaptureRect(&got);
    EXPECT_EQ(got.right - got.left, 96);
    EXPECT_EQ(got.bottom - got.top, 50);
    EXPECT_EQ(service->setCaptureRect(nullptr), 0);
    service->getCaptureRect(&got);
    EXPECT_EQ(got.right, 320);
    EXPECT_EQ(got.bottom, 240);
}

const RectCase kRectCases[] = {
    { "Null", true, {}, { 0, 0, 320, 240 } },
    { "Empty", false, { 10, 10, 10, 50 }, { 0, 0, 320, 240 } },
    { "Odd101x51", false, { 5, 7, 106, 58 }, { 5, 7, 101, 57 } },
    { "Odd1283x721", false, { 0, 0, 1283, 721 }, { 0, 0, 1280, 720 } },
    { "EightByOne", false, { 3, 4, 11, 5 }, { 3, 4, 11, 4 } },
    { "Exact", false, { 16, 16, 80, 48 }, { 16, 16, 80, 48 } },
};

INSTANTIATE_TEST_SUITE_P(Rects, CaptureRectTest, ::testing::ValuesIn(kRectCases),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CaptureRectBuffer, BufferCoversARectangleLargerThanTheScreen)
{
    auto script = std::make_shared<FakeScript>();
    FakeCapture capture(script, 'P');
    const RECT big { 0, 0, 1000, 500 };
    capture.setCaptureRect(&big);
    EXPECT_EQ(capture.getRectSize(), 1000 * 500 * 4);
    EXPECT_GE(capture.getBufferSize(), capture.getRectSize());
    const RECT small { 0, 0, 64, 32 };
    capture.setCaptureRect(&small);
    EXPECT_EQ(capture.getBufferSize(), 320 * 240 * 4);
}

} // namespace

namespace {

// Holds the capture thread inside the callback until the test lets it go.
class BlockingCallBack : public IScreenAPI::ICallBack
{
public:
    void ScreenData_Arrive(const ScreenFrameInfo *, const unsigned char *) override
    {
        std::unique_lock<std::mutex> guard(lock);
        entered = true;
        changed.notify_all();
        changed.wait(guard, [this] { return released; });
    }
    bool waitEntered()
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(10), [this] { return entered; });
    }
    void release()
    {
        std::lock_guard<std::mutex> guard(lock);
        released = true;
        changed.notify_all();
    }

    std::mutex lock;
    std::condition_variable changed;
    bool entered = false;
    bool released = false;
};

TEST(ScreenSrvStop, CallbackOutlivingTheStopWaitLeavesNoLockAndIsJoinedLater)
{
    FakeService fakes;
    fakes.primary->results = "FFFF";
    std::unique_ptr<CScreenSrv> service = fakes.make();
    BlockingCallBack callBack;
    ASSERT_EQ(service->init(0), 0);
    service->setCallBack(&callBack);
    ASSERT_EQ(service->start(), 0);
    ASSERT_TRUE(fakes.timer->waitStarts(1));
    fakes.timer->fire();
    ASSERT_TRUE(callBack.waitEntered());

    EXPECT_EQ(service->stop(), 0);
    EXPECT_FALSE(service->isRunning());
    // The service lock is free although the capture thread still sits in the callback.
    const RECT rect { 0, 0, 64, 32 };
    EXPECT_EQ(service->setCaptureRect(&rect), 0);
    EXPECT_EQ(service->switchPause(), 0);

    callBack.release();
    // Starting again first joins the old capture thread.
    EXPECT_EQ(service->start(), 0);
    EXPECT_EQ(service->stop(), 0);
}

} // namespace
