#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// Small helpers shared by the common widgets.
namespace KsWidgetHelpers {

// The display scale chosen at start-up (application property "scalefactor"); 1 while the
// property is not set, so a widget made before start-up finishes still has a usable size.
double appScaleFactor();

// A design size in pixels at the given scale, truncated as every window of the suite does.
inline int scaled(double base, double scale)
{
    return int(base * scale);
}

// The text of key in the "QObject" translation context, which holds the suite's shared texts.
QString trObject(const char *key);

// Fills %1, %2, ... in one pass, so a value that itself holds "%N" is never substituted again.
QString fillTemplate(const QString &tmpl, const QStringList &values);

// Opaque black drop shadow at (0, 0), as the frameless dialogs draw around their panel.
void addBlackShadow(QWidget *widget, double blurRadius);

// Registers the library's pictures; static libraries need this before first use.
void initResources();

} // namespace KsWidgetHelpers
