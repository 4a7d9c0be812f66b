/*
 * Checks where TavoPaths puts program data, settings, recordings and temporary files. It points
 * HOME, the XDG variables, TAVO_PROGRAMDATA and TMPDIR at fixed or temporary folders through
 * ScopedEnv, one scope at a time.
 */
#include "ScopedEnv.h"
#include "TavoPaths.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(TavoPaths, ProgramDataRootFollowsEnvironmentInOrder)
{
    QTemporaryDir home;
    ScopedEnv homeEnv("HOME", home.path().toUtf8());
    {
        ScopedEnv unsetOwn("TAVO_PROGRAMDATA", "");
        ScopedEnv unsetXdg("XDG_DATA_HOME", "");
        // With both variables empty, the root falls back to HOME's .local/share, so an empty value
        // counts as unset.
        EXPECT_EQ(TavoPaths::programDataRoot(), home.path() + "/.local/share");
    }
    {
        ScopedEnv unsetOwn("TAVO_PROGRAMDATA", "");
        ScopedEnv xdg("XDG_DATA_HOME", "/srv/xdg/");
        // The trailing slash of XDG_DATA_HOME is dropped from the result.
        EXPECT_EQ(TavoPaths::programDataRoot(), "/srv/xdg");
    }
    ScopedEnv xdg("XDG_DATA_HOME", "/srv/xdg");
    ScopedEnv own("TAVO_PROGRAMDATA", "/srv/pd");
    // TAVO_PROGRAMDATA wins over XDG_DATA_HOME when both are set, and the data folder and the
    // settings file are built under it.
    EXPECT_EQ(TavoPaths::programDataRoot(), "/srv/pd");
    EXPECT_EQ(TavoPaths::recorderDataDir(), "/srv/pd/Pendra/TavoZeb");
    EXPECT_EQ(TavoPaths::settingsFile(), "/srv/pd/Pendra/TavoZeb/cfg/settings.ini");
}

TEST(TavoPaths, RecordingsLieUnderDocuments)
{
    QTemporaryDir home;
    ScopedEnv homeEnv("HOME", home.path().toUtf8());
    ScopedEnv config("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    EXPECT_EQ(TavoPaths::documentsDir(), home.path() + "/Documents");
    EXPECT_EQ(TavoPaths::recordingsDir(), home.path() + "/Documents/Corvisa/TavoZeb");
    // The recordings path must use forward slashes only.
    EXPECT_FALSE(TavoPaths::recordingsDir().contains('\\'));
}

TEST(TavoPaths, TempAndProgramFolders)
{
    QTemporaryDir tmp;
    ScopedEnv tmpEnv("TMPDIR", tmp.path().toUtf8());
    EXPECT_EQ(TavoPaths::tempDir(), tmp.path());
    EXPECT_EQ(TavoPaths::programDir(), QCoreApplication::applicationDirPath());
}
