#pragma once

#include <QString>

// "version.ini" beside the program, or in the application property "workDir" when that is set
// (no fallback from "workDir" to the program folder). Read at every call: nothing is cached.
QString versionIniPath();

// Base URL for a host key of group "versionInformation" ("cloudHost", "cloudRest",
// "cloudOylaHost", "cloudAiWebHost", "cloudAiApiHost", "orgloginhost", matched regardless of case),
// ending in "/"; empty for an unknown key or a missing file, group or value.
QString getHostFromVersionIni(const QString &keyName);

// A plain value of group "versionInformation" (e.g. "appKey", "appName"): the mixed-case key,
// then the all lower-case form when that is empty. No "/" rule.
QString readVersionIniValue(const QString &key);
