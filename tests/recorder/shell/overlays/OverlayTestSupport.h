/*
 * Test helpers. A guard sets a QApplication property and puts the old value back. Wrappers build a
 * mouse event at a global point and send it straight to a widget, without going through the window
 * system.
 */
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QVariant>
#include <QWidget>

// Sets an application property for one scope.
class ScopedAppProperty
{
public:
    ScopedAppProperty(const char *name, const QVariant &value)
        : m_name(name)
        , m_old(qApp->property(name))
    {
        qApp->setProperty(name, value);
    }
    // An unset property was saved as an invalid QVariant, and setting that removes the dynamic
    // property again.
    ~ScopedAppProperty() { qApp->setProperty(m_name, m_old); }

private:
    // Only the pointer is kept, so the name must outlive the guard, as a string literal does.
    const char *m_name;
    QVariant m_old;
};

// Sends a mouse event at a global point, as the window system would deliver it.
inline void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &global, Qt::MouseButton button = Qt::LeftButton,
    Qt::MouseButtons buttons = Qt::LeftButton)
{
    QMouseEvent event(type, widget->mapFromGlobal(global), global, button, buttons, Qt::NoModifier);
    // sendEvent delivers synchronously, so the widget has handled the event when the helper
    // returns.
    QApplication::sendEvent(widget, &event);
}

inline void hover(QWidget *widget, const QPoint &global)
{
    sendMouse(widget, QEvent::MouseMove, global, Qt::NoButton, Qt::NoButton);
}

inline void press(QWidget *widget, const QPoint &global)
{
    sendMouse(widget, QEvent::MouseButtonPress, global, Qt::LeftButton, Qt::LeftButton);
}

inline void dragTo(QWidget *widget, const QPoint &global)
{
    // Differs from hover only in reporting the left button as held.
    sendMouse(widget, QEvent::MouseMove, global, Qt::NoButton, Qt::LeftButton);
}

inline void release(QWidget *widget, const QPoint &global)
{
    sendMouse(widget, QEvent::MouseButtonRelease, global, Qt::LeftButton, Qt::NoButton);
}
