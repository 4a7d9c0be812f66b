/*
 * Tests the import (source-add) action of the editor's action factory for local files, for files
 * that fail or are cancelled, and for cloud files that are downloaded first. SetUpTestSuite makes
 * the media fixtures once with ffmpeg. SetUp then moves a fake clock forward, which KsActionGuard
 * reads, and empties the factory's sources and project. Each test gets the factory's add action,
 * attaches an ImportLog before triggering it so that synchronous signals are caught, and then
 * checks the logged lines against the factory's path map and source list. trigger moves the clock
 * 300 ms after each activation.
 */
#include "FailOnConnectWarnings.h"
#include "FakeClound.h"
#include "FakeCloundInstance.h"
#include "IKsActionFactory.h"
#include "IKsMediafeed.h"
#include "KsActionGuard.h"
#include "KsActionSourceAdd.h"
#include "KsTipDialog.h"
#include "RunFfmpeg.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// The time KsActionGuard reads through setClock. SetUp adds 10000 and trigger adds 300, so each
// test and each trigger sees a later time than the one before.
int64_t g_importClockMs = 0;

// Answers the next modal tip with its left button and keeps its texts.
class TipAnswerer
{
public:
    // The timer keeps running as long as the answerer lives. It can answer any number of tips,
    // because a modal dialog's exec runs a nested event loop in which this 5 ms timer still fires.
    TipAnswerer()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *tip = qobject_cast<KsTipDialog *>(QApplication::activeModalWidget());
            // The tick does nothing when no modal widget is open or when the modal widget is not a
            // KsTipDialog.
            if (!tip)
                return;
            for (QLabel *label : tip->findChildren<QLabel *>()) {
                if (!label->text().isEmpty())
                    texts << label->text();
            }
            ++seen;
            // done(0) ends the dialog's exec with result 0, so the code that opened the tip
            // carries on while the trigger is still running.
            tip->done(0);
        });
        m_timer.start(5);
    }
    // Counts the tips closed so far. The texts of all of them are collected in texts, in the order
    // the tips were seen.
    int seen = 0;
    QStringList texts;

private:
    QTimer m_timer;
};

// What the import reports, one line per signal, while the log lives (the factory keeps its
// action for the whole process).
struct ImportLog
{
    // Every connection uses m_scope as its context object, so it ends when the log is destroyed.
    // The action itself is kept alive by the factory. A bool argument is written as 1 or 0, which
    // matches the expected lines in the tests.
    explicit ImportLog(KsActionSourceAdd *add)
    {
        QObject::connect(
            add, &KsActionSourceAdd::highlightExist, &m_scope, [this](QString id) { lines << "exist " + id; });
        QObject::connect(add, &KsActionSourceAdd::addSource, &m_scope, [this](QString id, QString path, bool local) {
            lines << QString("add %1 %2 %3").arg(id, path).arg(local);
        });
        QObject::connect(add, &KsActionSourceAdd::updateProgress, &m_scope, [this](QString id, bool local, int val) {
            lines << QString("progress %1 %2 %3").arg(id).arg(local).arg(val);
        });
        QObject::connect(add, &KsActionSourceAdd::loadDone, &m_scope,
            [this](QString id, bool local) { lines << QString("done %1 %2").arg(id).arg(local); });
        QObject::connect(
            add, &KsActionSourceAdd::sourceCreated, &m_scope, [this](QString id, std::shared_ptr<IKsMediafeed> s) {
                lines << "created " + id;
                sources << s;
            });
        QObject::connect(add, &KsActionSourceAdd::error, &m_scope,
            [this](QString id, int type) { lines << QString("error %1 %2").arg(id).arg(type); });
    }
    // startsWith returns a bool, which adds 1 or 0. For example, "done" counts both "done id 1"
    // and "done id 0".
    int count(const QString &prefix) const
    {
        int n = 0;
        for (const QString &line : lines)
            n += line.startsWith(prefix);
        return n;
    }
    QStringList lines;
    // Holds the created feeds so they stay alive as long as the log does.
    QList<std::shared_ptr<IKsMediafeed>> sources;

private:
    QObject m_scope; // last: the connections end before what they write
};

class editor_actions_Import : public ::testing::Test
{
public:
    // The static data directory lives for the whole process because "data_path" points at it. Of
    // the fixtures, b.mp4 is a byte copy of a.mp4 under another path, so it is imported as a
    // second source and not reported as already present. voice.m4a has audio only. An ASSERT
    // failing here only returns from this function.
    static void SetUpTestSuite()
    {
        static QTemporaryDir data;
        qApp->setProperty("data_path", data.path());
        s_dir = new QTemporaryDir;
        const QString dir = s_dir->path();
        ASSERT_TRUE(ffmpeg({ "-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=1", "-f", "lavfi", "-i",
            "sine=frequency=440:duration=1", "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a",
            "aac", dir + "/a.mp4" }));
        ASSERT_TRUE(QFile::copy(dir + "/a.mp4", dir + "/b.mp4"));
        ASSERT_TRUE(
            ffmpeg({ "-f", "lavfi", "-i", "sine=frequency=440:duration=1", "-c:a", "aac", dir + "/voice.m4a" }));
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    // Releasing the sources and then starting a new project empties the path map. The first test
    // shows that releasing alone still leaves the old paths refused.
    void SetUp() override
    {
        tavoFailOnConnectWarnings();
        KsActionGuard::setClock([] { return g_importClockMs; });
        g_importClockMs += 10000;
        f()->toReleaseAllSource();
        f()->newProject();
        fakeCloundInstance().reset();
    }
    // Clears the clock function given to the guard so it does not reach the test's counter after
    // the test ends.
    void TearDown() override { KsActionGuard::setClock({}); }

    static IKsActionFactory *f() { return IKsActionFactory::getInstance(); }
    // The factory hands back its one source-add action. A log attached to it in an earlier step
    // therefore also sees later imports.
    static KsActionSourceAdd *import(const QStringList &files)
    {
        return static_cast<KsActionSourceAdd *>(f()->getActionSourceAdd(files, false));
    }
    static void trigger(QAction *action)
    {
        // The clock moves after the activation, so the next trigger runs 300 ms later than this
        // one.
        action->activate(QAction::Trigger);
        g_importClockMs += 300;
    }
    static QString fixture(const char *name) { return s_dir->filePath(name); }
    // Returns an empty string for a path that is not in the map.
    static QString idOf(const QString &path) { return f()->getSourcePathMap().value(path); }

    static QTemporaryDir *s_dir;
};

QTemporaryDir *editor_actions_Import::s_dir = nullptr;

TEST_F(editor_actions_Import, LocalFilesLoadAndBecomeSourcesOfTheProject)
{
    const QString a = fixture("a.mp4"), b = fixture("b.mp4");
    KsActionSourceAdd *add = import({ a, b });
    ImportLog log(add);
    trigger(add);
    // The ids share their first nine characters, and the tenth is the file's index in the import
    // list: 0 for a and 1 for b.
    const QString idA = idOf(a), idB = idOf(b);
    ASSERT_EQ(idA.size(), 10);
    EXPECT_TRUE(idA.endsWith('0'));
    EXPECT_EQ(idB, idA.left(9) + "1");
    // Adding and the first progress report (local 1, value 1) happen during the trigger for each
    // file in list order. Opening finishes later, which is why creation is awaited for up to 30 s.
    EXPECT_EQ(log.lines.mid(0, 4),
        QStringList({ "add " + idA + " " + a + " 1", "progress " + idA + " 1 1", "add " + idB + " " + b + " 1",
            "progress " + idB + " 1 1" }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.count("created") == 2; }, 30000))
        << log.lines.join('\n').toStdString();
    EXPECT_EQ(log.count("done"), 2);
    EXPECT_EQ(log.count("error"), 0);
    const auto infos = f()->getSourceInfos();
    ASSERT_EQ(infos.size(), 2);
    // The order of getSourceInfos is not relied on, so the paths are sorted before comparing.
    QStringList paths { infos.at(0).path, infos.at(1).path };
    paths.sort();
    EXPECT_EQ(paths, QStringList({ a, b }));
    EXPECT_TRUE(f()->getProjectStatus().edited);

    // Importing again only points at the first import; "//" is spelled as "/".
    QString doubled = a;
    // The same file spelled with a doubled slash, placed after an empty entry, is matched to idA
    // and not imported again.
    doubled.replace(QStringLiteral("/a.mp4"), QStringLiteral("//a.mp4"));
    trigger(import({ "", doubled }));
    EXPECT_EQ(log.lines.last(), "exist " + idA);
    EXPECT_EQ(f()->getSourceInfos().size(), 2);

    // Released sources leave the path map, so the import still refuses them until a new project.
    f()->toReleaseAllSource();
    trigger(import({ a }));
    EXPECT_EQ(log.lines.last(), "exist " + idA);
    f()->newProject();
    trigger(import({ "", a }));
    const QString again = idOf(a);
    // The empty entry at index 0 takes suffix 0, so a, at index 1, is given suffix 1.
    EXPECT_TRUE(again.endsWith('1')) << "the skipped empty entry still counts: " << again.toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.count("created") == 3; }, 30000));
}

TEST_F(editor_actions_Import, InvalidAndCancelledImportsLeaveThePathMap)
{
    const QString voice = fixture("voice.m4a");
    // Both the audio-only file and the missing file are rejected before any source is added. Each
    // shows a tip and each ends with actionDone.
    KsActionSourceAdd *add = import({ voice, fixture("missing.mp4") });
    ImportLog log(add);
    int done = 0;
    QObject scope;
    QObject::connect(add, &KsActionSourceAdd::actionDone, &scope, [&] { ++done; });
    {
        // The answerer is scoped to this block so its timer stops before the cancel part of the
        // test.
        TipAnswerer tips;
        trigger(add);
        EXPECT_EQ(tips.seen, 2);
        EXPECT_TRUE(tips.texts.contains("ID_FILE_ERROR")) << tips.texts.join('|').toStdString();
    }
    EXPECT_EQ(done, 2);
    EXPECT_TRUE(f()->getSourcePathMap().isEmpty());
    EXPECT_TRUE(log.lines.isEmpty());

    // Cancelled while opening: the stop report fails the import, which leaves the map.
    const QString a = fixture("a.mp4");
    trigger(import({ a }));
    const QString id = idOf(a);
    ASSERT_FALSE(id.isEmpty());
    // Cancelling straight after the trigger happens while the file is still opening. The path
    // leaves the map at once, and the failure arrives later as an error signal.
    add->onCancel(id);
    EXPECT_FALSE(f()->getSourcePathMap().contains(a));
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.count("error") + log.count("created") > 0; }, 30000));
    // Waits a little longer so that any signal arriving after the first error would still show up
    // as the last line.
    QTest::qWait(50);
    EXPECT_EQ(log.lines.last(), QString("error %1 -3").arg(id));
    EXPECT_EQ(log.count("created"), 0);
    EXPECT_TRUE(f()->getSourceInfos().isEmpty());
    // A retry for an id the action does not know asks the cloud for no download.
    add->onRetry("no such import");
    EXPECT_EQ(fakeCloundInstance().count("reDownload"), 0);
}

TEST_F(editor_actions_Import, CloudFilesAreDownloadedThenOpenedAndForeignTransfersIgnored)
{
    // A path in this form is not opened locally. The trigger hands it to the cloud as a download
    // keyed by the new id, with an empty first field.
    KsActionSourceAdd *add = import({ "wpan/x/c.mp4" });
    ImportLog log(add);
    trigger(add);
    const QString id = idOf("wpan/x/c.mp4");
    ASSERT_FALSE(id.isEmpty());
    ASSERT_EQ(fakeCloundInstance().downloads().size(), 1);
    EXPECT_EQ(fakeCloundInstance().downloads().at(0), (FakeClound::TransferMap { { id, { "", "wpan/x/c.mp4" } } }));

    QTemporaryDir downloads;
    const QString local = downloads.filePath("c.mp4");
    ASSERT_TRUE(QFile::copy(fixture("a.mp4"), local));
    FakeClound &cloud = fakeCloundInstance();
    IKsClound::FileInfo info;
    info.index = id;
    info.filePath = local;
    IKsClound::FileInfo foreign = info;
    foreign.index = "upload-1";
    // Transfers of other windows: nothing of them becomes an import.
    emit cloud.sgnlDownloadStart("upload-1", true, foreign);
    emit cloud.sgnlDownloadProgress("upload-1", 50);
    emit cloud.sgnlDownloadFinished("upload-1", true);
    emit cloud.sgnlError("upload-1", 7);
    EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join('\n').toStdString();

    emit cloud.sgnlDownloadStart(id, true, info);
    emit cloud.sgnlDownloadProgress(id, 40);
    emit cloud.sgnlDownloadFinished(id, true);
    // The download reports use local 0: add with the downloaded path, its progress of 40, and
    // done. After that, opening the local file reports progress with local 1 and value 1.
    EXPECT_EQ(log.lines.mid(0, 4),
        QStringList({ "add " + id + " " + local + " 0", "progress " + id + " 0 40", "done " + id + " 0",
            "progress " + id + " 1 1" }));
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.count("created") == 1; }, 30000))
        << log.lines.join('\n').toStdString();
    EXPECT_EQ(f()->getSourceInfos().value(0).path, local);

    // Retrying a known cloud import asks the cloud for a download again, exactly once.
    add->onRetry(id);
    EXPECT_EQ(cloud.count("reDownload"), 1);
}

} // namespace
