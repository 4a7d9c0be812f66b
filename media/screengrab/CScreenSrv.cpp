/*
 * Runs screen capture as a service: init picks the back ends, start launches the mouse hook and a
 * capture thread, and that thread runs captureTick once per timer tick. Each tick reads the
 * pointer, captures from the primary back end (rebuilding it after an error), takes one frame from
 * the secondary after a run of empty ticks, draws the pointer and hands the frame to the callback.
 * The capture rectangle, the pause flag and the primary back end are shared between the host's
 * thread and the capture thread under m_lock.
 */
#include "CScreenSrv.h"

#include "CCursorDrawer.h"
#include "CDcCapture.h"
#include "CDxCapture.h"
#include "CFFScaler.h"
#include "CMouseDectector.h"
#include "CPeriodicTimer.h"
#include "CPointerSettings.h"
#include "CPointerSource.h"
#include "CThreadControl.h"
#include "CWaitEvent.h"

#include <CEasyLock.h>
#include <X11CursorReader.h>
#include <X11PrimaryScreen.h>

#include <new>

namespace {
// The default rate when none (or a meaningless one) was set.
constexpr float kDefaultFps = 25.0f;
} // namespace

CScreenSrvDeps CScreenSrvDeps::real()
{
    CScreenSrvDeps deps;
    deps.createPrimary = [] { return std::unique_ptr<CScreenCapture>(new CDxCapture); };
    deps.createFallback = [] { return std::unique_ptr<CScreenCapture>(new CDcCapture); };
    deps.createTimer = [] { return std::unique_ptr<ITickTimer>(new CPeriodicTimer); };
    deps.createPointerSource = [] { return std::unique_ptr<IPointerSource>(new CPointerSource); };
    return deps;
}

CScreenSrv::CScreenSrv()
    : CScreenSrv(CScreenSrvDeps::real())
{ }

CScreenSrv::CScreenSrv(CScreenSrvDeps deps)
    : m_deps(std::move(deps))
    , m_captureThread(std::make_unique<CThreadControl>())
    , m_pointer(std::make_unique<X11CursorImage>())
{ }

CScreenSrv::~CScreenSrv()
{
    stop();
    // Joins a capture thread that outlived the stop wait before anything it uses goes away.
    m_captureThread.reset();
}

void CScreenSrv::release()
{
    // Ends the object itself; valid only for an instance made with new, and nothing may use it
    // afterwards.
    delete this;
}

int CScreenSrv::init(int)
{
    // 1 for a repeated init, -1 while running.
    if (m_initialised)
        return 1;
    if (m_running)
        return -1;

    m_stopEvent = std::make_shared<CWaitEvent>(true);
    m_captureThread->setExitEvent(m_stopEvent);
    m_captureThread->setName("ScreenCapThrd");
    CThreadControl &hook = CMouseDectector::instance().hookThread();
    // Refused while another service's hook runs; that one keeps its own exit event.
    hook.setExitEvent(m_stopEvent);
    hook.setName("ThrdHook");

    // When the primary's init fails the fallback takes its place and no secondary exists;
    // otherwise the fallback is kept as secondary for still-screen ticks and dropped if its own
    // init fails.
    std::unique_ptr<CScreenCapture> primary = m_deps.createPrimary ? m_deps.createPrimary() : nullptr;
    int result = primary ? primary->init() : -18;
    if (result < 0) {
        primary = m_deps.createFallback ? m_deps.createFallback() : nullptr;
        result = primary ? primary->init() : -1;
        // False also stops capturePrimary from rebuilding a back end later.
        m_primaryIsDx = false;
    } else {
        m_primaryIsDx = true;
        m_secondary = m_deps.createFallback ? m_deps.createFallback() : nullptr;
        if (m_secondary && m_secondary->init() < 0)
            m_secondary.reset();
    }
    if (result < 0)
        return result;
    m_primary = std::move(primary);

    const X11Rect screen = X11PrimaryScreen::geometry();
    m_primaryScreen = RECT { screen.x, screen.y, screen.x + screen.width, screen.y + screen.height };
    // So that the first primary result of 0 or more starts a fresh count.
    m_lastPrimaryResult = -1;
    m_noFrameCount = 0;
    m_scaler = std::make_unique<CFFScaler>();
    m_timerEvent = std::make_shared<CWaitEvent>(false);
    // An empty rectangle means the whole primary screen, which captureTick substitutes.
    setCaptureRect(nullptr);
    m_initialised = true;
    return 0;
}

int CScreenSrv::setCallBack(ICallBack *callBack)
{
    if (m_running)
        return -1;
    m_callBack = callBack;
    return 0;
}

int CScreenSrv::convertToI420(const ScreenFrameInfo *info, const unsigned char *src, unsigned char *dst)
{
    if (!m_scaler || !info)
        return -21;
    const int rows = m_scaler->scale(info->format, info->width, info->height, info->stride, src, dst);
    if (rows < 0)
        return rows;
    // Bytes of I420 output: 1080 rows of width 1920 give 1080 x 1920 x 3 / 2 = 3110400.
    return int(int64_t(rows) * info->width * 3 / 2);
}

int CScreenSrv::start()
{
    if (!m_initialised)
        return -1;
    {
        CEasyLock lock(&m_lock);
        m_paused = false;
    }
    // Clears a pause even when already running, and makes the capture thread rebuild its timer on
    // its next pass.
    m_rateChanged = true;
    if (m_running)
        return 1;
    if (m_deps.useMouseHook)
        CMouseDectector::instance().startHookThread();
    // The first tick after a start always delivers a frame.
    {
        CEasyLock lock(&m_lock);
        // Under the lock because the capture thread may swap m_primary.
        if (m_primary)
            m_primary->forceNextFrame();
    }
    const int result = m_captureThread->start([this] { return captureThreadMain(); });
    if (result < 0)
        return result;
    // Set only after the thread started, so a failed start leaves the service stopped.
    m_running = true;
    return 0;
}

int CScreenSrv::switchPause()
{
    CEasyLock lock(&m_lock);
    m_paused = !m_paused;
    return 0;
}

bool CScreenSrv::isPaused()
{
    CEasyLock lock(&m_lock);
    return m_paused;
}

int CScreenSrv::stop()
{
    if (!m_running)
        return -1;
    if (m_deps.useMouseHook)
        CMouseDectector::instance().stopHookThread();
    m_captureThread->stop();
    m_running = false;
    return 0;
}

int CScreenSrv::setCaptureRect(const RECT *rect)
{
    CEasyLock lock(&m_lock);
    // Each back end rounds the rectangle and m_rect takes the result back, so the secondary
    // receives the primary's rounding and callers read the final one.
    if (!rect || isEmptyRect(*rect))
        m_rect = RECT {};
    else
        m_rect = *rect;
    for (CScreenCapture *backEnd : { m_primary.get(), m_secondary.get() }) {
        if (!backEnd)
            continue;
        backEnd->setCaptureRect(&m_rect);
        backEnd->getCaptureRect(&m_rect);
    }
    return 0;
}

int CScreenSrv::getCaptureRect(RECT *rect)
{
    CEasyLock lock(&m_lock);
    if (rect)
        *rect = m_rect;
    return 0;
}

void CScreenSrv::setFrameRate(float fps)
{
    m_fps = fps;
    m_rateChanged = true;
}

float CScreenSrv::getFrameRate()
{
    return m_fps;
}

void CScreenSrv::setShowCursor(bool show)
{
    CPointerSettings::instance().setShowCursor(show);
}

void CScreenSrv::setClickHighlight(const ClickHighlightInfo *info)
{
    CPointerSettings::instance().setClickHighlight(info);
}

void CScreenSrv::setCursorHighlight(const CursorHighlightInfo *info)
{
    CPointerSettings::instance().setCursorHighlight(info);
}

int CScreenSrv::periodMsForRate(float fps)
{
    // 25 fps gives 40 ms and 30 fps 33 ms by truncation; rates above 1000 give 0, which the timer
    // refuses.
    return int(1000.0 / double(fps));
}

int CScreenSrv::applyFrameRate()
{
    // The exchange clears the flag before the rate is read, so a change made meanwhile is applied
    // on the next pass.
    if (!m_rateChanged.exchange(false))
        return 0;
    float fps = m_fps;
    if (!(fps > 0.0f)) {
        fps = kDefaultFps;
        m_fps = fps;
    }
    if (m_timer)
        m_timer->stop();
    m_timer = m_deps.createTimer ? m_deps.createTimer() : nullptr;
    if (!m_timer || m_timer->start(periodMsForRate(fps), m_timerEvent) < 0)
        return -31;
    return 0;
}

unsigned int CScreenSrv::captureThreadMain()
{
    // Made on the capture thread, where the pointer reader then opens its connection.
    if (!m_pointerSource && m_deps.createPointerSource)
        m_pointerSource = m_deps.createPointerSource();
    if (applyFrameRate() == 0) {
        // waitAny returns the index of the event that woke it: 1 is the timer, and any other
        // result ends the loop.
        CWaitEvent *events[2] = { m_stopEvent.get(), m_timerEvent.get() };
        bool stepNow = false;
        for (;;) {
            // After a tick whose frame came from the fallback, the next tick runs at once without
            // waiting for the timer; only the stop event is checked.
            if (stepNow ? m_stopEvent->isSet() : CWaitEvent::waitAny(events, 2, -1) != 1)
                break;
            stepNow = false;
            if (isPaused())
                continue;
            if (applyFrameRate() < 0)
                break;
            stepNow = captureTick();
        }
    }
    if (m_timer)
        m_timer->stop();
    m_timer.reset();
    return 0;
}

int CScreenSrv::capturePrimary()
{
    if (!m_primary) {
        // After an error the primary is rebuilt only when it is the first factory's back end.
        if (!m_primaryIsDx || !m_deps.createPrimary)
            return -1;
        std::unique_ptr<CScreenCapture> primary = m_deps.createPrimary();
        const int result = primary ? primary->init() : -1;
        if (result < 0)
            return result;
        // Swapped under the service lock: setCaptureRect on the host's thread reaches the
        // back ends under the same lock.
        CEasyLock lock(&m_lock);
        // The new back end gets the current rectangle before setCaptureRect can reach it.
        primary->setCaptureRect(&m_rect);
        m_primary = std::move(primary);
    }
    const int bytes = m_primary->getBufferSize();
    // m_frame is sized to the back end's need each tick; a view, when handed out, is used instead
    // for this frame.
    if (bytes <= 0 || m_frame.reserve(bytes) < 0)
        return -1;
    CaptureFrameInfo info {};
    unsigned char *view = nullptr;
    const int result = m_primary->captureInPlace(m_frame.data, m_frame.capacity, &info, &view);
    // The back end's own image saves a full-frame copy on every tick.
    m_frameView = result > 0 ? view : nullptr;
    // The failed back end is taken out under the lock but destroyed only when this function
    // returns, after the lock is released; the next tick builds a new one.
    if (result < 0) {
        std::unique_ptr<CScreenCapture> failed;
        {
            CEasyLock lock(&m_lock);
            failed = std::move(m_primary);
        }
        return result;
    }
    if (result > 0) {
        m_frameLeft = info.left;
        m_frameTop = info.top;
        m_frameWidth = info.width;
        m_frameHeight = info.height;
    }
    return result;
}

bool CScreenSrv::captureTick()
{
    if (!m_initialised)
        return false;
    RECT rect;
    getCaptureRect(&rect);
    if (isEmptyRect(rect))
        rect = m_primaryScreen;
    // The scaler's output size follows the capture rectangle on every tick.
    m_scaler->setDstSize(rect.right - rect.left, rect.bottom - rect.top);

    // The pointer is read before the picture: its round trip to the display can take tens of
    // milliseconds on a busy machine, and between the grab and the delivery (where the frame is
    // stamped) it would make the picture look that much later than it was taken.
    m_havePointer = CPointerSettings::instance().showCursor() && m_pointerSource && m_pointerSource->read(*m_pointer);
    int result = capturePrimary();
    bool fromFallback = false;
    // Counts repeats of the same primary result: only a run of 0 results reaching
    // kFallbackAfterEmptyTicks triggers a capture from the secondary, and the count resets only
    // when the result changes, so a still screen gets one fallback frame per run.
    if (m_secondary) {
        if (result != m_lastPrimaryResult) {
            m_lastPrimaryResult = result;
            m_noFrameCount = 0;
        } else if (result == 0 && ++m_noFrameCount == kFallbackAfterEmptyTicks) {
            const int bytes = m_secondary->getBufferSize();
            if (bytes > 0 && m_frame.reserve(bytes) >= 0) {
                CaptureFrameInfo info {};
                result = m_secondary->capture(m_frame.data, m_frame.capacity, &info);
                fromFallback = true;
                m_frameView = nullptr;
                if (result > 0) {
                    m_frameLeft = info.left;
                    m_frameTop = info.top;
                    m_frameWidth = info.width;
                    m_frameHeight = info.height;
                }
            } else {
                result = -1;
            }
        }
    }
    if (result <= 0)
        return false;
    deliverFrame();
    // True only for a fallback frame, which makes the thread run the next tick at once.
    return fromFallback;
}

void CScreenSrv::deliverFrame()
{
    const CaptureFrameInfo info { 3, m_frameLeft, m_frameTop, m_frameWidth, m_frameHeight, m_frameWidth * 4 };
    // The pointer is drawn into the back end's own image when one was handed out.
    unsigned char *pixels = m_frameView ? m_frameView : m_frame.data;
    CCursorDrawer::drawCursorAndHighlights(pixels, info, m_havePointer ? m_pointer.get() : nullptr);

    ICallBack *callBack = m_callBack;
    if (!callBack)
        return;
    const ScreenFrameInfo frameInfo { 3, m_frameWidth, m_frameHeight, m_frameWidth * 4, getFrameRate() };
    callBack->ScreenData_Arrive(&frameInfo, pixels);
}
