#pragma once

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QMouseEvent>
#include <QSet>
#include <QVariant>
#include <QWidget>

// Sets an application property for one scope and puts the old value back.
class ScopedAppProperty
{
public:
    ScopedAppProperty(const char *name, const QVariant &value)
        : m_name(name)
        , m_old(qApp->property(name))
    {
        qApp->setProperty(name, value);
    }
    ~ScopedAppProperty() { qApp->setProperty(m_name, m_old); }
    ScopedAppProperty(const ScopedAppProperty &) = delete;
    ScopedAppProperty &operator=(const ScopedAppProperty &) = delete;

private:
    const char *m_name;
    QVariant m_old;
};

// Delivers one mouse event with exactly the given button and held buttons.
inline bool sendMouse(
    QWidget *widget, QEvent::Type type, const QPoint &pos, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
    return event.isAccepted();
}

// A picture counts as drawn when it has opaque pixels of more than one colour.
inline bool looksDrawn(const QImage &image)
{
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    QSet<QRgb> colours;
    int opaque = 0;
    for (int y = 0; y < argb.height(); y += 2) {
        const QRgb *line = reinterpret_cast<const QRgb *>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); x += 2) {
            if (qAlpha(line[x]) == 255) {
                ++opaque;
                colours.insert(line[x]);
            }
        }
    }
    return opaque > 0 && colours.size() > 1;
}
