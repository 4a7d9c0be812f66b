/*
 * Captures the screen through one MIT-SHM segment sized for the whole default screen. The segment,
 * its XImage, the damage object and the last pointer state live in a State that open builds and
 * close destroys. waitForChange polls the pointer and drains damage and cursor events into
 * m_changed. grab and grabInPlace clear that flag, then read into the segment through an image
 * that ensureImage sizes to each request, so returned data lasts only until the next read.
 */
#include "X11ShmGrabber.h"

#include "X11ErrorDispatcher.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>

#include <chrono>
#include <poll.h>
#include <sys/ipc.h>
#include <sys/shm.h>

namespace {
// Slice of the change wait: the pointer is polled, so this bounds how late a move is seen.
constexpr int kPointerPollMs = 10;
// Only these buttons are compared, so modifier bits in the pointer query mask never count as a
// change.
constexpr unsigned int kButtonMask = Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask;
} // namespace

struct X11ShmGrabber::State
{
    X11Connection connection;
    XShmSegmentInfo shm {};
    bool attached = false;
    XImage *image = nullptr;
    Damage damage = 0;
    int damageEventBase = 0;
    int fixesEventBase = 0;
    int pointerX = -1;
    int pointerY = -1;
    unsigned int buttons = 0;

    ~State()
    {
        Display *dpy = connection.display();
        if (image) {
            image->data = nullptr; // the segment is not Xlib's to free
            XDestroyImage(image);
        }
        if (dpy && attached)
            XShmDetach(dpy, &shm);
        if (dpy && damage)
            XDamageDestroy(dpy, damage);
        // Syncing before shmdt lets the server finish the detach before the local mapping goes
        // away.
        if (dpy)
            XSync(dpy, False);
        // shmaddr is -1 when shmat failed and null when it was never tried; only a real mapping is
        // detached.
        if (shm.shmaddr && shm.shmaddr != reinterpret_cast<char *>(-1))
            shmdt(shm.shmaddr);
    }
};

X11ShmGrabber::X11ShmGrabber() = default;

X11ShmGrabber::~X11ShmGrabber()
{
    close();
}

bool X11ShmGrabber::isOpen() const
{
    return m_state != nullptr;
}

void X11ShmGrabber::close()
{
    m_state.reset();
}

bool X11ShmGrabber::open(bool watchChanges)
{
    close();
    // State is built in a local and moved into m_state only on success, so each early return
    // destroys it and leaves the grabber closed.
    auto state = std::make_unique<State>();
    if (!state->connection.open())
        return false;
    Display *dpy = state->connection.display();
    int errorBase = 0;
    if (!XShmQueryExtension(dpy))
        return false;
    if (watchChanges
        && (!XDamageQueryExtension(dpy, &state->damageEventBase, &errorBase)
            || !XFixesQueryExtension(dpy, &state->fixesEventBase, &errorBase)))
        return false;

    const int screen = DefaultScreen(dpy);
    m_screenWidth = DisplayWidth(dpy, screen);
    m_screenHeight = DisplayHeight(dpy, screen);
    // Example: a 1920x1080 screen needs 1920*1080*4 = 8,294,400 bytes; ensureImage refuses any
    // image whose rows would need more.
    const size_t bytes = size_t(m_screenWidth) * size_t(m_screenHeight) * 4;
    state->shm.shmid = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
    if (state->shm.shmid < 0)
        return false;
    state->shm.shmaddr = static_cast<char *>(shmat(state->shm.shmid, nullptr, 0));
    if (state->shm.shmaddr == reinterpret_cast<char *>(-1)) {
        shmctl(state->shm.shmid, IPC_RMID, nullptr);
        return false;
    }
    state->shm.readOnly = False;
    {
        X11ErrorTrap trap(dpy);
        XShmAttach(dpy, &state->shm);
        // failed() syncs, so an attach the server rejects is caught here and not on a later
        // request.
        state->attached = !trap.failed();
    }
    // Marked for removal at once: the segment goes away with the last detach, even after a crash.
    shmctl(state->shm.shmid, IPC_RMID, nullptr);
    if (!state->attached)
        return false;

    if (watchChanges) {
        const Window root = DefaultRootWindow(dpy);
        state->damage = XDamageCreate(dpy, root, XDamageReportNonEmpty);
        XFixesSelectCursorInput(dpy, root, XFixesDisplayCursorNotifyMask);
    }
    XSync(dpy, False);
    if (state->connection.takeError())
        return false;
    m_state = std::move(state);
    // Starting as changed makes the first wait return at once.
    m_changed = true;
    return true;
}

bool X11ShmGrabber::pollChanges()
{
    Display *dpy = m_state->connection.display();
    Window rootReturn = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned int mask = 0;
    if (XQueryPointer(dpy, DefaultRootWindow(dpy), &rootReturn, &child, &rootX, &rootY, &winX, &winY, &mask)) {
        mask &= kButtonMask;
        if (rootX != m_state->pointerX || rootY != m_state->pointerY || mask != m_state->buttons)
            m_changed = true;
        m_state->pointerX = rootX;
        m_state->pointerY = rootY;
        m_state->buttons = mask;
    }
    while (XPending(dpy) > 0) {
        XEvent event;
        XNextEvent(dpy, &event);
        // All other events are read and dropped, only to drain the queue.
        if (event.type == m_state->damageEventBase + XDamageNotify
            || event.type == m_state->fixesEventBase + XFixesCursorNotify)
            m_changed = true;
    }
    return m_changed;
}

bool X11ShmGrabber::waitForChange(int waitMs, const std::function<bool()> &extraChange)
{
    if (!m_state)
        return false;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        if (extraChange && extraChange())
            m_changed = true;
        if (pollChanges())
            return true;
        // Each pass sleeps for the smaller of the time left and kPointerPollMs, and wakes early on
        // X input. A waitMs of 0 checks once and returns.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd pfd { ConnectionNumber(m_state->connection.display()), POLLIN, 0 };
        poll(&pfd, 1, int(std::min<long long>(left, kPointerPollMs)));
    }
}

bool X11ShmGrabber::ensureImage(int width, int height)
{
    // A matching image is reused; any other size drops the old XImage and builds a new one over
    // the same segment.
    if (m_state->image && m_state->image->width == width && m_state->image->height == height)
        return true;
    if (m_state->image) {
        m_state->image->data = nullptr;
        XDestroyImage(m_state->image);
        m_state->image = nullptr;
    }
    Display *dpy = m_state->connection.display();
    const int screen = DefaultScreen(dpy);
    XImage *image = XShmCreateImage(
        dpy, DefaultVisual(dpy, screen), DefaultDepth(dpy, screen), ZPixmap, nullptr, &m_state->shm, width, height);
    if (!image)
        return false;
    // The segment holds the whole screen at 4 bytes per pixel, so an image whose padded rows would
    // overrun it is refused.
    if (image->bits_per_pixel != 32
        || size_t(image->bytes_per_line) * size_t(height) > size_t(m_screenWidth) * size_t(m_screenHeight) * 4) {
        XDestroyImage(image);
        return false;
    }
    // The image is created without data and then pointed at the shared memory, which is why every
    // destroy clears data first.
    image->data = m_state->shm.shmaddr;
    m_state->image = image;
    return true;
}

void X11ShmGrabber::clearChanges()
{
    // Cleared before the read, so that what changes during it shows up on the next one.
    if (m_state->damage)
        XDamageSubtract(m_state->connection.display(), m_state->damage, 0, 0);
    m_changed = false;
}

unsigned char *X11ShmGrabber::grabInPlace(const X11Rect &rect, bool &failed)
{
    failed = false;
    if (!m_state || rect.isEmpty())
        return nullptr;
    const X11Rect onScreen = intersectScreen(rect, m_screenWidth, m_screenHeight);
    // A rect that is not wholly on the screen would need black padding, which cannot go into the
    // segment. It returns null with failed left false.
    if (onScreen.x != rect.x || onScreen.y != rect.y || onScreen.width != rect.width || onScreen.height != rect.height)
        return nullptr;
    if (!ensureImage(rect.width, rect.height)) {
        failed = true;
        return nullptr;
    }
    // Padded rows cannot be returned as packed ones, so this also returns null with failed false.
    if (m_state->image->bytes_per_line != rect.width * 4)
        return nullptr;
    Display *dpy = m_state->connection.display();
    clearChanges();
    if (!XShmGetImage(dpy, DefaultRootWindow(dpy), m_state->image, rect.x, rect.y, AllPlanes)
        || m_state->connection.takeError()) {
        failed = true;
        return nullptr;
    }
    return reinterpret_cast<unsigned char *>(m_state->image->data);
}

bool X11ShmGrabber::grab(const X11Rect &rect, unsigned char *dst)
{
    if (!m_state || rect.isEmpty())
        return false;
    Display *dpy = m_state->connection.display();
    const X11Rect onScreen = intersectScreen(rect, m_screenWidth, m_screenHeight);
    clearChanges();
    if (onScreen.isEmpty()) {
        copyIntoFrame(nullptr, 0, onScreen, dst, rect);
        return true;
    }
    // The image is sized to the clipped part only; copyIntoFrame then pads it back out to rect
    // with black.
    if (!ensureImage(onScreen.width, onScreen.height))
        return false;
    if (!XShmGetImage(dpy, DefaultRootWindow(dpy), m_state->image, onScreen.x, onScreen.y, AllPlanes)
        || m_state->connection.takeError())
        return false;
    copyIntoFrame(
        reinterpret_cast<unsigned char *>(m_state->image->data), m_state->image->bytes_per_line, onScreen, dst, rect);
    return true;
}
