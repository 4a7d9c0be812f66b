/*
 * Tests for KsModuleFileManager, each run in a fresh temporary home. HOME and XDG_CONFIG_HOME
 * point into that home before the manager is built and initialised, so TavoPaths and the manager
 * resolve the recordings folder and its ZebData.db there. Each test writes real files under that
 * folder and reports them through fileSaved. It then checks the rows that getFileDataList returns,
 * what delFiles and renameFile do on disk, and the signals they emit, which are caught with
 * QSignalSpy.
 */
#include "KsModuleFileManager.h"
#include "ScopedEnv.h"
#include "TavoPaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <thread>

namespace {

class FileManagerTest : public ::testing::Test
{
protected:
    // The members are built in declaration order, so both environment overrides are in place
    // before the manager is constructed and before init runs in this body.
    FileManagerTest()
        : home()
        , homeEnv("HOME", home.path().toUtf8())
        , configEnv("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8())
    {
        manager.init();
        // The root is read after init, so it is the same folder the manager uses under the
        // temporary home.
        root = TavoPaths::recordingsDir();
    }

    // A recording folder with one file of the given name, as the recorder lays it out.
    QString makeFile(const QString &folder, const QString &name, const QByteArray &content = "data")
    {
        QDir().mkpath(root + "/" + folder);
        const QString path = root + "/" + folder + "/" + name;
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(content);
        return path;
    }

    // Finds a file's id by a linear search of the listed rows. It returns an empty QString when no
    // row has that path, and the quotes test relies on that to notice a missing row.
    QString idOf(const QString &path)
    {
        for (const KsFileData &entry : manager.getFileDataList())
            if (entry.path == path)
                return entry.id;
        return QString();
    }

    // Declared before homeEnv and configEnv, which read its path while they are built.
    QTemporaryDir home;
    ScopedEnv homeEnv;
    ScopedEnv configEnv;
    KsModuleFileManager manager;
    QString root;
};

} // namespace

TEST_F(FileManagerTest, InitMakesTheFolderAndTableInAFreshHome)
{
    EXPECT_EQ(manager.databasePath(), home.path() + "/Documents/Corvisa/TavoZeb/ZebData.db");
    EXPECT_TRUE(QFile::exists(manager.databasePath()));
    EXPECT_TRUE(manager.getFileDataList().isEmpty());
}

// Both files are reported with no time passing between them. The later one must still get a larger
// id and its own row, and it must be listed first.
TEST_F(FileManagerTest, FilesOfOneMillisecondBothKeepTheirRow)
{
    QSignalSpy added(&manager, &KsModuleFileManager::sgnlFileAdded);
    const QString a = makeFile("r1", "a.jpg"), b = makeFile("r1", "b.jpg");
    manager.fileSaved(a.toUtf8().constData(), 0);
    manager.fileSaved(b.toUtf8().constData(), 0);

    const QList<KsFileData> list = manager.getFileDataList();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].path, b) << "newest first";
    EXPECT_EQ(list[1].path, a);
    EXPECT_GT(list[0].id.toLongLong(), list[1].id.toLongLong());
    EXPECT_EQ(list[0].duration, 0);
    // The default content "data" is four bytes long.
    EXPECT_EQ(list[0].fileSize, 4);
    ASSERT_EQ(added.size(), 2);
    // The first argument of sgnlFileAdded is the row's id, here the newest row's.
    EXPECT_EQ(added[1][0].toString(), list[0].id);
}

// Files are reported from the threads that finish them; a thread started after another one
// ended may get its id. Each report is still listed, and an ended thread's connection is gone.
TEST_F(FileManagerTest, FilesReportedFromOneThreadAfterAnotherAreAllListed)
{
    const QStringList connectionsBefore = QSqlDatabase::connectionNames();
    QSignalSpy added(&manager, &KsModuleFileManager::sgnlFileAdded);
    QSignalSpy notListed(&manager, &KsModuleFileManager::sgnlFileNotListed);
    QStringList paths;
    for (int i = 0; i < 4; ++i) {
        paths << makeFile("r" + QString::number(i), "a.jpg");
        // The lambda captures paths by reference. This works because each thread is joined before
        // the next append, so paths.last() cannot change while the thread runs.
        std::thread finisher([&] { manager.fileSaved(paths.last().toUtf8().constData(), 0); });
        finisher.join();
    }
    EXPECT_EQ(added.size(), 4);
    EXPECT_EQ(notListed.size(), 0);
    EXPECT_EQ(manager.getFileDataList().size(), 4);
    // The list read above made this thread's connection, if it had none.
    QStringList connectionsAfter = QSqlDatabase::connectionNames();
    for (const QString &name : connectionsBefore)
        connectionsAfter.removeOne(name);
    // The only new connection allowed is the one this thread opened when it read the list. No
    // connection may be left behind by the finished threads.
    EXPECT_LE(connectionsAfter.size(), 1) << connectionsAfter.join(',').toStdString();
}

// A second manager over the same database stands in for a later run. Its new id must still be
// larger than the id the first run stored.
TEST_F(FileManagerTest, IdsStayNewerThanThoseStoredByAnEarlierRun)
{
    const QString a = makeFile("r1", "a.jpg");
    manager.fileSaved(a.toUtf8().constData(), 0);
    const qint64 first = idOf(a).toLongLong();
    KsModuleFileManager later;
    later.init();
    const QString b = makeFile("r1", "b.jpg");
    later.fileSaved(b.toUtf8().constData(), 0);
    EXPECT_GT(idOf(b).toLongLong(), first);
}

TEST_F(FileManagerTest, RowsOfVanishedFilesArePrunedWhenListed)
{
    const QString a = makeFile("r1", "a.jpg"), b = makeFile("r2", "b.jpg");
    manager.fileSaved(a.toUtf8().constData(), 0);
    manager.fileSaved(b.toUtf8().constData(), 0);
    QFile::remove(a);
    ASSERT_EQ(manager.getFileDataList().size(), 1);
    // Copying the file back does not bring back the row that was pruned once the file was found
    // missing.
    QFile::copy(b, a); // back again: its row is gone for good
    EXPECT_EQ(manager.getFileDataList().size(), 1);
}

TEST_F(FileManagerTest, DeleteRemovesTheEmptiedFolderButNeverTheRoot)
{
    const QString video = makeFile("20200101_101010123", "20200101_101010123.mp4");
    const QString photo = makeFile("20200101_101010123", "20200101_101011000.jpg");
    const QString lone = makeFile("", "lone.jpg");
    for (const QString &p : { video, photo, lone })
        manager.fileSaved(p.toUtf8().constData(), 0);
    QSignalSpy deleted(&manager, &KsModuleFileManager::sgnlFileDelete);

    QMap<QString, QString> one { { idOf(video), video } };
    EXPECT_TRUE(manager.delFiles(&one));
    // Deleting the video leaves its folder in place, because the photo is still in it.
    EXPECT_TRUE(QDir(root + "/20200101_101010123").exists()) << "the snapshot still lives there";

    QMap<QString, QString> two { { idOf(photo), photo }, { idOf(lone), lone } };
    EXPECT_TRUE(manager.delFiles(&two));
    EXPECT_FALSE(QDir(root + "/20200101_101010123").exists());
    // The lone file sat directly in the root, and deleting it must not remove the root.
    EXPECT_TRUE(QDir(root).exists());
    EXPECT_EQ(deleted.size(), 3);

    QMap<QString, QString> none;
    // An empty map counts as a failure. A path that no longer exists counts as a success, but no
    // sgnlFileDelete is emitted for it.
    EXPECT_FALSE(manager.delFiles(&none));
    QMap<QString, QString> missing { { "1", root + "/nothing.mp4" } };
    EXPECT_TRUE(manager.delFiles(&missing));
    EXPECT_EQ(deleted.size(), 3);
}

TEST_F(FileManagerTest, RenameChangesOnlyTheFileName)
{
    const QString video = makeFile("20200101_101010123", "20200101_101010123.mp4");
    manager.fileSaved(video.toUtf8().constData(), 0);
    const QString id = idOf(video);
    QSignalSpy renamed(&manager, &KsModuleFileManager::sgnlFileRename);

    const QString expected = root + "/20200101_101010123/lesson.mp4";
    EXPECT_EQ(manager.renameFile(id, "lesson.mp4"), expected);
    EXPECT_TRUE(QFile::exists(expected));
    ASSERT_EQ(renamed.size(), 1);
    // The second argument of sgnlFileRename is the new path followed by "$0".
    EXPECT_EQ(renamed[0][1].toString(), expected + "$0");
    EXPECT_EQ(manager.getFileDataList().first().path, expected);
    EXPECT_EQ(manager.renameFile("no-such-id", "x.mp4"), QString());
}

TEST_F(FileManagerTest, RenameRefusesNamesThatAreNotBareNamesOfTheSameKind)
{
    const QString video = makeFile("rec", "rec.mp4");
    makeFile("rec", "taken.mp4");
    manager.fileSaved(video.toUtf8().constData(), 0);
    const QString id = idOf(video);
    QSignalSpy renamed(&manager, &KsModuleFileManager::sgnlFileRename);

    // Each refused name returns the unchanged old path and leaves the file where it was. The list
    // covers empty and dot names, paths with separators, a control character, a missing or
    // different extension, and the name of an existing file.
    const QStringList refused { "", ".", "..", "../up.mp4", "sub/x.mp4", "a\\b.mp4", "bell\a.mp4", "lesson",
        "lesson.jpg", "lesson.mp4.txt", "taken.mp4" };
    for (const QString &name : refused) {
        EXPECT_EQ(manager.renameFile(id, name), video) << name.toStdString();
        EXPECT_TRUE(QFile::exists(video)) << name.toStdString();
    }
    EXPECT_EQ(renamed.size(), 0);
    // Unlike a refused name, renaming a file to its own name returns an empty string.
    EXPECT_EQ(manager.renameFile(id, "rec.mp4"), QString()) << "the same name changes nothing";
}

TEST_F(FileManagerTest, QuotesInPathsAndNamesAreStoredAsGiven)
{
    const QString path = makeFile("it's", "teacher's 'lesson'.mp4");
    manager.fileSaved(path.toUtf8().constData(), 0);
    const QString id = idOf(path);
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(manager.renameFile(id, "o'clock.mp4"), root + "/it's/o'clock.mp4");
    QMap<QString, QString> files { { id, root + "/it's/o'clock.mp4" } };
    manager.delFiles(&files);
    EXPECT_TRUE(manager.getFileDataList().isEmpty());
}

// ffmpeg must be on PATH to make a two-second clip. The duration read from that file (2000 ms)
// wins over the 1.5 s the caller reports. A file that cannot be read keeps the reported 3.7 s,
// truncated to 3.
TEST_F(FileManagerTest, VideoDurationComesFromTheFileWhenReadable)
{
    QDir().mkpath(root + "/clip");
    const QString video = root + "/clip/clip.mp4";
    QProcess ffmpeg;
    ffmpeg.start("ffmpeg",
        { "-v", "error", "-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=2", "-c:v", "libx264", "-preset",
            "ultrafast", "-y", video });
    ASSERT_TRUE(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0);
    const QString notMedia = makeFile("other", "other.mp4", "not a movie");

    QSignalSpy added(&manager, &KsModuleFileManager::sgnlFileAdded);
    manager.fileSaved(video.toUtf8().constData(), 1.5);
    manager.fileSaved(notMedia.toUtf8().constData(), 3.7);

    ASSERT_EQ(added.size(), 2);
    EXPECT_EQ(added[0][2].toInt(), 2000);
    EXPECT_EQ(added[1][2].toInt(), 3) << "the reporter's seconds, truncated";
    QString id, path;
    manager.getLastSavedFile(&id, &path);
    EXPECT_EQ(path, video) << "only a file whose duration was read counts";
    EXPECT_EQ(id, added[0][0].toString());
}
