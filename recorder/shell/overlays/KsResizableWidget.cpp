/*
 * Implements a rectangle that the user resizes through edge and corner handles, with its state
 * kept in a private object reached through Q_D. A press records the handle under the cursor and
 * the global position. Each move while pressed runs resizeStep, which clamps candidate edges
 * against the outer and inner regions or the minimum size, and keeps the aspect ratio on corners.
 * It writes the result to the geometry (frame mode 0) or to frameRect (frame mode 1) and reports
 * the area. Painting and the input region are both derived from the same rectangle, handles and
 * flags. That is why each setter that changes what is drawn re-applies the input region.
 */
#include "KsResizableWidget.h"

#include "DesktopInputShape.h"
#include "KsCornerMarks.h"

#include <QCursor>
#include <QDebug>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <algorithm>
#include <climits>

// frameRect is read only in frame mode 1, where it is in the widget's own coordinates. handleFlags
// starts at 0, so until setHandles is called the hit test finds no handle and every drag is
// reported as a move.
class KsResizableWidgetPrivate
{
public:
    KsResizableWidgetPrivate(KsResizableWidget *widget, int mode, int limit, int flag, double s)
        : q_ptr(widget)
        , scale(s)
        , handleSize(int(30 * s))
        , frameMode(mode)
        , limitMode(limit)
        , limitFlag(flag)
    { }

    KsResizableWidget *q_ptr;
    double scale;
    int handleSize;
    bool resizable = true;
    // Global position the next resize step measures its delta from. After a corner step this is
    // the snapped corner, not the mouse.
    QPoint lastPos;
    // Global position of the last reported move. sigMove carries the offset from it, and then it
    // advances.
    QPoint moveAnchor;
    bool pressed = false;
    // Set at press and while hovering. The resize step uses whatever handle the press found.
    int activeHandle = 0;
    int frameMode;
    QRect frameRect;
    int limitMode;
    int limitFlag;
    int handleFlags = 0;
    // Used as 16:9 until setAspectRatio. A zero height turns corner ratio keeping off.
    int ratioWidth = 16;
    int ratioHeight = 9;
    QRect outerRegion;
    QRect innerRegion;
    bool borderVisible = true;
    bool enlarge = false;
};

namespace {

// The four new edges of one resize step, before the handle picks the ones it moves.
struct Edges
{
    int left;
    int top;
    int right;
    int bottom;
};

// Regions the owner has not set yet bound nothing: an empty outer region is the whole plane,
// an empty inner region shrinks to the rectangle's opposite edges so no edge can cross them.
QRect effectiveOuter(const QRect &outer)
{
    if (!outer.isEmpty())
        return outer;
    // A quarter of the int range. A rectangle spanning the whole range would have a width that
    // overflows int, while this one's width, about INT_MAX / 2, still fits.
    return QRect(QPoint(INT_MIN / 4, INT_MIN / 4), QPoint(INT_MAX / 4, INT_MAX / 4));
}

QRect effectiveInner(const QRect &inner, const QRect &r)
{
    if (!inner.isEmpty())
        return inner;
    // The result is inverted. For r = (100,100)-(299,199) it has left 299 and right 100, so the
    // left edge is held at or before r.right() and the right edge at or after r.left().
    return QRect(QPoint(r.right(), r.bottom()), QPoint(r.left(), r.top()));
}

QRect cornerSquare(const QPoint &corner, int h)
{
    // A square of side h centred on the corner (h = 30 spans corner - 15 to corner + 14). For odd
    // h it is one pixel narrower.
    const int a = h / 2;
    return QRect(QPoint(corner.x() - a, corner.y() - a), QPoint(corner.x() + a - 1, corner.y() + a - 1));
}

// An edge strip between the two corner squares of that edge, h thick across the edge line.
QRect horizontalStrip(const QRect &r, int y, int h)
{
    const int a = h / 2;
    // When r is narrower than h the width is negative and the strip is empty, so only the corner
    // squares remain.
    return QRect(r.left() + a, y - a, r.width() - h, h);
}

QRect verticalStrip(const QRect &r, int x, int h)
{
    const int a = h / 2;
    return QRect(x - a, r.top() + a, h, r.height() - h);
}

struct HandleArea
{
    int id;
    QRect area;
    Qt::CursorShape cursor;
};

// In the order the hit test tries them.
QVector<HandleArea> handleAreas(const QRect &r, int h)
{
    // Corners come first, so where a corner square overlaps the end of a strip the corner wins.
    return {
        { KsResizableWidget::TopLeft, cornerSquare(r.topLeft(), h), Qt::SizeFDiagCursor },
        { KsResizableWidget::BottomLeft, cornerSquare(r.bottomLeft(), h), Qt::SizeBDiagCursor },
        { KsResizableWidget::TopRight, cornerSquare(r.topRight(), h), Qt::SizeBDiagCursor },
        { KsResizableWidget::BottomRight, cornerSquare(r.bottomRight(), h), Qt::SizeFDiagCursor },
        { KsResizableWidget::Top, horizontalStrip(r, r.top(), h), Qt::SizeVerCursor },
        { KsResizableWidget::Bottom, horizontalStrip(r, r.bottom(), h), Qt::SizeVerCursor },
        { KsResizableWidget::Left, verticalStrip(r, r.left(), h), Qt::SizeHorCursor },
        { KsResizableWidget::Right, verticalStrip(r, r.right(), h), Qt::SizeHorCursor },
    };
}

bool isCorner(int handle)
{
    return handle == KsResizableWidget::TopLeft || handle == KsResizableWidget::TopRight
        || handle == KsResizableWidget::BottomRight || handle == KsResizableWidget::BottomLeft;
}

QPoint cornerOf(const QRect &r, int handle)
{
    switch (handle) {
    case KsResizableWidget::TopLeft:
        return r.topLeft();
    case KsResizableWidget::TopRight:
        return r.topRight();
    case KsResizableWidget::BottomRight:
        return r.bottomRight();
    default:
        return r.bottomLeft();
    }
}

} // namespace

KsResizableWidget::KsResizableWidget(
    const int &frameMode, const int &limitMode, const int &limitFlag, const double &scale, QWidget *parent)
    : QWidget(parent)
    , d_ptr(new KsResizableWidgetPrivate(this, frameMode, limitMode, limitFlag, scale))
{
    // Mouse tracking delivers moves with no button held, which the hover hit test needs in order
    // to set the resize cursor.
    setAttribute(Qt::WA_MouseTracking);
    if (frameMode == 1) {
        // Frame mode 1 covers the whole virtual desktop of the primary screen and paints
        // transparently except for the frame, the dimming and the marks.
        setGeometry(QGuiApplication::primaryScreen()->virtualGeometry());
        setAttribute(Qt::WA_TranslucentBackground);
    }
}

KsResizableWidget::~KsResizableWidget() = default;

void KsResizableWidget::setResizable(const bool &on)
{
    Q_D(KsResizableWidget);
    d->resizable = on;
    applyInputRegion();
}

bool KsResizableWidget::isResizable() const
{
    Q_D(const KsResizableWidget);
    return d->resizable;
}

QRect KsResizableWidget::getArea() const
{
    Q_D(const KsResizableWidget);
    // The mode 1 area is in widget coordinates. The mode 0 area is the geometry, in parent
    // coordinates.
    return d->frameMode == 1 ? d->frameRect : geometry();
}

QRect KsResizableWidget::outerRegion() const
{
    Q_D(const KsResizableWidget);
    return d->outerRegion;
}

QRect KsResizableWidget::innerRegion() const
{
    Q_D(const KsResizableWidget);
    return d->innerRegion;
}

void KsResizableWidget::setOuterRegion(const QRect &region)
{
    Q_D(KsResizableWidget);
    qDebug() << "KsResizableWidget::setOuterRegion" << objectName() << ", region: " << region;
    // Only stored. The current rectangle is not re-clamped, and the new bound takes effect at the
    // next resize step.
    d->outerRegion = region;
}

void KsResizableWidget::setInnerRegion(const QRect &region)
{
    Q_D(KsResizableWidget);
    d->innerRegion = region;
}

void KsResizableWidget::setLimitMode(int mode)
{
    Q_D(KsResizableWidget);
    d->limitMode = mode;
}

int KsResizableWidget::limitMode() const
{
    Q_D(const KsResizableWidget);
    return d->limitMode;
}

void KsResizableWidget::setHandles(int flags)
{
    Q_D(KsResizableWidget);
    d->handleFlags = flags;
    applyInputRegion();
}

void KsResizableWidget::setAspectRatio(int width, int height)
{
    Q_D(KsResizableWidget);
    // A zero height makes the ratio 0 in resizeStep, and corner steps then have no effect.
    d->ratioWidth = width;
    d->ratioHeight = height;
}

void KsResizableWidget::setBorderVisible(const bool &visible)
{
    Q_D(KsResizableWidget);
    d->borderVisible = visible;
    applyInputRegion();
    repaint();
}

void KsResizableWidget::setPassThrough(bool on)
{
    m_passThrough = on;
    applyInputRegion();
}

bool KsResizableWidget::passThrough() const
{
    return m_passThrough;
}

void KsResizableWidget::setRect(const QRect &rect, const bool &needEnlarge)
{
    Q_D(KsResizableWidget);
    d->enlarge = needEnlarge;
    qDebug() << "KsResizableWidget::setRect"
             << "needEnlarge: " << needEnlarge;
    // In frame mode 0 the rectangle becomes the geometry and needEnlarge is only stored. In mode 1
    // it becomes frameRect, first pulled inward when needEnlarge is set.
    if (d->frameMode == 0) {
        setGeometry(rect);
        return;
    }
    QRect r = rect;
    if (needEnlarge) {
        // The border is drawn 2s outside the rectangle; keep it on the screen.
        const int g = int(2 * d->scale);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // At scale 1.5, g = 3. On a 1920-wide primary screen this holds the left edge at or above
        // 3 and the right at or below 1916.
        r.setLeft(std::max(r.left(), g));
        r.setRight(std::min(r.right(), screen.right() - g));
        r.setTop(std::max(r.top(), g));
        r.setBottom(std::min(r.bottom(), screen.bottom() - g));
    }
    d->frameRect = r;
    applyInputRegion();
    repaint();
}

int KsResizableWidget::hitTest(const QPoint &pos)
{
    Q_D(KsResizableWidget);
    const QRect r = d->frameMode == 1 ? d->frameRect : rect();
    // Only handles whose bit is set in handleFlags are tried. The first hit sets its cursor as a
    // side effect and returns its id; otherwise the arrow cursor is set and NoHandle returned.
    for (const HandleArea &handle : handleAreas(r, d->handleSize)) {
        if ((d->handleFlags & handle.id) && handle.area.contains(pos)) {
            setCursor(handle.cursor);
            return handle.id;
        }
    }
    setCursor(Qt::ArrowCursor);
    return NoHandle;
}

void KsResizableWidget::mousePressEvent(QMouseEvent *event)
{
    Q_D(KsResizableWidget);
    // The handle is fixed at press time, and the step origin and the move anchor both start at the
    // press. When not resizable nothing is recorded, and later moves do nothing.
    if (d->resizable) {
        d->activeHandle = hitTest(event->pos());
        update();
        d->pressed = true;
        d->lastPos = event->globalPos();
        d->moveAnchor = event->globalPos();
        emit sigPressed();
    }
    QWidget::mousePressEvent(event);
}

void KsResizableWidget::mouseMoveEvent(QMouseEvent *event)
{
    Q_D(KsResizableWidget);
    if (d->resizable && d->pressed) {
        resizeStep(event->globalPos());
        update();
        // Sent after every step, including refused steps that left the area unchanged.
        emit sigGeoChanged(getArea());
        return;
    }
    if (d->resizable) {
        // Hovering keeps activeHandle and the cursor in step with the handle under the pointer.
        d->activeHandle = hitTest(event->pos());
        update();
    }
    QWidget::mouseMoveEvent(event);
}

void KsResizableWidget::mouseReleaseEvent(QMouseEvent *event)
{
    Q_D(KsResizableWidget);
    if (d->resizable) {
        d->activeHandle = hitTest(event->pos());
        update();
        emit sigReleased();
    }
    // Cleared even if resizing was switched off during the drag, so a later move cannot continue
    // the drag.
    d->pressed = false;
    QWidget::mouseReleaseEvent(event);
}

void KsResizableWidget::resizeEvent(QResizeEvent *event)
{
    Q_D(KsResizableWidget);
    if (d->resizable)
        emit sigGeoChanged(getArea());
    // In frame mode 0 the handle and border shapes follow rect(), so a new size needs a new input
    // region.
    applyInputRegion();
    QWidget::resizeEvent(event);
}

void KsResizableWidget::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A native window may have been created (or re-created) for this show.
    applyInputRegion();
}

void KsResizableWidget::resizeStep(const QPoint &globalPos)
{
    Q_D(KsResizableWidget);
    // The deltas are taken from the previous step's position, not from the press, so each step
    // moves the edges by the increment only.
    const int dx = globalPos.x() - d->lastPos.x();
    const int dy = globalPos.y() - d->lastPos.y();
    // r shares one coordinate system with the bounds and deltas: the global rectangle in mode 0,
    // frameRect in mode 1.
    QRect r = d->frameMode == 1 ? d->frameRect : QRect(mapToGlobal(QPoint(0, 0)), size());
    const QRect o = effectiveOuter(d->outerRegion);
    const QRect in = effectiveInner(d->innerRegion, r);
    const QSize m = minimumSize();
    const bool bySize = d->limitMode == 1;

    Edges e;
    // Every edge comes from the same deltas. It is clamped first to the outer region, then, by
    // limit mode, kept outside the inner region or at least the minimum size from the opposite
    // edge. Example: r.left() = 100, dx = -30, o.left() = 80, in.left() = 150 gives max(80, 70) =
    // 80, then min(80, 150) = 80.
    e.left = std::max(o.left(), r.left() + dx);
    e.left = bySize ? std::min(e.left, r.right() - m.width()) : std::min(e.left, in.left());
    e.top = std::max(o.top(), r.top() + dy);
    e.top = bySize ? std::min(e.top, r.bottom() - m.height()) : std::min(e.top, in.top());
    e.bottom = std::min(o.bottom(), r.bottom() + dy);
    e.bottom = bySize ? std::max(e.bottom, r.top() + m.height()) : std::max(e.bottom, in.bottom());
    e.right = std::min(o.right(), r.right() + dx);
    e.right = bySize ? std::max(e.right, r.left() + m.width()) : std::max(e.right, in.right());

    const int handle = d->activeHandle;
    // q is width over height. A zero height gives 0, which skips every corner step below.
    const double q = d->ratioHeight != 0 ? double(d->ratioWidth) / d->ratioHeight : 0.0;
    // Refusal test of a corner step: with limit mode 0 the moved edges must lie strictly
    // between the outer and the inner region.
    auto accepted = [&](int w, int h) {
        if (bySize)
            return w >= m.width() && h >= m.height();
        // Any limit mode other than 0 or 1, or a nonzero limitFlag, refuses every corner step.
        // Edge handles never pass through this test.
        if (d->limitMode != 0 || d->limitFlag != 0)
            return false;
        // The comparisons are strict. A corner edge that was clamped onto the outer region or onto
        // an inner edge gets the step refused, not stopped at that bound.
        const bool leftOk = o.left() < e.left && e.left < in.left();
        const bool rightOk = in.right() < e.right && e.right < o.right();
        const bool topOk = o.top() < e.top && e.top < in.top();
        const bool bottomOk = in.bottom() < e.bottom && e.bottom < o.bottom();
        switch (handle) {
        case TopLeft:
            return topOk && leftOk;
        case TopRight:
            return topOk && rightOk;
        case BottomRight:
            return bottomOk && rightOk;
        default:
            return bottomOk && leftOk;
        }
    };

    switch (handle) {
    case Left:
        // Edge handles take their clamped edge directly and are never refused.
        r.setLeft(e.left);
        break;
    case Top:
        r.setTop(e.top);
        break;
    case Right:
        r.setRight(e.right);
        break;
    case Bottom:
        r.setBottom(e.bottom);
        break;
    case TopLeft:
    case TopRight:
    case BottomRight:
    case BottomLeft: {
        const bool topCorner = handle == TopLeft || handle == TopRight;
        const bool leftCorner = handle == TopLeft || handle == BottomLeft;
        // Only a vertical change starts a corner step; sideways moves only re-seat the cursor.
        if (topCorner ? e.top == r.top() : e.bottom == r.bottom())
            break;
        // w and h are edge differences, one less than QRect's width and height. Example at 16:9
        // with r = (100,100)-(499,324), BottomRight, dx = 10, dy = 18: w = 409 and h = 242. The
        // ratio 1.69 is below q, so h = int(409 / 1.778) = 230 and the bottom becomes 330.
        int w = leftCorner ? r.right() - e.left : e.right - r.left();
        int h = topCorner ? r.bottom() - e.top : e.bottom - r.top();
        // A degenerate height has no ratio to keep.
        if (w <= 0 || h <= 0 || q <= 0)
            break;
        const double ratio = double(w) / h;
        // Whichever side is too long for q is shortened, so the ratio-kept rectangle fits inside
        // the one the cursor asked for.
        if (ratio > q) {
            w = int(h * q);
            if (leftCorner)
                e.left = r.right() - w;
            else
                e.right = r.left() + w;
        } else {
            h = int(w / q);
            if (topCorner)
                e.top = r.bottom() - h;
            else
                e.bottom = r.top() + h;
        }
        // Because lastPos is kept, the next move's delta also includes the motion of this refused
        // one.
        if (!accepted(w, h))
            return; // refused: nothing moves, not even the last position
        if (leftCorner)
            r.setLeft(e.left);
        else
            r.setRight(e.right);
        if (topCorner)
            r.setTop(e.top);
        else
            r.setBottom(e.bottom);
        break;
    }
    default:
        break;
    }

    // Frame mode 1 only stores the rectangle and reshapes the input region. Mode 0 moves the
    // widget, mapping the global top-left into parent coordinates when the widget is a child.
    if (d->frameMode == 1) {
        d->frameRect = r;
        applyInputRegion();
    } else {
        const QPoint topLeft = parentWidget() && !isWindow() ? parentWidget()->mapFromGlobal(r.topLeft()) : r.topLeft();
        setGeometry(QRect(topLeft, r.size()));
    }
    d->lastPos = globalPos;
    // After a corner step the cursor is put on the ratio-corrected corner, and the next delta
    // counts from there. In mode 1 that corner is first mapped to global because r is in widget
    // coordinates.
    if (isCorner(handle)) {
        QPoint corner = cornerOf(r, handle);
        if (d->frameMode == 1)
            corner = mapToGlobal(corner);
        QCursor::setPos(corner);
        d->lastPos = corner;
    } else if (handle == NoHandle) {
        // A drag on no handle left r unchanged and only reports the offset since the last report.
        emit sigMove(globalPos - d->moveAnchor);
        d->moveAnchor = globalPos;
    }
}

void KsResizableWidget::paintEvent(QPaintEvent *event)
{
    Q_D(KsResizableWidget);
    QPainter painter(this);
    painter.setBackgroundMode(Qt::TransparentMode);
    const QRect r = d->frameMode == 1 ? d->frameRect : rect();
    if (d->borderVisible) {
        QPen pen(Qt::DashLine);
        pen.setColor(QColor(QStringLiteral("#f8403d")));
        pen.setWidth(int(2 * d->scale));
        painter.setPen(pen);
        // Alpha 1 keeps the inside catching the mouse; alpha 0 is see-through for it.
        painter.setBrush(QColor(0, 0, 0, m_passThrough ? 0 : 1));
        QRect border = r;
        // The border grows 2s on every side only in frame mode 1, when not resizable and setRect
        // asked for it. setRect left room on the screen for this.
        if (d->frameMode == 1 && !d->resizable && d->enlarge) {
            const int g = int(2 * d->scale);
            border.adjust(-g, -g, g, g);
        }
        // The rectangle is drawn 1 pixel inside the border so the thick pen stays near its edges.
        painter.drawRect(border.adjusted(1, 1, -1, -1));
    }
    // Odd-even filling of the widget and frame rectangles leaves the frame as a hole, so only the
    // outside is dimmed, at alpha 102 of 255.
    if (d->resizable && d->frameMode == 1) {
        QPainterPath mask;
        mask.setFillRule(Qt::OddEvenFill);
        mask.addRect(geometry());
        mask.addRect(d->frameRect);
        painter.setPen(Qt::NoPen);
        painter.fillPath(mask, QColor(0, 0, 0, 102));
    }
    if (d->resizable) {
        QPainterPath marks;
        marks.addRegion(ksCornerMarks(r, d->scale));
        painter.setPen(Qt::NoPen);
        painter.fillPath(marks, QColor(QStringLiteral("#f8403d")));
    }
    QWidget::paintEvent(event);
}

QRegion KsResizableWidget::inputRegion() const
{
    Q_D(const KsResizableWidget);
    if (!testAttribute(Qt::WA_TranslucentBackground))
        return QRegion(rect());
    const QRect r = d->frameMode == 1 ? d->frameRect : rect();
    QRegion region;
    if (d->resizable) {
        if (d->frameMode == 1)
            region += QRegion(rect()).subtracted(QRegion(d->frameRect));
        for (const HandleArea &handle : handleAreas(r, d->handleSize)) {
            if (d->handleFlags & handle.id)
                region += handle.area;
        }
        region += ksCornerMarks(r, d->scale);
    }
    if (d->borderVisible) {
        QRect border = r;
        if (d->frameMode == 1 && !d->resizable && d->enlarge) {
            const int g = int(2 * d->scale);
            border.adjust(-g, -g, g, g);
        }
        if (m_passThrough) {
            // Only the dashed line itself (its pen straddles the 1-pixel inset).
            const int t = std::max(1, int(2 * d->scale)) + 1;
            region += QRegion(border).subtracted(QRegion(border.adjusted(t, t, -t, -t)));
        } else {
            region += border;
        }
    }
    // In frame mode 0, corner squares stick out by half a handle. The intersection trims them to
    // the widget.
    return region.intersected(rect());
}

// Only a created top-level window can be given a shape. showEvent calls this again once the native
// window exists.
void KsResizableWidget::applyInputRegion()
{
    // Opaque windows catch the mouse everywhere anyway, which is what they paint.
    if (!isWindow() || !testAttribute(Qt::WA_WState_Created) || !testAttribute(Qt::WA_TranslucentBackground))
        return;
    DesktopInputShape::setInputRegion(this, inputRegion());
}
