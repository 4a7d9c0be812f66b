#pragma once

#include <QPair>
#include <QPoint>
#include <QString>
#include <QVector>

#include <memory>

class QMenu;
class QWidget;

// The menu of the camera and microphone list buttons, built anew at every click.
namespace KsDeviceMenu {

// entries: (name, id) in list order; the entry whose id is currentId is checked.
std::unique_ptr<QMenu> build(const QVector<QPair<QString, QString>> &entries, const QString &currentId, double scale);

// Height of a menu of n entries.
int menuHeight(int entries, double scale);

// Where a menu of the given width opens below a button (screen coordinates).
QPoint position(const QWidget *button, int menuWidth);

} // namespace KsDeviceMenu
