// A recordings list that SQLite cannot read is kept aside and the list is rebuilt from what
// the recordings folder holds; a readable file without the table only gets the table.
#include "KsModuleFileManager.h"
#include "RecordingsFolderTest.h"
#include "ScopedEnv.h"
#include "TavoPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Adds to RecordingsFolderTest a maker of real clips, random bytes and the list's path under root.
class DamagedListTest : public RecordingsFolderTest
{
protected:
    // A two-second 25 fps H.264 clip, so the rebuilt list can read its 2000 ms length; an ffmpeg
    // failure or a 60 s wait fails the test but the path is still returned.
    QString writeClip(const QString &relative)
    {
        const QString path = root + "/" + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QProcess ffmpeg;
        ffmpeg.start("ffmpeg",
            { "-v", "error", "-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=2", "-c:v", "libx264",
                "-preset", "ultrafast", "-y", path });
        EXPECT_TRUE(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0);
        return path;
    }

    // Uniform bytes from the global generator, used as content SQLite cannot read.
    static QByteArray randomBytes(int size)
    {
        QByteArray bytes(size, '\0');
        for (char &c : bytes)
            c = char(QRandomGenerator::global()->bounded(256));
        return bytes;
    }

    const QString database = root + "/ZebData.db";
};

} // namespace

TEST_F(DamagedListTest, RandomBytesAreKeptAsideAndTheRecordingsListedAgain)
{
    // Kept to compare with the copy that init moves aside.
    const QByteArray garbage = randomBytes(8192);
    writeFile("ZebData.db", garbage);
    writeFile("ZebData.db-journal", randomBytes(512));
    // An earlier damaged list stays as it is.
    writeFile("ZebData.db.corrupt", "older");
    const QString clip = writeClip("20250101_101010123/20250101_101010123.mp4");
    const QString shot1 = writeFile("20250101_101010123/snap1.jpg", "jpeg");
    // An upper-case extension still counts as a snapshot.
    const QString shot2 = writeFile("20250101_101010123/snap2.JPEG", "jpeg");
    // A video without an index is expected left out of the list while its folder's snapshot is
    // listed.
    writeFile("20250102_090000000/20250102_090000000.mp4", "an unfinished file without an index");
    const QString shot3 = writeFile("20250102_090000000/snap.jpg", "jpeg");
    // Folders whose names are not recording stamps are expected to be skipped.
    writeFile("notes/other.mp4", "not a recording folder");
    writeFile("2025_1/x.jpg", "not a recording folder");

    KsModuleFileManager manager;
    manager.init();

    QFile aside(database + ".2.corrupt");
    ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
    EXPECT_EQ(aside.readAll(), garbage) << "kept as it was";
    QFile older(database + ".corrupt");
    ASSERT_TRUE(older.open(QIODevice::ReadOnly));
    EXPECT_EQ(older.readAll(), "older");
    EXPECT_FALSE(QFile::exists(database + "-journal")) << "the old journal must not reach the new list";

    const QList<KsFileData> list = manager.getFileDataList();
    QStringList paths;
    for (const KsFileData &entry : list)
        paths << entry.path;
    // Newest first: the later folder's snapshot, then the earlier folder's video and snapshots.
    EXPECT_EQ(paths, (QStringList { shot3, clip, shot2, shot1 }));
    for (const KsFileData &entry : list)
        EXPECT_EQ(entry.duration, entry.path == clip ? 2000 : 0) << entry.path.toStdString();

    // The fresh list works and stays: a later start finds nothing to repair.
    const QString later = writeFile("20250103_080000000/snap.jpg", "jpeg");
    // The new entry must go into the rebuilt list, and the next start's 5 entries with no
    // ".3.corrupt" show that list was readable.
    manager.fileSaved(later.toUtf8().constData(), 0);
    KsModuleFileManager nextStart;
    nextStart.init();
    EXPECT_EQ(nextStart.getFileDataList().size(), 5);
    EXPECT_FALSE(QFile::exists(database + ".3.corrupt"));
}

TEST_F(DamagedListTest, ReadableFileWithoutTheTableGetsItAndIsNotMovedAside)
{
    {
        // Its own connection name, closed inside this scope so the connection object is gone
        // before removeDatabase.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "damaged_list_test");
        db.setDatabaseName(database);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec("create table Other(x integer)"));
        ASSERT_TRUE(query.exec("insert into Other values(7)"));
        db.close();
    }
    QSqlDatabase::removeDatabase("damaged_list_test");
    writeFile("20250101_101010123/snap.jpg", "jpeg");

    KsModuleFileManager manager;
    manager.init();
    EXPECT_FALSE(QFile::exists(database + ".corrupt"));
    // A readable list is kept as it is, so the snapshot already on disk stays unlisted.
    EXPECT_TRUE(manager.getFileDataList().isEmpty()) << "nothing is rescanned for a readable list";
    const QString shot = writeFile("20250101_101010123/snap2.jpg", "jpeg");
    manager.fileSaved(shot.toUtf8().constData(), 0);
    // A saved file being listed shows init added the missing table.
    ASSERT_EQ(manager.getFileDataList().size(), 1);

    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "damaged_list_check");
    db.setDatabaseName(database);
    ASSERT_TRUE(db.open());
    QSqlQuery query(db);
    ASSERT_TRUE(query.exec("select x from Other"));
    ASSERT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toInt(), 7) << "the file's other content is untouched";
    // The query is finished before closing so the connection has no active statement.
    query.finish();
    db.close();
}
