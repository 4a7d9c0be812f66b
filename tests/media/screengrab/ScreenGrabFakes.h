#pragma once

// Stand-ins for the service's parts, so that its logic runs without a display.

#include "CBaseCapture.h"
#include "CScreenSrv.h"
#include "CWaitEvent.h"
#include "IPointerSource.h"
#include "ITickTimer.h"

#include <X11CursorReader.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// The order in which the service's parts were used on its thread: 'p' a pointer read, 'g' a
// back end's grab, 'd' a frame delivered to the callback.
struct EventTrace
{
    std::mutex lock;
    std::string events;

    void add(char event)
    {
        std::lock_guard<std::mutex> guard(lock);
        events.push_back(event);
    }
    std::string read()
    {
        std::lock_guard<std::mutex> guard(lock);
        return events;
    }
};

// What a fake back end answers, one character per capture: 'F' a frame, '0' no new frame,
// 'E' an error. Past the end of the script it answers '0'.
struct FakeScript
{
    std::shared_ptr<EventTrace> trace; // optional: each capture adds 'g'
    std::mutex lock;
    std::string results;
    size_t next = 0;
    int initResult = 0;
    std::atomic<int> captures { 0 };
    std::atomic<int> forced { 0 };
    std::atomic<int> created { 0 };

    char take()
    {
        std::lock_guard<std::mutex> guard(lock);
        return next < results.size() ? results[next++] : '0';
    }
};

// Writes its mark into the first byte of every frame, so a test sees which back end gave it.
class FakeCapture : public CBaseCapture
{
public:
    FakeCapture(std::shared_ptr<FakeScript> script, unsigned char mark)
        : m_script(std::move(script))
        , m_mark(mark)
    {
        ++m_script->created;
    }

    int init() override
    {
        if (m_script->initResult < 0)
            return m_script->initResult;
        setCaptureRect(nullptr);
        return 0;
    }
    int capture(void *buffer, int bufferSize, CaptureFrameInfo *info) override
    {
        ++m_script->captures;
        if (m_script->trace)
            m_script->trace->add('g');
        const char r = m_script->take();
        if (r == 'E')
            return -10;
        if (r == '0')
            return 0;
        const RECT rect = storedRect();
        const int width = rect.right - rect.left;
        const int height = rect.bottom - rect.top;
        if (bufferSize < width * height * 4)
            return -1;
        memset(buffer, 0x40, size_t(width) * size_t(height) * 4);
        static_cast<unsigned char *>(buffer)[0] = m_mark;
        *info = CaptureFrameInfo { 3, rect.left, rect.top, width, height, width * 4 };
        return getBufferSize();
    }
    void uninit() override { }
    int applyRect(const RECT *) override { return 0; }
    void forceNextFrame() override { ++m_script->forced; }

protected:
    RECT primaryScreen() override { return RECT { 0, 0, 320, 240 }; }

private:
    std::shared_ptr<FakeScript> m_script;
    unsigned char m_mark;
};

// A timer the test fires by hand; it records the period it was started with.
struct FakeTimerState
{
    std::mutex lock;
    std::condition_variable changed;
    int periodMs = 0;
    int starts = 0;
    std::shared_ptr<CWaitEvent> event;

    bool waitStarts(int count)
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(10), [&] { return starts >= count; });
    }
    int period()
    {
        std::lock_guard<std::mutex> guard(lock);
        return periodMs;
    }
    // Sets the tick event and waits until the capture thread took it.
    bool fire()
    {
        std::shared_ptr<CWaitEvent> e;
        {
            std::lock_guard<std::mutex> guard(lock);
            e = event;
        }
        if (!e)
            return false;
        e->set();
        for (int i = 0; i < 10000 && e->isSet(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return !e->isSet();
    }
};

class FakeTimer : public ITickTimer
{
public:
    explicit FakeTimer(std::shared_ptr<FakeTimerState> state)
        : m_state(std::move(state))
    { }
    int start(int periodMs, std::shared_ptr<CWaitEvent> event) override
    {
        {
            std::lock_guard<std::mutex> guard(m_state->lock);
            m_state->periodMs = periodMs;
            m_state->event = std::move(event);
            ++m_state->starts;
        }
        m_state->changed.notify_all();
        return 0;
    }
    void stop() override { }

private:
    std::shared_ptr<FakeTimerState> m_state;
};

class NoPointer : public IPointerSource
{
public:
    bool read(X11CursorImage &) override { return false; }
};

// Records what arrives; wait() blocks until a number of frames came.
class RecordingCallBack : public IScreenAPI::ICallBack
{
public:
    void ScreenData_Arrive(const ScreenFrameInfo *info, const unsigned char *pixels) override
    {
        std::lock_guard<std::mutex> guard(lock);
        marks.push_back(pixels[0]);
        lastInfo = *info;
        changed.notify_all();
    }
    bool waitFrames(size_t count)
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, std::chrono::seconds(10), [&] { return marks.size() >= count; });
    }
    size_t frames()
    {
        std::lock_guard<std::mutex> guard(lock);
        return marks.size();
    }

    std::mutex lock;
    std::condition_variable changed;
    std::deque<unsigned char> marks;
    ScreenFrameInfo lastInfo {};
};

// A service over fakes: the primary marks its frames 'P', the fallback 'S'.
struct FakeService
{
    std::shared_ptr<FakeScript> primary = std::make_shared<FakeScript>();
    std::shared_ptr<FakeScript> fallback = std::make_shared<FakeScript>();
    std::shared_ptr<FakeTimerState> timer = std::make_shared<FakeTimerState>();

    std::unique_ptr<CScreenSrv> make(std::function<std::unique_ptr<IPointerSource>()> pointer = nullptr)
    {
        CScreenSrvDeps deps;
        auto p = primary;
        auto f = fallback;
        auto t = timer;
        deps.createPrimary = [p] { return std::unique_ptr<CScreenCapture>(new FakeCapture(p, 'P')); };
        deps.createFallback = [f] { return std::unique_ptr<CScreenCapture>(new FakeCapture(f, 'S')); };
        deps.createTimer = [t] { return std::unique_ptr<ITickTimer>(new FakeTimer(t)); };
        deps.createPointerSource
            = pointer ? std::move(pointer) : [] { return std::unique_ptr<IPointerSource>(new NoPointer); };
        deps.useMouseHook = false;
        return std::make_unique<CScreenSrv>(std::move(deps));
    }
};
