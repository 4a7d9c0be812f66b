// Recordings an earlier run left unfinished are repaired and listed at the next start, told
// once; what cannot be repaired is kept aside under its own name, never deleted. A file the list
// could not take stays marked until a start lists it.
#include "KsModuleFileManager.h"
#include "KsMp4Layout.h"
#include "KsRecordingMarker.h"
#include "RecordingsFolderTest.h"
#include "ScopedTmpfs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class InterruptedRecordingsTest : public RecordingsFolderTest
{
protected:
    // Picture and sound of the given seconds, made at root/relative with the given options.
    QString encodeClip(const QString &relative, int seconds, const QStringList &options)
    {
        const QString path = root + "/" + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        const QString duration = QString::number(seconds);
        QProcess ffmpeg;
        ffmpeg.start("ffmpeg",
            QStringList { "-v", "error", "-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=" + duration,
                "-f", "lavfi", "-i", "sine=frequency=440:duration=" + duration, "-c:v", "libx264", "-preset",
                "ultrafast", "-c:a", "aac" }
                + options + QStringList { "-y", path });
        EXPECT_TRUE(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0);
        return path;
    }

    // 4 s of picture and sound as fragments of 1 s, cut in the middle of the last one, with
    // its in-progress marker: what a killed recording leaves.
    QString writeInterrupted(const QString &relative)
    {
        const QString path
            = encodeClip(relative, 4, { "-g", "25", "-movflags", "frag_keyframe+empty_moov+default_base_moof" });
        QFile file(path);
        EXPECT_TRUE(file.resize(file.size() - 3000));
        writeFile(relative + ".recording", "recording\n");
        return path;
    }

    // What a stop leaves before the file is listed: a plain MP4 of 3 s, its marker's room freed.
    QString writeFinished(const QString &relative)
    {
        const QString path = encodeClip(relative, 3, { "-shortest" });
        writeFile(relative + ".recording", "recording\n");
        return path;
    }

    static qint64 listedDuration(const QList<KsFileData> &list, const QString &path)
    {
        for (const KsFileData &entry : list)
            if (entry.path == path)
                return entry.duration;
        return -1;
    }
};

} // namespace

TEST_F(InterruptedRecordingsTest, RepairedFilesAreListedAndWhatCannotBeRepairedIsKeptAside)
{
    const QString killed = writeInterrupted("20250101_101010123/20250101_101010123.mp4");
    const QByteArray nothingWhole = QByteArrayLiteral("\0\0\0\x18"
                                                      "ftypisom\0\0\x02\0isomiso2 a cut-off start");
    ASSERT_GT(nothingWhole.size(), 30);
    const QString empty = writeFile("20250102_090000000/20250102_090000000.mp4", nothingWhole);
    writeFile("20250102_090000000/20250102_090000000.mp4.recording", "recording\n");
    const QString gone = root + "/20250103_090000000/20250103_090000000.mp4";
    writeFile("20250103_090000000/20250103_090000000.mp4.recording", "recording\n");

    KsModuleFileManager manager;
    manager.init();
    const IKsModuleFileManager::Interrupted found = manager.takeInterruptedRecordings();
    EXPECT_EQ(found.recovered, QStringList { killed });
    EXPECT_TRUE(found.listed.isEmpty()) << "repaired, not only unlisted";
    const QString aside = root + "/20250102_090000000/unrepaired/20250102_090000000.mp4";
    EXPECT_EQ(found.keptAside, QStringList { aside });

    // Listed with the length of its whole fragments: 3 of the 4 seconds.
    const QList<KsFileData> list = manager.getFileDataList();
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list.first().path, killed);
    EXPECT_GE(list.first().duration, 2900);
    EXPECT_LT(list.first().duration, 4000);
    EXPECT_FALSE(QFile::exists(killed + ".recording"));

    // Kept as it was, under its own name, out of the list's way.
    QFile keptFile(aside);
    ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(keptFile.readAll(), nothingWhole);
    EXPECT_FALSE(QFile::exists(empty));
    EXPECT_FALSE(QFile::exists(empty + ".recording"));
    EXPECT_FALSE(QFile::exists(gone + ".recording")) << "a marker of no file is only cleared";

    EXPECT_TRUE(manager.takeInterruptedRecordings().recovered.isEmpty()) << "told once";
    KsModuleFileManager nextStart;
    nextStart.init();
    const IKsModuleFileManager::Interrupted again = nextStart.takeInterruptedRecordings();
    EXPECT_TRUE(again.recovered.isEmpty());
    EXPECT_TRUE(again.keptAside.isEmpty());
    EXPECT_EQ(nextStart.getFileDataList().size(), 1);
}

TEST_F(InterruptedRecordingsTest, FileFinishedBeforeItsMarkerWentIsListedOnce)
{
    // The crash came after the file was made plain, before or after it was listed.
    const QString path = writeInterrupted("20250101_101010123/20250101_101010123.mp4");
    {
        KsModuleFileManager first;
        first.init();
        ASSERT_EQ(first.takeInterruptedRecordings().recovered, QStringList { path });
    }
    writeFile("20250101_101010123/20250101_101010123.mp4.recording", "recording\n");
    KsModuleFileManager second;
    second.init();
    EXPECT_TRUE(second.takeInterruptedRecordings().recovered.isEmpty()) << "already in the list";
    EXPECT_EQ(second.getFileDataList().size(), 1);
    EXPECT_FALSE(QFile::exists(path + ".recording"));
}

TEST_F(InterruptedRecordingsTest, RecordingKilledOnAFullDiskIsFinishedAndListedAtTheNextStart)
{
    if (!ScopedTmpfs::canMount())
        GTEST_SKIP() << "a disk that really fills up needs root to mount";
    ScopedTmpfs disk(root, "size=8m");
    ASSERT_TRUE(disk.mounted());
    {
        KsModuleFileManager earlier;
        earlier.init();
    }
    const QString killed = writeInterrupted("20250101_101010123/20250101_101010123.mp4");
    // Killed right after a whole fragment: no cut-off tail whose room the index could take.
    KsFileModule::KsMp4Layout layout;
    ASSERT_TRUE(layout.read(killed.toStdString()));
    ASSERT_TRUE(QFile::resize(killed, layout.completeEnd()));
    // The marker as the recorder makes it, then the disk fills up before the program ends.
    ASSERT_TRUE(KsFileModule::KsRecordingMarker::create(killed.toStdString()));
    ASSERT_TRUE(disk.fill());

    KsModuleFileManager manager;
    manager.init();
    EXPECT_EQ(manager.takeInterruptedRecordings().recovered, QStringList { killed });
    const QList<KsFileData> list = manager.getFileDataList();
    ASSERT_EQ(list.size(), 1) << "listed in spite of the full disk";
    EXPECT_EQ(list.first().path, killed);
    EXPECT_GE(list.first().duration, 2900);
    EXPECT_FALSE(QFile::exists(killed + ".recording"));
}

TEST_F(InterruptedRecordingsTest, SavedFileTheListRefusesIsToldStaysMarkedAndIsListedAtTheNextStart)
{
    const struct
    {
        const char *name;
        bool recording;
        // Told at the next start as a recording added to the list (it was whole: nothing was
        // repaired).
        bool told;
    } cases[] = { { "a stopped recording", true, true }, { "a snapshot", false, false } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Running already when the file is saved.
        KsModuleFileManager manager;
        manager.init();
        const QString folder = c.recording ? "20250101_101010123" : "20250102_101010123";
        const QString path = c.recording ? writeFinished(folder + "/" + folder + ".mp4")
                                         : writeFile(folder + "/20250102_101011000.jpg", "a picture");
        refuseRows(true);
        QSignalSpy added(&manager, &KsModuleFileManager::sgnlFileAdded);
        QSignalSpy notListed(&manager, &KsModuleFileManager::sgnlFileNotListed);
        manager.fileSaved(path.toUtf8().constData(), c.recording ? 3.0 : 0.0);
        EXPECT_EQ(added.size(), 0) << "no row, no file added";
        ASSERT_EQ(notListed.size(), 1) << "the user is told";
        EXPECT_EQ(notListed[0][0].toString(), path);
        EXPECT_TRUE(QFile::exists(path + ".recording")) << "marked for the next start";
        EXPECT_EQ(listedDuration(manager.getFileDataList(), path), -1);
        if (c.recording) {
            QString lastPath;
            manager.getLastSavedFile(nullptr, &lastPath);
            EXPECT_EQ(lastPath, path) << "the player still opens on it";
        }

        refuseRows(false);
        KsModuleFileManager next;
        next.init();
        const IKsModuleFileManager::Interrupted found = next.takeInterruptedRecordings();
        EXPECT_EQ(found.listed, c.told ? QStringList { path } : QStringList());
        EXPECT_TRUE(found.recovered.isEmpty()) << "its writing ended normally: nothing was interrupted";
        EXPECT_TRUE(found.notListed.isEmpty());
        const qint64 duration = listedDuration(next.getFileDataList(), path);
        if (c.recording) {
            EXPECT_GE(duration, 2900) << "listed with its length";
            EXPECT_LE(duration, 3100);
        } else {
            EXPECT_EQ(duration, 0) << "listed as a snapshot";
        }
        EXPECT_FALSE(QFile::exists(path + ".recording"));
    }
}

TEST_F(InterruptedRecordingsTest, SavedRecordingLosesItsMarkerOnceListed)
{
    KsModuleFileManager manager;
    manager.init();
    const QString path = writeFinished("20250101_101010123/20250101_101010123.mp4");
    QSignalSpy added(&manager, &KsModuleFileManager::sgnlFileAdded);
    manager.fileSaved(path.toUtf8().constData(), 3.0);
    EXPECT_EQ(added.size(), 1);
    EXPECT_FALSE(QFile::exists(path + ".recording"));
    KsModuleFileManager next;
    next.init();
    EXPECT_TRUE(next.takeInterruptedRecordings().recovered.isEmpty()) << "nothing came back: nothing was lost";
    EXPECT_EQ(next.getFileDataList().size(), 1);
}

TEST_F(InterruptedRecordingsTest, RepairedRecordingTheListRefusesIsToldAndListedAtALaterStart)
{
    {
        KsModuleFileManager earlier;
        earlier.init();
    }
    const QString killed = writeInterrupted("20250101_101010123/20250101_101010123.mp4");
    refuseRows(true);
    {
        KsModuleFileManager manager;
        manager.init();
        const IKsModuleFileManager::Interrupted found = manager.takeInterruptedRecordings();
        EXPECT_TRUE(found.recovered.isEmpty()) << "not listed: not told as listed";
        EXPECT_TRUE(found.keptAside.isEmpty());
        EXPECT_EQ(found.notListed, QStringList { killed });
        EXPECT_TRUE(QFile::exists(killed + ".recording")) << "marked until a start lists it";
        EXPECT_TRUE(manager.getFileDataList().isEmpty());
    }
    refuseRows(false);
    KsModuleFileManager next;
    next.init();
    const IKsModuleFileManager::Interrupted found = next.takeInterruptedRecordings();
    // Repaired at the start before, which told that it could not be listed: now it is.
    EXPECT_EQ(found.listed, QStringList { killed });
    EXPECT_TRUE(found.recovered.isEmpty());
    EXPECT_TRUE(found.notListed.isEmpty());
    const qint64 duration = listedDuration(next.getFileDataList(), killed);
    EXPECT_GE(duration, 2900) << "listed with the length of its whole fragments";
    EXPECT_LT(duration, 4000);
    EXPECT_FALSE(QFile::exists(killed + ".recording"));
}
