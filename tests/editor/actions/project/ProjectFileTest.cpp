/*
 * Tests KsProjectOpen and KsProjectSave directly on project files, most of them written here as
 * JSON by writeProject. The tests cover how sources shared by several clips, or listed only in the
 * sources, are opened; how progress and the done signal arrive; and what a cancel, a FIFO, broken
 * media and malformed files leave in the project. They also check what a save lists. LoadRecord
 * gathers the reader's signals, and wait spins the event loop until sgnlLoadDone has arrived.
 */
#include "ProjectFixture.h"

#include "IKsCompClip.h"
#include "IKsMediafeed.h"
#include "IKsNleProject.h"
#include "KsProjectOpen.h"
#include "KsProjectSave.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include <sys/stat.h>

namespace {

struct LoadRecord
{
    explicit LoadRecord(KsProjectOpen &reader)
    {
        // Reported on the open threads: queued to this thread through the reader as context.
        QObject::connect(&reader, &KsProjectOpen::sgnlProgressUpdate, &reader, [this](int p) { progress << p; });
        // Connected without a context, so the lambda runs on the emitting thread as the signal is
        // sent. openingAtDone therefore shows whether the opening flag had already been cleared
        // when done was announced.
        QObject::connect(&reader, &KsProjectOpen::sgnlLoadDone, [this](QList<IKsActionFactory::SourceLoadInfo> l) {
            infos = l;
            openingAtDone = IKsActionFactory::getInstance()->isOpeningProject();
            // Counted rather than set, so a second done signal would show up in the count.
            ++done;
        });
    }
    bool wait()
    {
        return QTest::qWaitFor([this] { return done > 0; }, 30000);
    }
    QList<int> progress;
    QList<IKsActionFactory::SourceLoadInfo> infos;
    // Starts true, so a run that never reports done cannot pass a check that it is false.
    bool openingAtDone = true;
    int done = 0;
};

QJsonObject clipNode(const QString &url, double start, double duration)
{
    return { { "type", "clip" }, { "version", "1.0" }, { "proj_start", start }, { "file_start", 0.0 },
        { "duration", duration }, { "src_type", "fileurl" }, { "fileurl", url } };
}

// A project file of the given clips and source entries, written by the test.
QString writeProject(
    const QString &name, const QJsonArray &clips, const QStringList &files, const QJsonObject &extra = {})
{
    // Extra keys are inserted into the project object and replace any key of the same name.
    QJsonObject project { { "type", "nleproj" }, { "version", "1.0" },
        { "tracks", QJsonArray { QJsonObject { { "type", "track" }, { "version", "1.0" }, { "clips", clips } } } },
        { "effs", QJsonArray() } };
    for (auto it = extra.begin(); it != extra.end(); ++it)
        project.insert(it.key(), it.value());
    QJsonArray entries;
    for (const QString &file : files)
        entries.append(QJsonObject { { "path", file } });
    // The root holds project, source.files and version 1, the layout a save writes.
    const QJsonObject root { { "project", project }, { "source", QJsonObject { { "files", entries } } },
        { "version", 1 } };
    const QString path = ProjectTest::docs(name);
    QFile out(path);
    // EXPECT rather than ASSERT, since fatal gtest assertions can only be used in functions that
    // return void.
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    // The default indented output puts a space after each colon, which the text replacements in
    // RefusedFilesLeaveTheProjectUntouched rely on.
    out.write(QJsonDocument(root).toJson());
    return path;
}

class editor_project_File : public ProjectTest
{
};

} // namespace

TEST_F(editor_project_File, SharedAndSourceOnlyPathsOpenOnceWithEvenProgress)
{
    const QString a = media("a.mp4"), b = media("b.mp4"), missing = media("gone.mp4");
    // a twice on the timeline and listed; b listed only; a deleted file on the timeline.
    const QString file = writeProject("shared.kswk",
        { clipNode(a, 0, 500000), clipNode(a, 500000, 500000), clipNode(missing, 1000000, 500000) }, { a, b });
    KsProjectOpen reader;
    LoadRecord record(reader);
    reader.read(file);
    EXPECT_TRUE(f()->isOpeningProject());
    ASSERT_TRUE(record.wait());
    EXPECT_EQ(reader.loadResult(), KsProjectOpen::LoadResult::Loaded);
    EXPECT_FALSE(record.openingAtDone);
    // Three distinct paths (a, b and gone) give one step each: 33, 66 and 100, although a appears
    // twice on the timeline.
    EXPECT_EQ(record.progress, QList<int>({ 33, 66, 100 }));
    ASSERT_EQ(record.infos.size(), 3);
    // Ascending path order: a, b, gone.
    EXPECT_EQ(record.infos.at(0).path, a);
    // a and b are both opened and each has a source.
    EXPECT_TRUE(record.infos.at(0).opened && record.infos.at(0).source);
    EXPECT_TRUE(record.infos.at(1).opened && record.infos.at(1).source);
    // gone.mp4 is reported as not found and has no source.
    EXPECT_FALSE(record.infos.at(2).found);
    EXPECT_FALSE(record.infos.at(2).source);

    const KsClipList clips = ProjectTest::clips();
    ASSERT_EQ(clips.size(), 3);
    EXPECT_EQ(clips.at(0)->getSource(), record.infos.at(0).source);
    EXPECT_EQ(clips.at(1)->getSource(), record.infos.at(0).source) << "one media, opened once";
    EXPECT_FALSE(clips.at(2)->getSource());
    for (const auto &clip : clips)
        EXPECT_NE(clip->getSource(), record.infos.at(1).source) << "b is a source only";
    const auto sources = f()->getSourceInfos();
    // Only opened media count as source infos, so gone.mp4 is left out.
    ASSERT_EQ(sources.size(), 2);
    EXPECT_EQ(sources.at(0).path, a);
    EXPECT_EQ(sources.at(1).path, b);
    // With one clip unbound, export is not available.
    EXPECT_FALSE(f()->canExportVideo());
}

TEST_F(editor_project_File, CancelDuringTheSecondOpenLeavesUnboundClips)
{
    const QString file = writeProject("three.kswk",
        { clipNode(media("a.mp4"), 0, 500000), clipNode(media("b.mp4"), 500000, 500000),
            clipNode(media("c.mp4"), 1000000, 500000) },
        {});
    KsProjectOpen reader;
    LoadRecord record(reader);
    int stops = 0;
    // Delivered after the reader's own slot, which has just started the second open.
    QObject::connect(
        &reader, &KsProjectOpen::sgnlThreadStoped, &reader,
        [&](bool) {
            // Only the first stop cancels the load; any later stops are counted and ignored.
            if (++stops == 1)
                reader.cancel();
        },
        Qt::QueuedConnection);
    reader.read(file);
    ASSERT_TRUE(record.wait());
    EXPECT_EQ(reader.loadResult(), KsProjectOpen::LoadResult::Cancelled);
    // A cancelled load delivers an empty source list.
    EXPECT_TRUE(record.infos.isEmpty());
    EXPECT_FALSE(record.openingAtDone);
    // Runs the event loop 50 ms longer, so a second done signal would be counted if one came.
    QTest::qWait(50);
    EXPECT_EQ(record.done, 1) << "exactly one end";
    EXPECT_EQ(ProjectTest::clips().size(), 3);
    for (const auto &clip : ProjectTest::clips())
        EXPECT_FALSE(clip->getSource());
    EXPECT_TRUE(f()->getSourceInfos().isEmpty());
}

TEST_F(editor_project_File, FifoAndBrokenMediaStayUnboundAndAreNotSaved)
{
    const QString fifo = docs("pipe.mp4");
    // Opening a FIFO for reading blocks until a writer appears, so this file tests that the open
    // does not wait on it.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString broken = docs("broken.mp4");
    {
        QFile out(broken);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // 4096 bytes of 'x' form a regular file that is not valid media.
        out.write(QByteArray(4096, 'x'));
    }
    const QString a = media("a.mp4");
    const QString file = writeProject("odd.kswk",
        { clipNode(a, 0, 500000), clipNode(fifo, 500000, 500000), clipNode(broken, 1000000, 500000) },
        { a, fifo, broken });
    KsProjectOpen reader;
    LoadRecord record(reader);
    reader.read(file);
    ASSERT_TRUE(record.wait()) << "a FIFO must not hold the open";
    ASSERT_EQ(reader.loadResult(), KsProjectOpen::LoadResult::Loaded);
    ASSERT_EQ(record.infos.size(), 3);
    for (const auto &info : record.infos) {
        if (info.path == a)
            continue;
        EXPECT_FALSE(info.opened) << info.path.toStdString();
        EXPECT_FALSE(info.source) << info.path.toStdString();
    }
    const KsClipList clips = ProjectTest::clips();
    ASSERT_EQ(clips.size(), 3);
    EXPECT_TRUE(clips.at(0)->getSource());
    EXPECT_FALSE(clips.at(1)->getSource());
    EXPECT_FALSE(clips.at(2)->getSource());
    EXPECT_FALSE(f()->canExportVideo());

    const QString saved = docs("odd-saved.kswk");
    bool written = false;
    // The file is written even though false is returned, and written tells the two outcomes apart.
    EXPECT_FALSE(KsProjectSave().saveToFile(saved, &written));
    EXPECT_TRUE(written);
    EXPECT_EQ(sourceFilesOf(saved), QStringList({ a })) << "only opened media are listed, no empty path";
}

TEST_F(editor_project_File, RefusedFilesLeaveTheProjectUntouched)
{
    ASSERT_TRUE(importAll({ media("a.mp4") }));
    trigger(f()->getActionVideoAdd(sourceOf(media("a.mp4")), 0));
    const QByteArray before = projectNode();

    // The good file has a title with font size 24 and one clip whose media does not exist, so it
    // loads without any sources.
    const QString good = writeProject("good.kswk", { clipNode("/nowhere.mp4", 0, 1e6) }, {},
        QJsonObject { { "title", QJsonObject { { "type", "title" }, { "font_size", 24 } } } });
    const QByteArray goodBytes = readAll(good);
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    auto replaced = [&](const char *from, const char *to) {
        QByteArray bytes = goodBytes;
        bytes.replace(from, to);
        return bytes;
    };
    // Each case changes the good file in just one way, so that one change is what makes the read
    // fail.
    const Case cases[] = {
        { "truncated", goodBytes.left(goodBytes.size() / 2) },
        { "not json", "not a project" },
        { "no project", R"({"source": {"files": []}, "version": 1})" },
        { "time past 2^53", replaced("\"duration\": 1000000", "\"duration\": 1e300") },
        { "negative time", replaced("\"proj_start\": 0", "\"proj_start\": -5") },
        { "time as text", replaced("\"proj_start\": 0", "\"proj_start\": \"0\"") },
        { "font size 0", replaced("\"font_size\": 24", "\"font_size\": 0") },
        { "font size 5000", replaced("\"font_size\": 24", "\"font_size\": 5000") },
    };
    for (const Case &c : cases) {
        // Catches a replacement that matched nothing, which would leave the good bytes and make
        // the case test nothing.
        ASSERT_NE(c.bytes, goodBytes) << c.name;
        // Spaces become underscores in the file name, e.g. "bad-not_json.kswk".
        const QString path = docs(QString("bad-%1.kswk").arg(c.name).replace(' ', '_'));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.bytes);
        out.close();
        KsProjectOpen reader;
        LoadRecord record(reader);
        reader.read(path);
        ASSERT_TRUE(record.wait()) << c.name;
        EXPECT_EQ(reader.loadResult(), KsProjectOpen::LoadResult::Failed) << c.name;
        EXPECT_TRUE(record.infos.isEmpty()) << c.name;
        EXPECT_FALSE(record.openingAtDone) << c.name;
        // A refused file leaves the project's node exactly as it was before the read.
        EXPECT_EQ(projectNode(), before) << c.name;
    }
    // Neither a folder nor a missing file is read.
    for (const QString &path : { docs(""), docs("missing.kswk") }) {
        KsProjectOpen reader;
        LoadRecord record(reader);
        reader.read(path);
        ASSERT_TRUE(record.wait());
        EXPECT_EQ(reader.loadResult(), KsProjectOpen::LoadResult::Failed) << path.toStdString();
    }
    // The untouched file reads, and a project without media still ends loaded.
    KsProjectOpen reader;
    LoadRecord record(reader);
    reader.read(good);
    ASSERT_TRUE(record.wait());
    // A project without any openable media still ends as Loaded.
    EXPECT_EQ(reader.loadResult(), KsProjectOpen::LoadResult::Loaded);
    ASSERT_EQ(ProjectTest::clips().size(), 1);
    EXPECT_EQ(ProjectTest::clips().first()->getFileUrl(), "/nowhere.mp4");
}

TEST_F(editor_project_File, SaveListsOnlyOpenedSourcesAndTellsAnEmptyList)
{
    const QString path = docs("empty.kswk");
    bool written = false;
    // An empty project saves with a true result and lists no files.
    EXPECT_TRUE(KsProjectSave().saveToFile(path, &written));
    EXPECT_TRUE(written);
    const QJsonObject root = QJsonDocument::fromJson(readAll(path)).object();
    EXPECT_EQ(root.value("version").toInt(), 1);
    EXPECT_TRUE(root.value("source").toObject().value("files").toArray().isEmpty());
    const QJsonObject project = root.value("project").toObject();
    EXPECT_EQ(project.value("type").toString(), "nleproj");
    // The empty project is saved with 1280x720 video at a frame-rate fraction of 1/25 and 44100 Hz
    // stereo audio.
    EXPECT_EQ(project.value("video_fmt").toObject(),
        QJsonObject({ { "wid", 1280 }, { "het", 720 }, { "chroma", 0 }, { "fr_num", 1 }, { "fr_den", 25 } }));
    EXPECT_EQ(project.value("audio_fmt").toObject(),
        QJsonObject({ { "ch", 2 }, { "freq", 44100 }, { "bits", 16 }, { "samplefmt", 1 } }));

    ASSERT_TRUE(importAll({ media("b.mp4") }));
    // Once b is imported, false comes back, but b is listed among the source files.
    EXPECT_FALSE(KsProjectSave().saveToFile(path, &written));
    EXPECT_EQ(sourceFilesOf(path), QStringList({ media("b.mp4") }));

    // Below a regular file nothing can be written, and nothing is claimed.
    QFile plain(docs("plain.txt"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // A path below a regular file is never written, and written says so.
    KsProjectSave().saveToFile(docs("plain.txt/p.kswk"), &written);
    EXPECT_FALSE(written);
}
