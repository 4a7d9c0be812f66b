#pragma once

#include "CThreadControl.h"

#include <atomic>

// Process-wide pointer-button state, kept by the hook thread "ThrdHook" and read by the
// capture thread once per drawn frame. A click shorter than a frame stays visible in
// exactly one frame: its release waits until a frame was drawn after the press.
class CMouseDectector
{
public:
    enum MouseMessage { LeftDown, LeftUp, RightDown, RightUp, LeftDoubleClick, RightDoubleClick };
    enum ButtonState { None = 0, Left = 1, Right = 2 };

    static CMouseDectector &instance();
    ~CMouseDectector();

    CThreadControl &hookThread() { return m_hookThread; }

    // Starts "ThrdHook" unless it runs or a debugger is attached.
    void startHookThread();
    void stopHookThread();
    // True while the hook receives button events.
    bool isHookActive() const { return m_hookActive; }

    void onMouseButton(MouseMessage message);
    void onMouseMove() { }

    // For the drawing of one frame: the state to draw with; counts the frame and applies a
    // pending release (the frame still shows the click).
    int takeStateForFrame();
    int buttonState() const { return m_state; }
    // Changes on every press and release the hook handles.
    unsigned int buttonGeneration() const { return m_generation; }
    void resetState();

private:
    CMouseDectector();
    unsigned int runHookLoop();
    void onRawButton(int button, bool pressed);

    std::atomic<int> m_state { None };
    std::atomic<bool> m_releasePending { false };
    std::atomic<int> m_framesSincePress { 0 };
    std::atomic<unsigned int> m_generation { 0 };
    std::atomic<bool> m_hookActive { false };
    CThreadControl m_hookThread;
};
