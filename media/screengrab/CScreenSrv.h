#pragma once

#include "IScreenAPI.h"

#include <CEslCritSection.h>
#include <CQueBuf.h>

#include <atomic>
#include <functional>
#include <memory>

class CScreenCapture;
class CFFScaler;
class CThreadControl;
class CWaitEvent;
class ITickTimer;
class IPointerSource;
struct X11CursorImage;

// What the service builds its parts with; the defaults are the real ones.
struct CScreenSrvDeps
{
    std::function<std::unique_ptr<CScreenCapture>()> createPrimary; // the fast, change-driven back end
    std::function<std::unique_ptr<CScreenCapture>()> createFallback; // the plain one
    std::function<std::unique_ptr<ITickTimer>()> createTimer;
    std::function<std::unique_ptr<IPointerSource>()> createPointerSource;
    bool useMouseHook = true;

    static CScreenSrvDeps real();
};

// The capture service behind IScreenAPI: a capture thread "ScreenCapThrd" ticking at the
// frame rate, taking a frame from the primary back end (or, when the screen stays still, one
// from the fallback now and then), drawing the pointer and handing the frame to the host.
class CScreenSrv : public IScreenAPI
{
public:
    CScreenSrv();
    explicit CScreenSrv(CScreenSrvDeps deps);
    ~CScreenSrv() override;

    int init(int reserved) override;
    int setCallBack(ICallBack *callBack) override;
    int convertToI420(const ScreenFrameInfo *info, const unsigned char *src, unsigned char *dst) override;
    int start() override;
    int switchPause() override;
    int stop() override;
    int setCaptureRect(const RECT *rect) override;
    int getCaptureRect(RECT *rect) override;
    void setFrameRate(float fps) override;
    float getFrameRate() override;
    void setShowCursor(bool show) override;
    void setClickHighlight(const ClickHighlightInfo *info) override;
    void setCursorHighlight(const CursorHighlightInfo *info) override;
    void release() override;

    // One frame step; the capture thread runs it on every tick that is not paused. True when
    // the frame it delivered was the fallback's: that frame holds no change, so the thread runs
    // the next step at once instead of a tick later (a change made while the fallback read ran,
    // which can take tens of milliseconds on a busy machine, is not held back for a tick).
    bool captureTick();
    // Period of the tick timer for a rate: (int)(1000 / fps) ms.
    static int periodMsForRate(float fps);
    bool isRunning() const { return m_running; }
    bool isPaused();

    // Empty ticks of the primary after which one fallback frame is taken.
    static constexpr int kFallbackAfterEmptyTicks = 10;

private:
    unsigned int captureThreadMain();
    int applyFrameRate();
    int capturePrimary();
    void deliverFrame();

    CScreenSrvDeps m_deps;
    bool m_initialised = false;
    std::atomic<bool> m_running { false };
    CEslCritSection m_lock;
    RECT m_rect {};
    RECT m_primaryScreen {};
    std::unique_ptr<CThreadControl> m_captureThread;
    std::shared_ptr<CWaitEvent> m_stopEvent;
    std::shared_ptr<CWaitEvent> m_timerEvent;
    std::atomic<ICallBack *> m_callBack { nullptr };
    std::unique_ptr<CScreenCapture> m_primary;
    std::unique_ptr<CScreenCapture> m_secondary;
    bool m_primaryIsDx = false;
    std::unique_ptr<CFFScaler> m_scaler;
    std::unique_ptr<ITickTimer> m_timer;
    std::unique_ptr<IPointerSource> m_pointerSource;
    std::unique_ptr<X11CursorImage> m_pointer;
    bool m_havePointer = false; // m_pointer holds this tick's pointer
    int m_lastPrimaryResult = -1;
    int m_noFrameCount = 0;
    bool m_paused = false;
    std::atomic<float> m_fps { -1.0f };
    std::atomic<bool> m_rateChanged { true };
    CQueBuf m_frame;
    // The primary back end's own image of the last frame, when it handed one out (else the
    // frame is in m_frame); capture thread only.
    unsigned char *m_frameView = nullptr;
    int m_frameWidth = 0;
    int m_frameHeight = 0;
    int m_frameLeft = 0;
    int m_frameTop = 0;
};
