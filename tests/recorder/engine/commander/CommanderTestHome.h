/*
 * Gives one test its own temporary home: HOME, XDG_CONFIG_HOME and TAVO_PROGRAMDATA are set to
 * paths inside it, and the settings file lives there too.
 */
#pragma once

#include "KsTavoSettingsData.h"
#include "ScopedEnv.h"

#include <QTemporaryDir>

#include <memory>

// A private home, ProgramData root and settings file for one test.
class CommanderTestHome
{
public:
    CommanderTestHome()
        : homeEnv("HOME", home.path().toUtf8())
        , configEnv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8())
        , programDataEnv("TAVO_PROGRAMDATA", (home.path() + "/ProgramData").toUtf8())
        , settings(new KsTavoSettingsData(300, home.path() + "/settings.ini"))
    { }

    QString recordings() const { return settings->uPath; }

    // Declared first, so it is built before, and removed after, the variables and the settings
    // that use its path.
    QTemporaryDir home;
    ScopedEnv homeEnv;
    ScopedEnv configEnv;
    ScopedEnv programDataEnv;
    std::unique_ptr<KsTavoSettingsData> settings;
};
