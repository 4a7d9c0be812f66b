#pragma once

#include <QString>

class QObject;

// The network centre's plug-ins ("lib<name>.so") from the folder in the application property
// "workDir", or the program folder when that is empty.
namespace KsNetcorePlugins {

QString folder();

// The plug-in's root object when the file exists, declares iid and loads; else null (logged).
// The library stays loaded for the life of the process.
QObject *load(const QString &name, const QString &iid);

} // namespace KsNetcorePlugins
