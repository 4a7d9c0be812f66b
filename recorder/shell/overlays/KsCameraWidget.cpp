/*
 * Implements the floating camera window. A render child draws the frames and a decoration child
 * draws the border and button; both follow the window's size and both let the mouse through, so
 * every press, move and release arrives here. With no button held, moves near a corner choose the
 * resize corner and set the cursor. With a button held, the window either moves inside the
 * bounding rectangle or resizes from the chosen corner at the default aspect ratio. A release
 * whose press landed on the full-screen button toggles between the screen's available area and the
 * saved geometry.
 */
#include "KsCameraWidget.h"

#include "DesktopOnTop.h"
#include "KsBackWidget.h"
#include "KsCameraRenderWidget.h"
#include "KsOverlaysResources.h"

#include <QCursor>
#include <QDebug>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <climits>

KsCameraWidget::KsCameraWidget(double scale, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
{
    // Resources are set up before the decoration's style sheet refers to images by resource path.
    ksInitOverlaysResources();
    setWindowFlags(Qt::FramelessWindowHint | Qt::Tool);
    setAttribute(Qt::WA_MouseTracking);
    // The full-screen area is taken once, so later screen changes are not seen.
    m_fullScreenGeometry = QGuiApplication::primaryScreen()->availableGeometry();
    m_renderer = new KsCameraRenderWidget(this);
    m_renderer->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_decoration = new KsBackWidget(scale, this);
    m_decoration->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_decoration->setAttribute(Qt::WA_TranslucentBackground);
    // 1280 x 720 has a ratio near 1.78, above 1.7, so the window starts at 400 x 225 times the
    // scale.
    setCameraSize(QSize(1280, 720));
}

KsCameraWidget::~KsCameraWidget() = default;

void KsCameraWidget::slotReceiveVideoFrame(void *ptr, int width, int height)
{
    m_renderer->slotReceiveVideoFrame(ptr, width, height);
}

void KsCameraWidget::setCameraSize(const QSize &size)
{
    m_defaultWidth = int(400 * m_scale);
    // The quotient is taken in single precision: 1700 x 1000 counts as wider than 1.7.
    const float ratio = size.height() != 0 ? float(size.width()) / float(size.height()) : 0.0f;
    // 640 x 480 (ratio 1.33) gives 300 scaled pixels of height, and a zero height falls to that
    // case as well.
    m_defaultHeight = ratio > 1.7 ? int(225 * m_scale) : int(300 * m_scale);
    m_ratioWidth = m_defaultWidth;
    m_ratioHeight = m_defaultHeight;
    // The minimum equals the default, so resizing can never make the window smaller than it
    // starts.
    setMinimumSize(m_defaultWidth, m_defaultHeight);
    resize(m_defaultWidth, m_defaultHeight);
    update();
}

QSize KsCameraWidget::defaultSize() const
{
    return QSize(m_defaultWidth, m_defaultHeight);
}

void KsCameraWidget::moveToDefaultPos()
{
    const QRect s = QGuiApplication::primaryScreen()->geometry();
    // On a 1920 x 1080 screen with a 400 x 225 window at scale 1 this moves the window to 1469,
    // 654.
    move(int(s.right() - width() - 50 * m_scale), int(s.bottom() - height() - 200 * m_scale));
    m_lastGeometry = geometry();
}

void KsCameraWidget::resetSize()
{
    m_decoration->setFullScreen(false);
    m_decoration->fullButton()->setStyleSheet(
        QStringLiteral("border-image:url(:/img/images/main_widget/camera_full_screen.png);"));
    // Only the size changes; the top-left corner stays where it is.
    setGeometry(QRect(geometry().topLeft(), defaultSize()));
}

void KsCameraWidget::setBoundRect(const QRect &rect)
{
    m_bound = rect;
}

void KsCameraWidget::setResizable(bool on)
{
    m_resizable = on;
}

void KsCameraWidget::setMovable(bool on)
{
    m_movable = on;
}

void KsCameraWidget::setMainWindow(QWidget *window)
{
    m_mainWindow = window;
}

void KsCameraWidget::setFullBtnVisible(bool visible)
{
    m_decoration->setButtonEnabled(visible);
    m_decoration->fullButton()->setVisible(visible);
}

void KsCameraWidget::setDecorationVisible(bool visible)
{
    m_decoration->setVisible(visible);
    // Unlike setFullBtnVisible, this also hides the whole border and corner marks.
    m_decoration->setButtonEnabled(visible);
    m_decoration->fullButton()->setVisible(visible);
}

bool KsCameraWidget::isFullScreenShown() const
{
    return m_decoration->isFullScreen();
}

void KsCameraWidget::resizeEvent(QResizeEvent *event)
{
    m_decoration->resize(size());
    m_renderer->resize(size());
    QWidget::resizeEvent(event);
}

QRect KsCameraWidget::effectiveBound() const
{
    // Until the owner gives a bounding rectangle nothing limits the window.
    if (!m_bound.isEmpty())
        return m_bound;
    // A quarter of the int range keeps sums such as b.right() - width() from overflowing.
    return QRect(QPoint(INT_MIN / 4, INT_MIN / 4), QPoint(INT_MAX / 4, INT_MAX / 4));
}

void KsCameraWidget::updateHoverCorner(const QPoint &c)
{
    const QPoint tl = mapToGlobal(rect().topLeft());
    const QPoint br = mapToGlobal(rect().bottomRight());
    // Each corner zone is a square z pixels wide inside the window, 10 pixels at scale 1; top-left
    // is tested first, so overlapping zones on a tiny window resolve in this order.
    const int z = int(10 * m_scale);
    auto inZone
        = [&c](int x0, int x1, int y0, int y1) { return c.x() >= x0 && c.x() <= x1 && c.y() >= y0 && c.y() <= y1; };
    if (inZone(tl.x(), tl.x() + z, tl.y(), tl.y() + z)) {
        m_corner = TopLeft;
        setCursor(Qt::SizeFDiagCursor);
    } else if (inZone(br.x() - z, br.x(), br.y() - z, br.y())) {
        m_corner = BottomRight;
        setCursor(Qt::SizeFDiagCursor);
    } else if (inZone(tl.x(), tl.x() + z, br.y() - z, br.y())) {
        m_corner = BottomLeft;
        setCursor(Qt::SizeBDiagCursor);
    } else if (inZone(br.x() - z, br.x(), tl.y(), tl.y() + z)) {
        m_corner = TopRight;
        setCursor(Qt::SizeBDiagCursor);
    } else {
        m_corner = NoCorner;
        setCursor(Qt::ArrowCursor);
    }
}

QRect KsCameraWidget::cornerResize(const QPoint &cursor)
{
    const QPoint tl = mapToGlobal(rect().topLeft());
    const QPoint br = mapToGlobal(rect().bottomRight());
    QRect g(tl, br);
    const QRect unchanged = g;
    const int x = cursor.x();
    const int mw = minimumWidth();
    // The default size's ratio, for example 400 / 225, about 1.78.
    const double q = m_ratioHeight != 0 ? double(m_ratioWidth) / m_ratioHeight : 1.0;
    const QRect b = effectiveBound();
    bool accepted = false;
    switch (m_corner) {
    case TopLeft:
        // The change is refused when it would leave the window at the minimum width or narrower.
        if (br.x() - x <= mw)
            return unchanged;
        g.setLeft(x);
        // The height comes from the width to keep the ratio: a width of 534 at 1.78 gives a top
        // 300 pixels above the bottom edge.
        g.setTop(int(br.y() - g.width() / q));
        // The cursor is moved onto the new corner, so it stays on the ratio line while dragging.
        QCursor::setPos(x, g.top());
        // Unless the new edges lie strictly inside the bound, the whole change is dropped and the
        // old geometry is returned.
        accepted = g.top() > b.top() && g.left() > b.left();
        break;
    case TopRight:
        if (x - tl.x() <= mw)
            return unchanged;
        // setWidth keeps the left edge, so the window grows from its fixed left side.
        g.setWidth(x - tl.x());
        g.setTop(int(br.y() - g.width() / q));
        QCursor::setPos(x, g.top());
        accepted = g.top() > b.top() && g.right() < b.right();
        break;
    case BottomLeft:
        if (br.x() - x <= mw)
            return unchanged;
        g.setLeft(x);
        g.setHeight(int(g.width() / q));
        QCursor::setPos(x, int(tl.y() + g.width() / q));
        accepted = g.bottom() < b.bottom() && g.left() > b.left();
        break;
    case BottomRight:
        if (x - tl.x() <= mw)
            return unchanged;
        g.setWidth(x - tl.x());
        g.setHeight(int(g.width() / q));
        QCursor::setPos(x, int(tl.y() + g.width() / q));
        accepted = g.bottom() < b.bottom() && g.right() < b.right();
        break;
    default:
        return unchanged;
    }
    return accepted ? g : unchanged;
}

void KsCameraWidget::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    if (m_corner == NoCorner)
        m_pressPos = event->pos();
    else
        grabMouse();
    emit sigPressed();
    QWidget::mousePressEvent(event);
}

void KsCameraWidget::mouseMoveEvent(QMouseEvent *event)
{
    // Moves with no button held only update the hover corner.
    if (event->buttons() == Qt::NoButton) {
        if (m_resizable)
            updateHoverCorner(event->globalPos());
        QWidget::mouseMoveEvent(event);
        return;
    }
    if (m_corner == NoCorner && m_movable) {
        const QRect b = effectiveBound();
        const QPoint c = event->globalPos();
        // The x is clamped between b.left and b.right minus the width; if the window is wider than
        // the bound, the min wins and the window sits flush against the right side.
        const int x = std::min(b.right() - width(), std::max(b.left(), c.x() - m_pressPos.x()));
        const int y = std::min(b.bottom() - height(), std::max(b.top(), c.y() - m_pressPos.y()));
        move(x, y);
        event->accept();
    } else if (m_corner != NoCorner && m_resizable) {
        setGeometry(cornerResize(event->globalPos()));
    }
    // The geometry is saved and announced on every held-button move, even when neither a move nor
    // a resize took place.
    m_lastGeometry = geometry();
    emit sigGeoChanged(m_lastGeometry);
    QWidget::mouseMoveEvent(event);
}

void KsCameraWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // Other buttons are ignored entirely, and m_pressed stays set.
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = false;
    if (m_corner != NoCorner) {
        releaseMouse();
        setCursor(Qt::ArrowCursor);
    }
    emit sigReleased();
    // The decoration sits at 0, 0 with the window's size, so the press position in window
    // coordinates also locates the button within it.
    QWidget *target = m_decoration->childAt(m_pressPos);
    if (target && target->objectName() == QLatin1String("fullbtn") && m_decoration->isButtonEnabled())
        toggleFullScreen();
}

void KsCameraWidget::toggleFullScreen()
{
    const bool goingFull = !m_decoration->isFullScreen();
    m_decoration->setFullScreen(goingFull);
    m_decoration->fullButton()->setStyleSheet(goingFull
            ? QStringLiteral("border-image:url(:/img/images/main_widget/camera_restore.png);")
            : QStringLiteral("border-image:url(:/img/images/main_widget/camera_full_screen.png);"));
    // The window is hidden around the geometry change and shown again afterwards.
    hide();
    if (goingFull) {
        // The current geometry is saved only on the way into full screen, so restoring always
        // returns to it.
        m_normalGeometry = geometry();
        setGeometry(m_fullScreenGeometry);
    } else {
        setGeometry(m_normalGeometry);
    }
    show();
    // Once the window is shown again, the main window is brought back on top.
    if (m_mainWindow)
        desktopShowOnTop(m_mainWindow);
}
