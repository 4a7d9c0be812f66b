#include "ApplicationConfig.h"
#include "KsBoardInfoLoader.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

bool boardLibraryMapped(const QString &appDir)
{
    QFile maps("/proc/self/maps");
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    return QString::fromLocal8Bit(maps.readAll()).contains(appDir + "/HidDev/libpintle.so");
}

// Machine-wide and user settings in temporary folders, and an application folder holding a board
// library that answers "a board".
class UpdateTypeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(settings.isValid() && app.isValid());
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, settings.filePath("system"));
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settings.filePath("user"));
        ASSERT_TRUE(QDir(app.path()).mkpath("HidDev"));
        ASSERT_TRUE(QFile::copy(FAKE_PINTLE_BOARD_PATH, app.filePath("HidDev/libpintle.so")));
    }

    static void setStartShellPath(const QString &path)
    {
        QSettings deskova(QSettings::NativeFormat, QSettings::SystemScope, "Pendra", "Deskova");
        deskova.setValue("StartShellPath", path);
        deskova.sync();
    }

    QTemporaryDir settings;
    QTemporaryDir app;
};

TEST_F(UpdateTypeTest, EmptyStartShellPathNeverLoadsTheBoardLibrary)
{
    {
        // The probe below does see a loaded library.
        KsBoardInfoLoader loader(app.path());
        EXPECT_TRUE(boardLibraryMapped(app.path()));
    }
    setStartShellPath(QString());
    EXPECT_FALSE(ApplicationConfig::checkUpdateType(app.path()));
    EXPECT_FALSE(boardLibraryMapped(app.path()));

    // The same folder with the desktop program installed: the library is asked (and says board),
    // then unloaded with its loader.
    setStartShellPath("/opt/deskova/shell");
    EXPECT_TRUE(ApplicationConfig::checkUpdateType(app.path()));
    EXPECT_FALSE(boardLibraryMapped(app.path()));

    QSettings user(QSettings::NativeFormat, QSettings::UserScope, "Tavoworks", "Movrex");
    user.setValue("Appconfig/systemProtectionWhitelist", true);
    user.sync();
    EXPECT_FALSE(ApplicationConfig::checkUpdateType(app.path()));
}

} // namespace
