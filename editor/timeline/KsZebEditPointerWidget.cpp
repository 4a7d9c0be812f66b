/*
 * Implements the play-head: a fixed-size translucent widget showing the cursor image, moved in
 * parent pixels within the bounds set by setMoveRegion. While the right bound is zero or less,
 * pressing, dragging and moving are all ignored. A press records the widget and screen cursor
 * positions. Each move then either drags (realMove, then sigPointerMoved) or, with paging on, lets
 * edgeStep hold the cursor and ask for a page turn. A release applies the last offset unless the
 * last step paged. All cursor reads and writes go through KsZebPointerScreen.
 */
#include "KsZebEditPointerWidget.h"

#include "KsZebPointerScreen.h"
#include "KsZebTimelineResources.h"

#include <QDebug>
#include <QMouseEvent>
#include <QVBoxLayout>

KsZebEditPointerWidget::KsZebEditPointerWidget(const double &scale, QWidget *parent)
    : QWidget(parent)
    , m_scale(scale)
    , m_screen(std::make_unique<KsZebPointerScreen>())
{
    initTimelineResources();
    // 9 by 180 at scale 1, truncated, so scale 1.5 gives 13 by 270.
    setFixedSize(int(9 * m_scale), int(180 * m_scale));
    setAttribute(Qt::WA_TranslucentBackground);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *image = new QWidget(this);
    image->setObjectName(QStringLiteral("pointerwidget"));
    image->setStyleSheet(QStringLiteral("QWidget{ background-color: transparent; "
                                        "border-image: url(:/img/images/track/slice_cursor_pointer.png); }"));
    layout->addWidget(image);
}

KsZebEditPointerWidget::~KsZebEditPointerWidget() = default;

void KsZebEditPointerWidget::setPointerScreen(std::unique_ptr<KsZebPointerScreen> screen)
{
    m_screen = std::move(screen);
}

int KsZebEditPointerWidget::centerX() const
{
    // QRect::center rounds down, so a 9-pixel-wide widget whose left edge is at 96 has its centre
    // at 100.
    return geometry().center().x();
}

void KsZebEditPointerWidget::setMoveRegion(const int &left, const int &right)
{
    m_regionLeft = left;
    m_regionRight = right;
    qDebug() << "KsZebEditPointerWidget::setMoveRegion"
             << "right" << right;
}

void KsZebEditPointerWidget::moveByOffset(const int &centerX, const int &y)
{
    // Converts a centre to a left edge: with width 9, centre 100 becomes left 96.
    const int newLeft = centerX - width() / 2;
    // The move is skipped when there is no region, when the left edge would pass the right bound,
    // or when this centre is already placed. The left bound is not checked here.
    if (m_regionRight <= 0 || newLeft > m_regionRight || m_placedX == centerX)
        return;
    m_placedX = centerX;
    qDebug() << "KsZebEditPointerWidget::moveByOffset" << newLeft;
    move(newLeft, y);
}

void KsZebEditPointerWidget::resetPosition()
{
    // Puts the centre on x 0; with width 9 the left edge sits at -4.
    move(-(width() / 2), 0);
    m_placedX = 0;
}

void KsZebEditPointerWidget::realMove(int dx, int dy)
{
    Q_UNUSED(dy);
    if (m_regionRight <= 0)
        return;
    // The target centre is clamped into the region: with bounds 0 to 500, centre 495 and dx 20, it
    // becomes 500 and the left edge 496.
    int target = centerX() + dx;
    if (target < m_regionLeft)
        target = m_regionLeft;
    if (target > m_regionRight)
        target = m_regionRight;
    const int newLeft = target - width() / 2;
    if (newLeft > m_regionRight)
        return;
    qDebug() << "KsZebEditPointerWidget::realMove"
             << "real move" << m_regionRight << newLeft;
    m_placedX = newLeft;
    move(newLeft, y());
}

void KsZebEditPointerWidget::mousePressEvent(QMouseEvent *event)
{
    // Without a region the press is ignored, but the base handler still runs.
    if (m_regionRight > 0) {
        m_pressed = true;
        m_paged = false;
        // The screen cursor is kept for edge paging, and the press point in widget coordinates is
        // kept for drag offsets.
        m_lastCursor = m_screen->cursorPos();
        m_pressPos = event->pos();
        emit sigPointerPressed();
    }
    QWidget::mousePressEvent(event);
}

void KsZebEditPointerWidget::mouseMoveEvent(QMouseEvent *event)
{
    if (m_pressed && m_regionRight > 0 && m_placedX < m_regionRight) {
        m_paged = false;
        // event->pos() is relative to the widget, which moves along with the drag, so dx is the
        // distance still left from the grab point. realMove adds it to the current centre, so each
        // step is incremental.
        const int dx = event->pos().x() - m_pressPos.x();
        const int dy = event->pos().y() - m_pressPos.y();
        if (!m_pagingEnabled) {
            dragStep(dx, dy);
        } else {
            const QPoint cursor = m_screen->cursorPos();
            // When the step holds, the cursor is put back where it was, so the mouse stays still
            // while pages turn. Otherwise the drag goes on as usual.
            if (edgeStep(cursor.x() - m_lastCursor.x())) {
                m_screen->setCursorPos(m_lastCursor);
                m_paged = true;
            } else {
                m_screen->setCursorPos(cursor);
                dragStep(dx, dy);
            }
            // The next edgeStep measures its movement from here, after either branch.
            m_lastCursor = m_screen->cursorPos();
        }
    }
    QWidget::mouseMoveEvent(event);
}

bool KsZebEditPointerWidget::edgeStep(int d)
{
    // lastX is the cursor position from the previous step, so the zones are tested where the
    // cursor was, not where it went.
    const int lastX = m_lastCursor.x();
    // The left zone is wider: the track starts well inside the window.
    if (lastX < 190 * m_scale) {
        // A stationary cursor inside a zone holds without paging.
        if (d == 0)
            return true;
        // Moving toward the edge pages unless the track is already at its start. For example, at
        // scale 1 with lastX 150 and d -3, this emits -3 and holds. Moving back out returns false,
        // so dragging resumes.
        if (d < 0 && !m_atStart) {
            emit sigPointerChangePage(d);
            return true;
        }
        return false;
    }
    // At scale 1 on a 1920-pixel screen, the right zone starts beyond x 1840.
    if (lastX > m_screen->availableWidth() - 80 * m_scale) {
        if (d == 0)
            return true;
        if (d > 0 && !m_atEnd) {
            emit sigPointerChangePage(d);
            return true;
        }
    }
    return false;
}

void KsZebEditPointerWidget::dragStep(int dx, int dy)
{
    realMove(dx, dy);
    // The signal fires with the raw offset even when realMove clamped the move or made none.
    emit sigPointerMoved(dx);
}

void KsZebEditPointerWidget::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_regionRight > 0) {
        m_pressed = false;
        // After a paged step the leftover offset is dropped, so the play-head does not jump on
        // release. sigPointerReleased fires either way.
        if (!m_paged)
            realMove(event->pos().x() - m_pressPos.x(), event->pos().y() - m_pressPos.y());
        emit sigPointerReleased();
    }
    QWidget::mouseReleaseEvent(event);
}
