/*
 * Grabs global key combinations on the X root window from a dedicated thread and turns their
 * presses into sigReceiveHotKey signals. run() opens its own X connection, turns on detectable
 * auto-repeat where the server allows it, and grabs every shortcut once per lock-key combination.
 * It then waits in poll on the display socket and a stop eventfd until setStop writes to it or the
 * connection fails, and finally ungrabs exactly what it grabbed. Registration results are
 * published under a mutex for isRegistered, registrationDone and unreachableIds, while the grab
 * list, lock masks and pressed-key set stay on the hot-key thread.
 */
#include "KsZebHotkeyThread.h"

#include "KsTavoSettingsData.h"
#include "X11Connection.h"
#include "X11ErrorDispatcher.h"

#include <QDebug>
#include <QStringList>

#include <atomic>
#include <mutex>
#include <set>
#include <vector>

#include <errno.h>
#include <poll.h>
#include <string.h>
#include <sys/eventfd.h>
#include <unistd.h>

// Xlib last: its macros clash with Qt's.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

// Modifier bits a shortcut can carry; lock keys and pointer buttons never take part.
const unsigned kShortcutModifiers = ShiftMask | ControlMask | Mod1Mask | Mod2Mask | Mod3Mask | Mod4Mask | Mod5Mask;

// One successful grab. modifiers holds no lock bits; those are added per lockCombinations entry
// when grabbing and ungrabbing.
struct Grab
{
    int id;
    unsigned keycode;
    unsigned modifiers;
};

// An eventfd the owner writes to end the loop; a write before the loop starts is kept.
class StopEvent
{
public:
    // The counter starts at 0, and any write makes the fd readable until it is read, which this
    // code never does. If eventfd fails, m_fd is -1 and raise() returns false.
    StopEvent()
        : m_fd(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
    { }
    ~StopEvent()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    StopEvent(const StopEvent &) = delete;
    StopEvent &operator=(const StopEvent &) = delete;

    int fd() const { return m_fd; }
    // True only when the whole 8-byte value was written.
    bool raise()
    {
        const uint64_t one = 1;
        return m_fd >= 0 && ::write(m_fd, &one, sizeof one) == sizeof one;
    }

private:
    int m_fd;
};

// Finds which of the eight modifier rows holds the Num Lock keycode and returns that row's bit.
// For example, Num Lock in row 4 gives 1 << 4, i.e. Mod2Mask. The result is 0 when Num Lock has no
// keycode or the map cannot be read.
unsigned numLockMask(Display *display)
{
    const KeyCode numLock = XKeysymToKeycode(display, XK_Num_Lock);
    XModifierKeymap *map = XGetModifierMapping(display);
    if (!map)
        return 0;
    unsigned mask = 0;
    for (int modifier = 0; modifier < 8 && numLock; ++modifier) {
        for (int i = 0; i < map->max_keypermod; ++i) {
            if (map->modifiermap[modifier * map->max_keypermod + i] == numLock)
                mask = 1u << modifier;
        }
    }
    XFreeModifiermap(map);
    return mask;
}

} // namespace

class KsZebHotkeyThread::KsZebHotkeyThreadPrivate
{
public:
    KsZebHotkeyThreadPrivate(KsZebHotkeyThread *q, const QMap<int, QKeySequence> &shortcuts);

    bool registerHotKeys(Display *display);
    void unregisterHotKeys(Display *display);
    void loop(Display *display);
    void handleEvent(Display *display, XEvent &event);
    void finishRegistration(const QMap<int, bool> &results);

    KsZebHotkeyThread *q;
    StopEvent stop;
    const QMap<QString, unsigned> modifierNames;
    const QMap<QString, unsigned long> keyNames;
    const QMap<int, QKeySequence> shortcuts;

    // Touched only on the hot-key thread.
    std::vector<Grab> grabs;
    // X matches a grab only on the exact modifier state. Each shortcut is therefore grabbed once
    // per lock set, so it still fires with Caps Lock or Num Lock on.
    std::vector<unsigned> lockCombinations;
    // Bits stripped from a key event's state before it is compared with a grab.
    unsigned ignoredLocks = 0;
    // Keycodes pressed and not yet released, so a held key signals only once.
    std::set<unsigned> keysDown;
    bool detectableRepeat = false;

    // Guards results and done, written once by the hot-key thread and read from other threads.
    mutable std::mutex resultMutex;
    QMap<int, bool> results;
    bool done = false;

    // Set as run()'s last act and read by the destructor: QThread::wait on a thread that has
    // already ended orders nothing the thread sanitizer can see, and what the thread wrote (its
    // key set, the X error dispatcher's display table) is freed after it.
    std::atomic<bool> ended { false };

private:
    bool registerOne(Display *display, int id, const QStringList &parts);
};

namespace {

// Relies on the X keysyms F1 to F12 being consecutive values.
QMap<QString, unsigned long> functionKeys()
{
    QMap<QString, unsigned long> keys;
    for (int i = 0; i < 12; ++i)
        keys.insert(QStringLiteral("F%1").arg(i + 1), XK_F1 + i);
    return keys;
}

} // namespace

KsZebHotkeyThread::KsZebHotkeyThreadPrivate::KsZebHotkeyThreadPrivate(
    KsZebHotkeyThread *q, const QMap<int, QKeySequence> &shortcuts)
    : q(q)
    , modifierNames { { "Alt", Mod1Mask }, { "Ctrl", ControlMask }, { "Shift", ShiftMask } }
    , keyNames(functionKeys())
    , shortcuts(shortcuts)
{ }

// parts come from PortableText: "Ctrl+F8" gives the key "F8" as the last part and the modifier
// "Ctrl" before it. The call fails for a key outside F1–F12, a key with no keycode on this
// keyboard, an unknown modifier, a duplicate of an earlier grab, or a key another client holds.
bool KsZebHotkeyThread::KsZebHotkeyThreadPrivate::registerOne(Display *display, int id, const QStringList &parts)
{
    const QString keyName = parts.isEmpty() ? QString() : parts.last();
    const unsigned long keysym = keyNames.value(keyName, 0);
    const unsigned keycode = keysym ? XKeysymToKeycode(display, keysym) : 0;
    if (!keycode)
        return false;
    unsigned modifiers = 0;
    for (int i = 0; i + 1 < parts.size(); ++i) {
        // An unknown modifier must not leave the bare key grabbed for the whole desktop.
        const unsigned modifier = modifierNames.value(parts.at(i), 0);
        if (!modifier)
            return false;
        modifiers |= modifier;
    }
    for (const Grab &grab : grabs) {
        if (grab.keycode == keycode && grab.modifiers == modifiers)
            return false; // the same keys for two ids: the first one keeps them
    }

    const Window root = DefaultRootWindow(display);
    bool taken;
    {
        // Another client's grab of the same keys fails with BadAccess.
        X11ErrorTrap trap(display);
        // Every lock variant is grabbed before the trap is read. If it reports a failure, all
        // variants are ungrabbed again, so the keys are never left partly grabbed.
        for (unsigned locks : lockCombinations)
            XGrabKey(display, int(keycode), modifiers | locks, root, False, GrabModeAsync, GrabModeAsync);
        taken = trap.failed();
        if (taken) {
            for (unsigned locks : lockCombinations)
                XUngrabKey(display, int(keycode), modifiers | locks, root);
        }
    }
    if (taken)
        return false;
    grabs.push_back(Grab { id, keycode, modifiers });
    return true;
}

bool KsZebHotkeyThread::KsZebHotkeyThreadPrivate::registerHotKeys(Display *display)
{
    const unsigned numLock = numLockMask(display);
    ignoredLocks = LockMask | numLock;
    // With Num Lock on Mod2 this gives {0, Lock, Mod2, Mod2|Lock}: four grabs per shortcut, or two
    // when Num Lock has no keycode.
    lockCombinations = { 0, LockMask };
    if (numLock)
        lockCombinations.insert(lockCombinations.end(), { numLock, numLock | LockMask });

    QMap<int, bool> registered;
    bool any = false;
    // QMap visits ids in ascending order, so when two ids share keys, the lower id keeps them.
    for (auto it = shortcuts.cbegin(); it != shortcuts.cend(); ++it) {
        const int id = it.key();
        const QString text = it.value().toString(QKeySequence::PortableText);
        const QStringList parts = text.split('+', Qt::KeepEmptyParts);
        qDebug() << "KsZebHotkeyThread::KsZebHotkeyThreadPrivate::registerHotKeys" << parts;
        const bool ok = registerOne(display, id, parts);
        qDebug() << "RegisterHotKey " << id << ok;
        registered.insert(id, ok);
        any = any || ok;
    }
    // Published even when nothing was grabbed, so callers waiting on registrationDone always see
    // it finish.
    finishRegistration(registered);
    return any;
}

// results and done change together under one lock, so a reader never sees done with an older
// result map.
void KsZebHotkeyThread::KsZebHotkeyThreadPrivate::finishRegistration(const QMap<int, bool> &registered)
{
    std::lock_guard<std::mutex> lock(resultMutex);
    results = registered;
    done = true;
}

// Each grab is released in its own trap, and a failure is only logged, so the remaining grabs are
// still released.
void KsZebHotkeyThread::KsZebHotkeyThreadPrivate::unregisterHotKeys(Display *display)
{
    // Exactly what this thread grabbed: a changed settings map cannot make it miss a key.
    const Window root = DefaultRootWindow(display);
    for (const Grab &grab : grabs) {
        X11ErrorTrap trap(display);
        for (unsigned locks : lockCombinations)
            XUngrabKey(display, int(grab.keycode), grab.modifiers | locks, root);
        const bool failed = trap.failed();
        qDebug() << "UnregisterHotKey " << grab.id << !failed << trap.errorCode();
    }
    grabs.clear();
    keysDown.clear();
}

void KsZebHotkeyThread::KsZebHotkeyThreadPrivate::handleEvent(Display *display, XEvent &event)
{
    if (event.type == MappingNotify) {
        // Updates Xlib's cached keyboard map after the server's mapping changes.
        XRefreshKeyboardMapping(&event.xmapping);
        return;
    }
    if (event.type == KeyRelease) {
        const unsigned keycode = event.xkey.keycode;
        // Without detectable repeat the server sends release/press pairs of the same time
        // while a key is held: the pair is not a new press.
        if (!detectableRepeat && XEventsQueued(display, QueuedAfterReading) > 0) {
            XEvent next;
            XPeekEvent(display, &next);
            if (next.type == KeyPress && next.xkey.keycode == keycode && next.xkey.time == event.xkey.time) {
                XNextEvent(display, &next);
                return;
            }
        }
        // A real release, so the next press of this key signals again.
        keysDown.erase(keycode);
        return;
    }
    if (event.type != KeyPress)
        return;
    const unsigned keycode = event.xkey.keycode;
    // With detectable repeat, a held key sends presses without releases, and this insert fails for
    // each repeat after the first.
    if (!keysDown.insert(keycode).second)
        return; // held down: one signal per press
    // For example, Ctrl+F8 pressed with Num Lock on Mod2 arrives with Control|Mod2. Stripping the
    // locks leaves Control, which matches the grab; kShortcutModifiers also drops pointer-button
    // bits.
    const unsigned modifiers = event.xkey.state & ~ignoredLocks & kShortcutModifiers;
    for (const Grab &grab : grabs) {
        if (grab.keycode == keycode && grab.modifiers == modifiers) {
            emit q->sigReceiveHotKey(grab.id);
            return;
        }
    }
}

// Events Xlib has already read into its queue do not make the socket readable. They are therefore
// drained before every poll, which waits with no timeout.
void KsZebHotkeyThread::KsZebHotkeyThreadPrivate::loop(Display *display)
{
    const int xfd = ConnectionNumber(display);
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            handleEvent(display, event);
        }
        pollfd fds[2] = { { xfd, POLLIN, 0 }, { stop.fd(), POLLIN, 0 } };
        const int ready = ::poll(fds, 2, -1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready < 0) {
            qWarning() << "KsZebHotkeyThread::run"
                       << "poll failed" << strerror(errno);
            return;
        }
        // Checked before the socket, so a pending stop ends the loop even while X events keep
        // arriving.
        if (fds[1].revents & POLLIN)
            return;
        if (fds[0].revents & (POLLERR | POLLHUP)) {
            qWarning() << "KsZebHotkeyThread::run"
                       << "display connection lost";
            return;
        }
    }
}

// Reads the settings singleton's shortcuts on the constructing thread.
KsZebHotkeyThread::KsZebHotkeyThread(QObject *parent)
    : KsZebHotkeyThread(KsTavoSettingsData::instance()->shortcuts, parent)
{ }

// The shortcut map is copied once and never changes afterwards, so shortcut() and the loop over it
// in unreachableIds need no lock for it.
KsZebHotkeyThread::KsZebHotkeyThread(const QMap<int, QKeySequence> &shortcuts, QObject *parent)
    : QThread(parent)
    , d(new KsZebHotkeyThreadPrivate(this, shortcuts))
{
    setObjectName("KsZebHotkeyThread");
    qDebug() << "KsZebHotkeyThread::KsZebHotkeyThread";
}

KsZebHotkeyThread::~KsZebHotkeyThread()
{
    qDebug() << "KsZebHotkeyThread::~KsZebHotkeyThread";
    // The owner stops and waits first; a forgotten stop must not leave a running thread behind.
    if (isRunning()) {
        setStop();
        wait();
    }
    // The value is discarded; the acquire load pairs with run()'s release store.
    d->ended.load(std::memory_order_acquire);
}

void KsZebHotkeyThread::setStop()
{
    qDebug() << "KsZebHotkeyThread::setStop";
    const bool posted = d->stop.raise();
    // errno is reported only when the write did not go through.
    qDebug() << posted << "getlast error: " << (posted ? 0 : errno);
}

bool KsZebHotkeyThread::isRegistered(int id) const
{
    std::lock_guard<std::mutex> lock(d->resultMutex);
    // An id that was never registered, or is unknown, also reads false.
    return d->results.value(id, false);
}

bool KsZebHotkeyThread::registrationDone() const
{
    std::lock_guard<std::mutex> lock(d->resultMutex);
    return d->done;
}

// Before registration is done every id is listed; afterwards only those whose result is false or
// missing, in ascending id order.
QList<int> KsZebHotkeyThread::unreachableIds() const
{
    std::lock_guard<std::mutex> lock(d->resultMutex);
    QList<int> ids;
    for (auto it = d->shortcuts.cbegin(); it != d->shortcuts.cend(); ++it) {
        if (!d->done || !d->results.value(it.key(), false))
            ids << it.key();
    }
    return ids;
}

QKeySequence KsZebHotkeyThread::shortcut(int id) const
{
    return d->shortcuts.value(id);
}

void KsZebHotkeyThread::run()
{
    runOnDisplay();
    d->ended.store(true, std::memory_order_release);
}

void KsZebHotkeyThread::runOnDisplay()
{
    // The connection object leaves scope when this function returns, before run() sets ended.
    X11Connection connection;
    if (!connection.open()) {
        qWarning() << "KsZebHotkeyThread::run"
                   << "no X display; hot keys are off";
        // An empty result map with done set makes every id unreachable without leaving callers
        // waiting.
        d->finishRegistration({});
        return;
    }
    Display *display = connection.display();
    Bool supported = False;
    // When supported, the server sends only presses while a key is held. Otherwise handleEvent
    // filters the release/press pairs itself.
    XkbSetDetectableAutoRepeat(display, True, &supported);
    d->detectableRepeat = supported;

    // Register, wait until stop or error, then ungrab on the same connection.
    d->registerHotKeys(display);
    d->loop(display);
    d->unregisterHotKeys(display);
    qDebug() << "KsZebHotkeyThread::run"
             << "thread quit.";
}
