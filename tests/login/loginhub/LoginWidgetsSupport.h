#pragma once

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QLabel>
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

// The toast's visible label that shows message, and whether all of it shows: the text's wrapped
// bounding box inside the label, the label inside its panel, the panel inside the toast. Empty
// when it does; else what sticks out.
inline QString toastTextOverflow(QWidget *toast, const QString &message)
{
    QLabel *label = nullptr;
    for (QLabel *candidate : toast->findChildren<QLabel *>())
        if (candidate->text() == message && candidate->isVisibleTo(toast))
            label = candidate;
    if (!label)
        return QStringLiteral("no visible label with the message");
    const QRect box
        = label->fontMetrics().boundingRect(QRect(0, 0, label->width(), QWIDGETSIZE_MAX), Qt::TextWordWrap, message);
    if (box.width() > label->width() || box.height() > label->height())
        return QStringLiteral("text %1x%2 in a label of %3x%4")
            .arg(box.width())
            .arg(box.height())
            .arg(label->width())
            .arg(label->height());
    QWidget *panel = label->parentWidget();
    if (!QRect(QPoint(), panel->size()).contains(label->geometry()))
        return QStringLiteral("label %1,%2 %3x%4 outside its panel of %5x%6")
            .arg(label->x())
            .arg(label->y())
            .arg(label->width())
            .arg(label->height())
            .arg(panel->width())
            .arg(panel->height());
    if (!toast->rect().contains(QRect(panel->mapTo(toast, QPoint()), panel->size())))
        return QStringLiteral("panel %1x%2 outside the toast of %3x%4")
            .arg(panel->width())
            .arg(panel->height())
            .arg(toast->width())
            .arg(toast->height());
    return QString();
}

// The Caps Lock toggle of the test display; false when there is none.
bool setDisplayCapsLock(bool on);
