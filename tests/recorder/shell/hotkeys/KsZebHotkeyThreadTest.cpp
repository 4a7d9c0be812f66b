#include "KsZebHotkeyThread.h"
#include "X11ErrorDispatcher.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMutex>
#include <QThread>

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

// After gtest and Qt: Xlib defines None and Bool as macros.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

// Generous guard against a hang; never a measure of speed.
const int kWaitMs = 10000;

bool waitUntil(const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > kWaitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

struct DisplayCloser
{
    void operator()(Display *d) const { XCloseDisplay(d); }
};
using DisplayPtr = std::unique_ptr<Display, DisplayCloser>;

// The user's keyboard, as another client of the display sees it.
class Keyboard
{
public:
    Keyboard()
        : m_display(XOpenDisplay(nullptr))
    { }
    ~Keyboard()
    {
        if (m_display)
            setLocks(0);
    }
    Display *display() const { return m_display.get(); }

    void press(KeySym key) { send(key, true); }
    void release(KeySym key) { send(key, false); }
    // modifier (0 for none) held around one press and release of key.
    void tap(KeySym modifier, KeySym key)
    {
        if (modifier)
            press(modifier);
        press(key);
        release(key);
        if (modifier)
            release(modifier);
    }
    // Sets the locked modifiers (caps lock, num lock) to exactly mask.
    void setLocks(unsigned mask)
    {
        XkbLockModifiers(display(), XkbUseCoreKbd, LockMask | numLockMask(), mask);
        XSync(display(), False);
    }
    unsigned numLockMask() { return XkbKeysymToModifiers(display(), XK_Num_Lock); }

private:
    void send(KeySym key, bool down)
    {
        XTestFakeKeyEvent(display(), XKeysymToKeycode(display(), key), down, CurrentTime);
        XSync(display(), False);
    }
    DisplayPtr m_display;
};

// Collects the ids on the GUI thread, as the controller receives them.
class Receiver : public QObject
{
public:
    std::vector<int> ids;
};

class HotkeyThreadTest : public ::testing::Test
{
protected:
    // The recorder's default shortcuts.
    static QMap<int, QKeySequence> defaults()
    {
        return { { 0, QKeySequence("Ctrl+F8") }, { 1, QKeySequence("Ctrl+F9") }, { 2, QKeySequence("Ctrl+F11") } };
    }

    void SetUp() override { ASSERT_TRUE(keyboard.display()) << "no X display"; }

    std::unique_ptr<KsZebHotkeyThread> start(const QMap<int, QKeySequence> &shortcuts)
    {
        auto thread = std::make_unique<KsZebHotkeyThread>(shortcuts, nullptr);
        QObject::connect(thread.get(), &KsZebHotkeyThread::sigReceiveHotKey, &receiver,
            [this](int id) { receiver.ids.push_back(id); });
        thread->start();
        EXPECT_TRUE(waitUntil([&] { return thread->registrationDone(); }));
        return thread;
    }

    static void stop(KsZebHotkeyThread &thread)
    {
        thread.setStop();
        thread.wait();
    }

    // Presses the sentinel shortcut and waits for its id: every key sent before it has been
    // handled once it arrives, so the ids before it are all there will be.
    std::vector<int> idsAfterSentinel(KeySym modifier, KeySym key, int id)
    {
        const size_t before = receiver.ids.size();
        keyboard.tap(modifier, key);
        EXPECT_TRUE(waitUntil([&] { return receiver.ids.size() > before && receiver.ids.back() == id; }))
            << "sentinel id " << id << " never arrived";
        return receiver.ids;
    }

    Keyboard keyboard;
    Receiver receiver;
};

TEST_F(HotkeyThreadTest, DefaultShortcutsSignalTheirIdsOnThePressOnly)
{
    auto thread = start(defaults());
    for (int id : { 0, 1, 2 })
        EXPECT_TRUE(thread->isRegistered(id)) << id;

    keyboard.tap(XK_Control_L, XK_F8);
    keyboard.tap(XK_Control_L, XK_F9);
    EXPECT_EQ(idsAfterSentinel(XK_Control_L, XK_F11, 2), (std::vector<int> { 0, 1, 2 }));
    stop(*thread);
}

TEST_F(HotkeyThreadTest, LockKeysDoNotHideAShortcut)
{
    auto thread = start(defaults());
    const unsigned numLock = keyboard.numLockMask();
    ASSERT_NE(numLock, 0u) << "the test display has no num lock modifier";
    const struct
    {
        const char *name;
        unsigned locks;
    } cases[] = { { "num lock", numLock }, { "caps lock", unsigned(LockMask) }, { "both", numLock | LockMask } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        receiver.ids.clear();
        keyboard.setLocks(c.locks);
        keyboard.tap(XK_Control_L, XK_F9);
        EXPECT_EQ(idsAfterSentinel(XK_Control_L, XK_F11, 2), (std::vector<int> { 1, 2 }));
    }
    keyboard.setLocks(0);
    stop(*thread);
}

// The server's own key repeat, made quick for the test and put back afterwards.
class FastKeyRepeat
{
public:
    explicit FastKeyRepeat(Display *display)
        : m_display(display)
    {
        m_saved = XkbGetAutoRepeatRate(display, XkbUseCoreKbd, &m_delayMs, &m_intervalMs);
        XkbSetAutoRepeatRate(display, XkbUseCoreKbd, 50, 10);
        XSync(display, False);
    }
    ~FastKeyRepeat()
    {
        if (m_saved)
            XkbSetAutoRepeatRate(m_display, XkbUseCoreKbd, m_delayMs, m_intervalMs);
        XSync(m_display, False);
    }

private:
    Display *m_display;
    Bool m_saved = False;
    unsigned m_delayMs = 0, m_intervalMs = 0;
};

TEST_F(HotkeyThreadTest, HoldingAKeyDownGivesOneSignal)
{
    auto thread = start(defaults());
    {
        FastKeyRepeat repeat(keyboard.display());
        keyboard.press(XK_Control_L);
        keyboard.press(XK_F8);
        // Held well past the repeat delay: the server repeats the key many times meanwhile.
        QElapsedTimer held;
        held.start();
        while (held.elapsed() < 400)
            QThread::msleep(10);
        keyboard.release(XK_F8);
        keyboard.release(XK_Control_L);
    }
    // Released, the next press counts again.
    keyboard.tap(XK_Control_L, XK_F8);
    EXPECT_EQ(idsAfterSentinel(XK_Control_L, XK_F11, 2), (std::vector<int> { 0, 0, 2 }));
    stop(*thread);
}

TEST_F(HotkeyThreadTest, ASingleFunctionKeyRegistersWithoutModifiers)
{
    auto thread = start({ { 0, QKeySequence("F8") }, { 2, QKeySequence("Ctrl+F11") } });
    ASSERT_TRUE(thread->isRegistered(0));
    keyboard.tap(0, XK_F8);
    keyboard.tap(XK_Control_L, XK_F8); // other modifiers: not this shortcut
    keyboard.tap(XK_Shift_L, XK_F8);
    EXPECT_EQ(idsAfterSentinel(XK_Control_L, XK_F11, 2), (std::vector<int> { 0, 2 }));
    stop(*thread);
}

// Whether another client can grab the keys now (BadAccess when someone holds them).
bool canGrab(Display *display, unsigned modifiers, KeySym key)
{
    const KeyCode code = XKeysymToKeycode(display, key);
    X11ErrorTrap trap(display);
    XGrabKey(display, code, modifiers, DefaultRootWindow(display), False, GrabModeAsync, GrabModeAsync);
    const bool taken = trap.failed();
    XUngrabKey(display, code, modifiers, DefaultRootWindow(display));
    XSync(display, False);
    return !taken;
}

TEST_F(HotkeyThreadTest, UnusableShortcutsAreNotRegisteredAndGrabNothing)
{
    const struct
    {
        const char *text;
        unsigned bareModifiers; // what must stay free for others
        KeySym key;
    } cases[] = {
        { "Meta+F8", 0, XK_F8 }, // unknown modifier: the bare key must not be taken
        { "Ctrl+A", ControlMask, XK_A }, // not a function key
        { "Ctrl+F13", ControlMask, XK_F13 },
        { "", 0, XK_F12 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        auto thread = start({ { 0, QKeySequence(c.text) } });
        EXPECT_FALSE(thread->isRegistered(0));
        EXPECT_TRUE(canGrab(keyboard.display(), c.bareModifiers, c.key));
        stop(*thread);
    }
}

TEST_F(HotkeyThreadTest, TheSameKeysForTwoIdsStayWithTheFirst)
{
    auto thread
        = start({ { 0, QKeySequence("Ctrl+F8") }, { 1, QKeySequence("Ctrl+F8") }, { 2, QKeySequence("Ctrl+F11") } });
    EXPECT_TRUE(thread->isRegistered(0));
    EXPECT_FALSE(thread->isRegistered(1));
    keyboard.tap(XK_Control_L, XK_F8);
    EXPECT_EQ(idsAfterSentinel(XK_Control_L, XK_F11, 2), (std::vector<int> { 0, 2 }));
    stop(*thread);
}

class LogCapture
{
public:
    LogCapture() { s_lines.clear(), m_previous = qInstallMessageHandler(&LogCapture::handler); }
    ~LogCapture() { qInstallMessageHandler(m_previous); }
    static QStringList lines()
    {
        QMutexLocker lock(&s_mutex);
        return s_lines;
    }

private:
    static void handler(QtMsgType, const QMessageLogContext &, const QString &text)
    {
        QMutexLocker lock(&s_mutex);
        s_lines << text;
    }
    static QMutex s_mutex;
    static QStringList s_lines;
    QtMessageHandler m_previous;
};
QMutex LogCapture::s_mutex;
QStringList LogCapture::s_lines;

TEST_F(HotkeyThreadTest, AShortcutAnotherProgramHoldsIsLoggedAsFailedAndHasNoEffect)
{
    DisplayPtr other(XOpenDisplay(nullptr));
    ASSERT_TRUE(other);
    X11ErrorDispatcher::addDisplay(other.get(), nullptr);
    const KeyCode f9 = XKeysymToKeycode(other.get(), XK_F9);
    XGrabKey(other.get(), f9, ControlMask, DefaultRootWindow(other.get()), False, GrabModeAsync, GrabModeAsync);
    XSync(other.get(), False);

    LogCapture log;
    auto thread = start(defaults());
    EXPECT_TRUE(thread->isRegistered(0));
    EXPECT_FALSE(thread->isRegistered(1));
    EXPECT_TRUE(thread->isRegistered(2));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("RegisterHotKey  1 false")))
        << log.lines().join('\n').toStdString();

    keyboard.tap(XK_Control_L, XK_F9);
    EXPECT_EQ(idsAfterSentinel(XK_Control_L, XK_F11, 2), (std::vector<int> { 2 }));

    // A second recorder finds all three taken by the first.
    auto second = start(defaults());
    for (int id : { 0, 1, 2 })
        EXPECT_FALSE(second->isRegistered(id)) << id;
    stop(*second);
    stop(*thread);
    X11ErrorDispatcher::removeDisplay(other.get());
}

TEST_F(HotkeyThreadTest, ANewThreadWithChangedShortcutsTakesOverWithoutRestart)
{
    auto first = start(defaults());
    stop(*first);
    // Stopping gives every key back, also the lock-key variants.
    EXPECT_TRUE(canGrab(keyboard.display(), ControlMask, XK_F8));
    EXPECT_TRUE(canGrab(keyboard.display(), ControlMask | LockMask, XK_F8));

    auto second
        = start({ { 0, QKeySequence("Shift+F7") }, { 1, QKeySequence("Ctrl+F9") }, { 2, QKeySequence("Ctrl+F11") } });
    keyboard.tap(XK_Control_L, XK_F8); // the old start shortcut does nothing now
    keyboard.tap(XK_Shift_L, XK_F7);
    EXPECT_EQ(idsAfterSentinel(XK_Control_L, XK_F11, 2), (std::vector<int> { 0, 2 }));
    stop(*second);
}

TEST_F(HotkeyThreadTest, AStopAskedBeforeTheThreadRunsIsKept)
{
    KsZebHotkeyThread thread(defaults(), nullptr);
    thread.setStop();
    thread.start();
    EXPECT_TRUE(thread.wait(kWaitMs));
    // Left its loop: every key is free again.
    EXPECT_TRUE(canGrab(keyboard.display(), ControlMask, XK_F9));
}

TEST_F(HotkeyThreadTest, DestroyingARunningThreadStopsIt)
{
    {
        auto thread = start(defaults());
        ASSERT_TRUE(thread->isRunning());
    }
    EXPECT_TRUE(canGrab(keyboard.display(), ControlMask, XK_F11));
}

} // namespace
