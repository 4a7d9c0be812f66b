/*
 * Implements the shared helpers: the scale factor read from an application property, a lookup in
 * the shared translation context, single-pass placeholder filling, the black panel shadow and
 * one-time resource registration.
 */
#include "KsWidgetHelpers.h"

#include <QApplication>
#include <QColor>
#include <QGraphicsDropShadowEffect>
#include <QWidget>

#include <mutex>

// Q_INIT_RESOURCE cannot be used inside a namespace, so the registration lives in a file-scope
// function.
static void initWidgetsResource()
{
    Q_INIT_RESOURCE(widgets);
    Q_INIT_RESOURCE(widgets_icons);
}

namespace KsWidgetHelpers {

double appScaleFactor()
{
    // With no application object yet, the scale falls back to 1.
    const QVariant value = qApp ? qApp->property("scalefactor") : QVariant();
    return value.isValid() ? value.toDouble() : 1.0;
}

QString trObject(const char *key)
{
    return QCoreApplication::translate("QObject", key);
}

QString fillTemplate(const QString &tmpl, const QStringList &values)
{
    QString out;
    out.reserve(tmpl.size() + 16 * values.size());
    for (int i = 0; i < tmpl.size(); ++i) {
        const QChar c = tmpl.at(i);
        if (c == QLatin1Char('%') && i + 1 < tmpl.size() && tmpl.at(i + 1).isDigit()) {
            int j = i + 1;
            int number = 0;
            // Two digits at most: the templates go up to %11.
            while (j < tmpl.size() && j < i + 3 && tmpl.at(j).isDigit()) {
                const int next = number * 10 + tmpl.at(j).digitValue();
                if (next < 1 || next > values.size())
                    break;
                number = next;
                ++j;
            }
            if (number >= 1) {
                out += values.at(number - 1);
                i = j - 1;
                continue;
            }
        }
        out += c;
    }
    return out;
}

void addBlackShadow(QWidget *widget, double blurRadius)
{
    // The effect is parented to the widget, and setGraphicsEffect replaces any effect the widget
    // already had.
    auto *shadow = new QGraphicsDropShadowEffect(widget);
    shadow->setBlurRadius(blurRadius);
    shadow->setOffset(0, 0);
    shadow->setColor(QColor(0, 0, 0, 255));
    widget->setGraphicsEffect(shadow);
}

void initResources()
{
    static std::once_flag once;
    // call_once makes the registration happen only once, even when several threads call this.
    std::call_once(once, initWidgetsResource);
}

} // namespace KsWidgetHelpers
