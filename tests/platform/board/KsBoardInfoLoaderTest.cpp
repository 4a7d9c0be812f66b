/*
 * Checks that KsBoardInfoLoader answers the board question from the library in its application
 * folder. It also checks that the library is loaded only while the loader exists, judging that by
 * whether the file shows in the process's memory map.
 */
#include "KsBoardInfoLoader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

bool mapped(const QString &file)
{
    QFile maps("/proc/self/maps");
    // A shared library loaded into the process appears in /proc/self/maps with its full path, so a
    // match on the file's path means it is mapped.
    return maps.open(QIODevice::ReadOnly) && QString::fromLocal8Bit(maps.readAll()).contains(file);
}

TEST(KsBoardInfoLoader, AsksTheLibraryAndUnloadsItWithTheLoader)
{
    const struct
    {
        const char *name;
        const char *library;
        bool board;
    } cases[] = {
        { "no library", "", false },
        { "board", FAKE_PINTLE_BOARD_PATH, true },
        { "not a board", FAKE_PINTLE_NOBOARD_PATH, false },
        { "export missing", FAKE_PINTLE_NOEXPORT_PATH, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh temporary folder per case gives a file path that no earlier case could have left
        // mapped.
        QTemporaryDir app;
        const QString file = app.filePath("HidDev/libpintle.so");
        if (*c.library) {
            ASSERT_TRUE(QDir(app.path()).mkpath("HidDev"));
            ASSERT_TRUE(QFile::copy(c.library, file));
        }
        {
            KsBoardInfoLoader loader(app.path());
            EXPECT_EQ(loader.isInteractiveBoard(), c.board);
            // A second question must give the same answer.
            EXPECT_EQ(loader.isInteractiveBoard(), c.board);
            EXPECT_EQ(mapped(file), *c.library != '\0');
        }
        // Leaving the scope destroys the loader, which must unload the library.
        EXPECT_FALSE(mapped(file));
    }
}

TEST(KsBoardInfoLoader, ARelativeFolderLoadsNothing)
{
    QTemporaryDir app;
    ASSERT_TRUE(QDir(app.path()).mkpath("HidDev"));
    ASSERT_TRUE(QFile::copy(FAKE_PINTLE_BOARD_PATH, app.filePath("HidDev/libpintle.so")));
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(app.path()));
    // Starting at true means a false afterwards comes from the loader itself.
    bool board = true;
    {
        KsBoardInfoLoader loader(".");
        board = loader.isInteractiveBoard();
    }
    QDir::setCurrent(previous);
    EXPECT_FALSE(board);
}

} // namespace
