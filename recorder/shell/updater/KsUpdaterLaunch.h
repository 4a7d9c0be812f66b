#pragma once

#include <QString>

// Starts the updater program (application folder + "/TavoSoftwareUpdate") with the one
// argument updaterCommandLine() builds, without waiting for it. True when it started.
bool startUpdater(bool autoUpdate);

// CurrentVersion of the machine-wide settings of organization/application; empty when absent.
QString readInstalledVersion(const QString &organization, const QString &application);

// The updater's argument: Base64 of the indented UTF-8 JSON document the updater decodes.
QString updaterCommandLine(bool autoUpdate);
