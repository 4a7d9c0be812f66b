/*
 * Tests the factory's autosave, crash recovery and recent-file history through the ProjectTest
 * fixture. tick calls the autosave slot by name, and rename changes the project name through the
 * status. The crash test starts this same test binary as a child process, filtered to the child
 * test, which imports, edits and autosaves every second. The parent waits until the autosave file
 * has been rewritten, kills the child with SIGKILL, and then checks that checkCrashed offers and
 * loads that file under translated texts. The history test drives the history file with a fake
 * clock.
 */
#include "ModalAnswerer.h"
#include "ProjectCloud.h"
#include "ProjectFixture.h"

#include "IKsCompClip.h"
#include "KsHistoryFile.h"
#include "KsProjectSave.h"
#include "KsZebEditTranslations.h"
#include "TavoPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QTranslator>

#include <csignal>

namespace {

class editor_project_AutoSave : public ProjectTest
{
public:
    // invokeMethod finds the slot by its name, so the assertion fails if the factory object has no
    // invokable "onCrashedAutoSave".
    static void tick() { ASSERT_TRUE(QMetaObject::invokeMethod(f()->getObject(), "onCrashedAutoSave")); }
    static void rename(const QString &name)
    {
        auto status = f()->getProjectStatus();
        status.name = name;
        f()->setProjectStatus(status);
    }
    // Lists files only, sorted by name, so a folder in the directory is never counted.
    static QStringList autoSaveFiles() { return QDir(autoSaveDir()).entryList(QDir::Files, QDir::Name); }
};

QString historyFile()
{
    return TavoPaths::recordingsDir() + "/history.json";
}

} // namespace

TEST_F(editor_project_AutoSave, TickWritesWhatASaveWritesAndFollowsRenames)
{
    // Without imported sources the file is written and removed again.
    tick();
    EXPECT_TRUE(autoSaveFiles().isEmpty());

    buildProject();
    rename("first");
    tick();
    EXPECT_EQ(autoSaveFiles(), QStringList({ "first.kswk.autosave" }));
    // The autosave must match a normal save of the same project byte for byte.
    const QString saved = docs("same.kswk");
    KsProjectSave().saveToFile(saved);
    EXPECT_EQ(readAll(autoSaveFile("first")), readAll(saved));

    rename("second");
    tick();
    EXPECT_EQ(autoSaveFiles(), QStringList({ "second.kswk.autosave" })) << "the old name's file goes";

    // No tick while a project opens; the last file stays.
    rename("third");
    f()->setOpeningProject(true);
    tick();
    f()->setOpeningProject(false);
    EXPECT_EQ(autoSaveFiles(), QStringList({ "second.kswk.autosave" }));

    // Clearing computes the current name's path, which also removes the previous name's file.
    f()->clearAutoSaveFile(false);
    EXPECT_TRUE(autoSaveFiles().isEmpty());
}

TEST_F(editor_project_AutoSave, TimerSettingsAndStop)
{
    // Turning autosave off keeps the interval already set (300), not the 60 passed with it.
    // clearAutoSaveFile(true) turns it off.
    f()->setAutoSaveInfo(true, 300);
    bool on = false;
    int seconds = 0;
    f()->getAutoSaveInfo(on, seconds);
    EXPECT_TRUE(on);
    EXPECT_EQ(seconds, 300);
    f()->setAutoSaveInfo(false, 60);
    f()->getAutoSaveInfo(on, seconds);
    EXPECT_FALSE(on);
    EXPECT_EQ(seconds, 300) << "off keeps the interval";
    f()->setAutoSaveInfo(true, 120);
    f()->clearAutoSaveFile(true);
    f()->getAutoSaveInfo(on, seconds);
    EXPECT_FALSE(on);
}

TEST_F(editor_project_AutoSave, RecoveryOffersTheLastFileByCaseBlindName)
{
    // A case-sensitive listing would put "Banana" first.
    for (const char *name : { "apple", "Banana" }) {
        QFile out(autoSaveFile(name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("{}");
    }
    // A folder with an autosave name is ignored by recovery: only Banana is offered.
    QDir().mkpath(autoSaveDir() + "/folder.kswk.autosave");
    {
        ModalAnswerer modals({ 1 });
        EXPECT_FALSE(f()->checkCrashed());
        ASSERT_EQ(modals.seen.size(), 1);
        EXPECT_EQ(modals.seen.first(), "KsTipDialog|ID_FILE\"Banana\"ID_CRASHED_RECOVER|ID_CANCEL|ID_RECOVER");
    }
    // Refused: only the default name's file is removed; the others are offered again.
    EXPECT_TRUE(QFileInfo::exists(autoSaveFile("Banana")));
    EXPECT_TRUE(QFileInfo::exists(autoSaveFile("apple")));
    // Once the directory is emptied, checkCrashed asks nothing.
    QDir(autoSaveDir()).removeRecursively();
    QDir().mkpath(autoSaveDir());
    ModalAnswerer modals;
    EXPECT_FALSE(f()->checkCrashed());
    EXPECT_TRUE(modals.seen.isEmpty());
}

// Child: edits and autosaves every second until the parent kills it.
TEST_F(editor_project_AutoSave, ChildEditsUntilKilled)
{
    // Runs only when childArg() is non-empty, as it is in the process that RealCrashIsRecovered
    // starts.
    if (childArg().isEmpty())
        GTEST_SKIP() << "runs as a child of RealCrashIsRecovered";
    ASSERT_TRUE(importAll({ media("a.mp4") }));
    trigger(f()->getActionVideoAdd(sourceOf(media("a.mp4")), INT64_MAX / 2));
    rename("lesson");
    f()->setAutoSaveInfo(true, 1);
    int step = 0;
    QTimer edits;
    QObject::connect(&edits, &QTimer::timeout, [&] {
        ++step;
        // A new title text every 150 ms makes each autosave differ from the one before it, so the
        // parent can tell a rewrite apart.
        trigger(f()->getActionTitleChanged(
            QString("step %1").arg(step), Qt::yellow, QRect(10, 10, 200, 40), 30, "Microsoft YaHei"));
    });
    edits.start(150);
    // Reaching the failure means the parent never killed this process within 60 s.
    QTest::qWait(60000);
    ADD_FAILURE() << "not killed";
}

TEST_F(editor_project_AutoSave, RealCrashIsRecovered)
{
    if (!childArg().isEmpty())
        GTEST_SKIP();
    const QString file = autoSaveFile("lesson");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child gets the same root, so it writes the autosave file the parent is watching.
    env.insert("TAVO_PROJECT_CHILD", "crash");
    env.insert("TAVO_PROJECT_CHILD_ROOT", root());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(
        QCoreApplication::applicationFilePath(), { "--gtest_filter=editor_project_AutoSave.ChildEditsUntilKilled" });
    ASSERT_TRUE(child.waitForStarted());
    // Two ticks, so the file has been rewritten over an earlier one at least once.
    bool seen = false;
    QByteArray first;
    (void)QTest::qWaitFor(
        [&] {
            // The first non-empty content is kept as first. Seeing different non-empty content
            // later means at least two ticks have written the file. The wait also ends if the
            // child has exited.
            const QByteArray now = readAll(file);
            if (first.isEmpty())
                first = now;
            seen = !first.isEmpty() && !now.isEmpty() && now != first;
            return seen || child.state() == QProcess::NotRunning;
        },
        60000);
    ::kill(pid_t(child.processId()), SIGKILL);
    child.waitForFinished(10000);
    ASSERT_TRUE(seen) << "no rewritten autosave file";
    const QByteArray last = readAll(file);
    ASSERT_FALSE(last.isEmpty());

    // With the Chinese translations installed, no untranslated "ID_" key may appear in the
    // question. The old screenshot is removed first so a non-zero size proves a new one was taken.
    initEditorTranslations();
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(":/TavoZebEdit_zh_CN.qm")));
    QCoreApplication::installTranslator(&translator);
    const QString shot = QDir::current().filePath("screenshot_editor_crash_recovery_question.png");
    QFile::remove(shot);
    bool recovered = false;
    {
        ModalAnswerer modals({ 2 });
        modals.screenshot = shot;
        recovered = f()->checkCrashed();
        ASSERT_EQ(modals.seen.size(), 1);
        EXPECT_TRUE(modals.seen.first().contains("\"lesson\"")) << modals.seen.first().toStdString();
        EXPECT_FALSE(modals.seen.first().contains("ID_")) << modals.seen.first().toStdString();
    }
    QCoreApplication::removeTranslator(&translator);
    EXPECT_TRUE(recovered);
    EXPECT_TRUE(QFileInfo(shot).size() > 0);
    // The recovered project equals the autosave file's project node. It has no path, counts as a
    // first save and as edited, and adds nothing to the history.
    EXPECT_EQ(projectNode(), projectNodeOf(file));
    EXPECT_EQ(readAll(file), last) << "the recovered file stays as it was";
    ASSERT_EQ(clips().size(), 1);
    EXPECT_TRUE(allClipsBound());
    const auto status = f()->getProjectStatus();
    EXPECT_EQ(status.name, "lesson");
    EXPECT_TRUE(status.path.isEmpty());
    EXPECT_TRUE(status.firstSave);
    EXPECT_TRUE(status.edited);
    EXPECT_TRUE(f()->getHistoryFiles().isEmpty());

    // Save asks for a name instead of writing into the autosave file.
    {
        ModalAnswerer modals;
        // Because the path is empty, saving asks for a file name, proposing "lesson", and leaves
        // the autosave file untouched.
        trigger(f()->getActionProjectSave());
    }
    EXPECT_EQ(projectCloud().count("getSaveFileName"), 1);
    EXPECT_EQ(projectCloud().proposedNames, QStringList({ "lesson" }));
    EXPECT_EQ(readAll(file), last);
}

TEST_F(editor_project_AutoSave, HistoryKeepsTenNewestFirst)
{
    int ms = 0;
    // Each read of the clock moves it 7 ms forward. The 12th add reads 84 ms, 10:00:00.084, which
    // is written as "100000084".
    KsHistoryFile::setClock([&] { return QTime(10, 0).addMSecs(ms += 7); });
    QStringList added;
    // Eleven adds, each prepended to added, so added lists the newest first. Only the ten newest
    // remain.
    for (int i = 0; i < 11; ++i) {
        added.prepend(QString("/p/%1.kswk").arg(i));
        f()->addHistoryFiles(added.first());
    }
    EXPECT_EQ(f()->getHistoryFiles(), added.mid(0, 10));

    // A re-add moves the entry to the front with a new time; the list keeps its length.
    f()->addHistoryFiles("/p/5.kswk");
    const QJsonArray history = QJsonDocument::fromJson(readAll(historyFile())).object().value("history").toArray();
    ASSERT_EQ(history.size(), 10);
    EXPECT_EQ(history.at(0).toObject(), QJsonObject({ { "path", "/p/5.kswk" }, { "timestamp", "100000084" } }));
    EXPECT_EQ(history.at(1).toObject().value("path").toString(), "/p/10.kswk");
    EXPECT_EQ(f()->getHistoryFiles().count("/p/5.kswk"), 1);
    // Another letter case is another path.
    f()->addHistoryFiles("/P/5.kswk");
    EXPECT_EQ(f()->getHistoryFiles().mid(0, 2), QStringList({ "/P/5.kswk", "/p/5.kswk" }));

    // An invalid file is neither read nor changed; clearing deletes it.
    {
        // With the file holding invalid JSON, an add neither reads nor rewrites it and the list
        // reads as empty. Clearing deletes the file, and the next add starts a new one.
        QFile out(historyFile());
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("{ broken");
    }
    f()->addHistoryFiles("/p/new.kswk");
    EXPECT_EQ(readAll(historyFile()), QByteArray("{ broken"));
    EXPECT_TRUE(f()->getHistoryFiles().isEmpty());
    f()->clearHistoryFiles();
    EXPECT_FALSE(QFileInfo::exists(historyFile()));
    f()->addHistoryFiles("/p/new.kswk");
    EXPECT_EQ(f()->getHistoryFiles(), QStringList({ "/p/new.kswk" }));
}
