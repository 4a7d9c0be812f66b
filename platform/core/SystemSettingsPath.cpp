/*
 * Points QSettings' system scope, for native and INI formats alike, at the folder named by
 * $TAVO_SYSTEM_SETTINGS; unset or empty keeps the default.
 */
#include "SystemSettingsPath.h"

#include <QFile>
#include <QSettings>

void applySystemSettingsPath()
{
    const QByteArray folder = qgetenv("TAVO_SYSTEM_SETTINGS");
    if (folder.isEmpty())
        return;
    const QString path = QFile::decodeName(folder);
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, path);
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, path);
}
