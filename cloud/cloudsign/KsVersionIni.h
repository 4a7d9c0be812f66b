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

// The updater's lookup: only "version.ini" in the program folder (never "workDir"), the key
// exactly as given (no lower-case retry); a non-empty host gets its "/".
enum class VersionIniLookup { Shared, ProgramFolderExact };
QString getHostFromVersionIni(const QString &keyName, VersionIniLookup lookup);
QString readVersionIniValue(const QString &key, VersionIniLookup lookup);
