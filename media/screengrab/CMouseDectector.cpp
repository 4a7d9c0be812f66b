/*
 * Keeps one process-wide button state: the hook thread maps raw X button events to press and
 * release messages, and the capture thread takes the state once per drawn frame. Every handled
 * press and release bumps the generation the capture back end watches for changes.
 */
#include "CMouseDectector.h"

#include "CWaitEvent.h"

#include <TracerCheck.h>
#include <X11RawButtonHook.h>

CMouseDectector &CMouseDectector::instance()
{
    static CMouseDectector detector;
    return detector;
}

CMouseDectector::CMouseDectector()
{
    m_hookThread.setName("ThrdHook");
}

CMouseDectector::~CMouseDectector()
{
    // Unloading the library ends the hook like a stop does.
    stopHookThread();
}

void CMouseDectector::startHookThread()
{
    if (m_hookThread.isRunning() || TracerCheck::isDebuggerAttached())
        return;
    m_hookThread.start([this] { return runHookLoop(); });
}

void CMouseDectector::stopHookThread()
{
    m_hookThread.stop();
}

unsigned int CMouseDectector::runHookLoop()
{
    X11RawButtonHook hook;
    if (!hook.open())
        return 0;
    std::shared_ptr<CWaitEvent> exitEvent = m_hookThread.getExitEvent();
    // True only while hook.run is in progress; a failed open never sets it.
    m_hookActive = true;
    hook.run(exitEvent->fd(), [this](int button, bool pressed) { onRawButton(button, pressed); });
    m_hookActive = false;
    return 0;
}

void CMouseDectector::onRawButton(int button, bool pressed)
{
    // X button 1 is the left, 3 the right; the middle button and the wheel are moves.
    if (button == 1)
        onMouseButton(pressed ? LeftDown : LeftUp);
    else if (button == 3)
        onMouseButton(pressed ? RightDown : RightUp);
    else
        onMouseMove();
}

void CMouseDectector::onMouseButton(MouseMessage message)
{
    int pressedState = None;
    int releasedState = None;
    switch (message) {
    case LeftDown:
    case LeftDoubleClick:
        pressedState = Left;
        break;
    case RightDown:
    case RightDoubleClick:
        pressedState = Right;
        break;
    case LeftUp:
        releasedState = Left;
        break;
    case RightUp:
        releasedState = Right;
        break;
    }
    // A press always wins: it replaces any shown state, restarts the frame count and cancels a
    // deferred release.
    if (pressedState != None) {
        m_state = pressedState;
        m_framesSincePress = 0;
        m_releasePending = false;
        ++m_generation;
        return;
    }
    if (m_state != releasedState)
        return;
    // Trace: a left press and release before any frame leave the count at 0, so the release is
    // deferred; the next takeStateForFrame returns Left, counts 1 and clears the state to None.
    if (m_framesSincePress > 0)
        m_state = None;
    else
        m_releasePending = true;
    ++m_generation;
}

int CMouseDectector::takeStateForFrame()
{
    const int state = m_state;
    if (state != None) {
        ++m_framesSincePress;
        if (m_releasePending.exchange(false))
            m_state = None;
    }
    return state;
}

void CMouseDectector::resetState()
{
    m_state = None;
    m_releasePending = false;
    m_framesSincePress = 0;
}
