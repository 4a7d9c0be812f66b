/*
 * Checks BoardInfoLibrary against fake board libraries copied into a temporary application folder.
 * libraryPath names the library inside that folder. queryBoardInfo is true only for the build that
 * loads, exports the query function and answers that it is a board.
 */
#include "BoardInfoLibrary.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// An application folder holding the given library as HidDev/libpintle.so (none when empty).
struct AppFolder
{
    explicit AppFolder(const char *library)
    {
        EXPECT_TRUE(dir.isValid());
        // An empty string leaves the folder without HidDev, for the no-library case.
        if (*library) {
            EXPECT_TRUE(QDir(dir.path()).mkpath("HidDev"));
            EXPECT_TRUE(QFile::copy(library, dir.filePath("HidDev/libpintle.so")));
        }
    }
    QTemporaryDir dir;
};

TEST(BoardInfoLibrary, AnswersBoardOnlyWhenTheLibraryLoadsAndSaysSo)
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
        AppFolder app(c.library);
        const QString path = BoardInfoLibrary::libraryPath(app.dir.path());
        // The expected path leaves out the lib prefix and the .so suffix that the copied file has.
        EXPECT_EQ(path, app.dir.path() + "/HidDev/pintle");
        EXPECT_EQ(BoardInfoLibrary::queryBoardInfo(path), c.board);
        // Loaded once, it keeps answering the same.
        EXPECT_EQ(BoardInfoLibrary::queryBoardInfo(path), c.board);
    }
}

TEST(BoardInfoLibrary, NeverLoadsThroughARelativePath)
{
    AppFolder app(FAKE_PINTLE_BOARD_PATH);
    const QString previous = QDir::currentPath();
    // With the current folder set to the application folder, HidDev/pintle would resolve to a real
    // board library, so false shows the relative path is refused.
    ASSERT_TRUE(QDir::setCurrent(app.dir.path()));
    const bool board = BoardInfoLibrary::queryBoardInfo("HidDev/pintle");
    // The current folder is restored before the check, so a failure does not leave it changed for
    // later tests.
    QDir::setCurrent(previous);
    EXPECT_FALSE(board);
}

} // namespace
