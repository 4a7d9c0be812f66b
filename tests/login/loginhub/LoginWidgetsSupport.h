#pragma once

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMouseEvent>
#include <QString>
#include <QWidget>

// Helpers of the login widget tests.

// Delivers one mouse event with exactly the given button.
inline void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &pos, Qt::MouseButton button)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// The widget and its children painted over transparency, so unpainted pixels stay clear.
inline QImage renderClear(QWidget *widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Keeps a window's picture beside the test program for a look by eye.
inline void keepScreenshot(QWidget *widget, const QString &name, double scale)
{
    widget->grab().save(QStringLiteral("loginwidgets_%1_%2.png").arg(name).arg(scale));
}

// The Caps Lock toggle of the test display; false when there is none.
bool setDisplayCapsLock(bool on);
