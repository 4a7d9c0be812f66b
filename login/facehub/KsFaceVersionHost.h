#pragma once

#include <QString>

// A host of "version.ini" (the shared lookup of the cloud requests), ending in "/"; empty when
// the entry is missing.
QString getVersionHost(const QString &key);
