/*
 * Turns a mouse press and drag into either a move of this frameless widget or an offset signal for
 * another window to follow. The press stores the pointer's local point, and each move measures the
 * offset from that point. If the limit is on and a region has been set, the offset is cut so the
 * widget stays inside that region. The release ends the drag. The drag state lives in a private
 * object reached through Q_D.
 */
#include "KsMovableWidget.h"

#include <QMouseEvent>

#include <algorithm>

class KsMovableWidgetPrivate
{
public:
    KsMovableWidgetPrivate(KsMovableWidget *widget, bool limit, bool itself)
        : q_ptr(widget)
        , moveItself(itself)
        , limitToOuterRegion(limit)
    { }

    KsMovableWidget *q_ptr;
    bool moveEnabled = true;
    bool moveItself;
    int pressX = 0;
    int pressY = 0;
    bool pressed = false;
    bool moved = false;
    bool limitToOuterRegion;
    QRect outerRegion;
};

KsMovableWidget::KsMovableWidget(const bool &limitToOuterRegion, const bool &moveItself, QWidget *parent)
    : QWidget(parent)
    , d_ptr(new KsMovableWidgetPrivate(this, limitToOuterRegion, moveItself))
{ }

KsMovableWidget::~KsMovableWidget() = default;

void KsMovableWidget::setMoveEnabled(const bool &enabled)
{
    Q_D(KsMovableWidget);
    d->moveEnabled = enabled;
}

void KsMovableWidget::setOuterRegion(QRect region)
{
    Q_D(KsMovableWidget);
    d->outerRegion = region;
}

void KsMovableWidget::mousePressEvent(QMouseEvent *event)
{
    Q_D(KsMovableWidget);
    d->pressX = event->pos().x();
    d->pressY = event->pos().y();
    d->pressed = true;
    emit sigPressed();
    QWidget::mousePressEvent(event);
}

void KsMovableWidget::mouseMoveEvent(QMouseEvent *event)
{
    Q_D(KsMovableWidget);
    if (d->pressed) {
        int dx = event->pos().x() - d->pressX;
        int dy = event->pos().y() - d->pressY;
        // Until an outer region is known there is nothing to keep the widget inside; an empty
        // region would throw it off the screen.
        if (d->limitToOuterRegion && d->outerRegion.isValid()) {
            const QRect g = geometry();
            const QRect &o = d->outerRegion;
            // Example: region top 0 and bottom 599, widget height 100 at top 480, dy 50: max(0,
            // 530) is 530 and min(499, 530) is 499, so dy shrinks to 19; the left edge is cut the
            // same way.
            const int top = std::min(o.bottom() - g.height(), std::max(o.top(), g.top() + dy));
            dy = top - g.top();
            const int left = std::min(o.right() - g.width(), std::max(o.left(), g.left() + dx));
            dx = left - g.left();
        }
        d->moved = true;
        if (d->moveEnabled) {
            if (d->moveItself)
                move(geometry().topLeft() + QPoint(dx, dy));
            emit sigToMove(QPoint(dx, dy));
        }
    }
    QWidget::mouseMoveEvent(event);
}

void KsMovableWidget::mouseReleaseEvent(QMouseEvent *event)
{
    Q_D(KsMovableWidget);
    d->pressed = false;
    d->moved = false;
    emit sigReleased();
    QWidget::mouseReleaseEvent(event);
}
