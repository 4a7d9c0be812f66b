/*
 * Paints the snapshot button from one of three pictures, chosen by the transparent and pressed
 * flags, and tracks presses from both mouse and touch. A mouse press sets the pressed flag, and
 * the following release clears it and emits the click. Touch sets the same flag but clears it on a
 * timer.
 */
#include "KsRectPushButton.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QTimer>

KsRectPushButton::KsRectPushButton(QWidget *parent)
    : QWidget(parent)
    , m_scale(qApp->property("scalefactor").isValid() ? qApp->property("scalefactor").toDouble() : 1.0)
{
    setFixedSize(int(32 * m_scale), int(32 * m_scale));
    setAttribute(Qt::WA_AcceptTouchEvents);
}

void KsRectPushButton::setTransparent(bool on)
{
    m_transparent = on;
}

void KsRectPushButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (m_transparent) {
        painter.drawPixmap(rect(), QPixmap(QStringLiteral(":/img/images/record/ctrl_clip_transparent.png")));
    } else if (m_pressed) {
        // The pressed picture is drawn 2s inside each edge. At scale 1 on the 32-pixel button it
        // is 28 by 28 at (2, 2).
        const int inset = int(2 * m_scale);
        const int shrink = int(4 * m_scale);
        painter.drawPixmap(QRect(inset, inset, width() - shrink, height() - shrink),
            QPixmap(QStringLiteral(":/img/images/record/ctrl_clip_active.png")));
    } else {
        painter.drawPixmap(rect(), QPixmap(QStringLiteral(":/img/images/record/ctrl_clip_link.png")));
    }
}

void KsRectPushButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_pressed = true;
        update();
    }
}

void KsRectPushButton::mouseReleaseEvent(QMouseEvent *)
{
    // The click is emitted only when a left press set the flag, so a release with no earlier left
    // press stays silent.
    const bool wasPressed = m_pressed;
    m_pressed = false;
    update();
    if (wasPressed)
        emit sigBtnClicked();
}

void KsRectPushButton::releaseAfterTouch()
{
    m_pressed = false;
    update();
}

// Touch events are accepted here, which keeps Qt from turning them into mouse events. A touch
// therefore never reaches mouseReleaseEvent or sigBtnClicked.
bool KsRectPushButton::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::TouchBegin:
        m_pressed = true;
        event->accept();
        update();
        return true;
    case QEvent::TouchUpdate:
        event->accept();
        return true;
    case QEvent::TouchEnd: {
        event->accept();
        QPointer<KsRectPushButton> self(this);
        // The guarded pointer lets the delayed release run only while the button still exists.
        QTimer::singleShot(kTouchReleaseMs, this, [self]() {
            if (self)
                self->releaseAfterTouch();
        });
        return true;
    }
    default:
        return QWidget::event(event);
    }
}
