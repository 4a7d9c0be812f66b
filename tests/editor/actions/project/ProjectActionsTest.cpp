/*
 * Runs the project actions (save, save as, new, open) and the save question through the editor's
 * action factory, with ProjectCloud answering file dialogs and ModalAnswerer answering tip
 * dialogs. Each test checks what the run showed, what the action reported, the project status, the
 * history and the files on disk. ActionLog records an action's done and result signals in order. A
 * ModalAnswerer is created before each trigger so it is already polling when a dialog starts its
 * event loop. One test reruns itself as a child process under a file-size limit, to show that a
 * failed rewrite keeps the old file.
 */
#include "ModalAnswerer.h"
#include "ProjectCloud.h"
#include "ProjectFixture.h"

#include "../FakeMediafeed.h"
#include "IKsCompClip.h"
#include "IKsNleProject.h"
#include "KsActionImpl.h"
#include "KsActionProjectOpen.h"
#include "KsProjectOpen.h"
#include "KsProjectSave.h"
#include "KsZebEditTranslations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QTranslator>

#include <csignal>
#include <sys/resource.h>

namespace {

// What an action reported, in order: "done", "result 0/1". The connections end with the log.
struct ActionLog
{
    explicit ActionLog(QAction *action)
    {
        // The done and result signals are declared on KsActionImpl, so the action given here must
        // be one.
        auto *impl = static_cast<KsActionImpl *>(action);
        QObject::connect(impl, &KsActionImpl::actionDone, &context, [this] { lines << "done"; });
        // arg() takes the bool as an int, so a success logs "result 1" and a failure logs "result
        // 0".
        QObject::connect(
            impl, &KsActionImpl::actionResult, &context, [this](bool ok) { lines << QString("result %1").arg(ok); });
    }
    QObject context;
    QStringList lines;
};

class editor_project_Actions : public ProjectTest
{
public:
    // These are the values of a project never saved to a file: the default name, no path, and
    // firstSave still set. Only edited varies with the caller.
    static void expectDefaultStatus(bool edited)
    {
        const auto status = f()->getProjectStatus();
        EXPECT_EQ(status.name, IKsActionFactory::ProjectStatus::defaultProjectName());
        EXPECT_TRUE(status.path.isEmpty());
        EXPECT_TRUE(status.firstSave);
        EXPECT_EQ(status.edited, edited);
    }
};

} // namespace

TEST_F(editor_project_Actions, SaveNewOpenRoundTrip)
{
    buildProject();
    ASSERT_TRUE(f()->getProjectStatus().edited);
    const QString path = docs("p.kswk");
    // The fake save dialog returns this path, so the first save writes there without a real
    // dialog.
    projectCloud().saveAnswer = path;
    QAction *save = f()->getActionProjectSave();
    ActionLog log(save);
    {
        ModalAnswerer modals;
        trigger(save);
        // A first save shows one success notice. No translator is installed in this test, so its
        // texts appear as their keys.
        EXPECT_EQ(modals.seen, QStringList({ "KsTipOnlyDialog|ID_SAVE_OK|ID_SAVE_OK_TIP|ID_OK" }));
    }
    // Both signals arrive, and done comes before the result.
    EXPECT_EQ(log.lines, QStringList({ "done", "result 1" }));
    // The save dialog was offered the default project name as its file name.
    EXPECT_EQ(projectCloud().proposedNames, QStringList({ IKsActionFactory::ProjectStatus::defaultProjectName() }));
    EXPECT_EQ(f()->getHistoryFiles(), QStringList({ path }));
    auto status = f()->getProjectStatus();
    // The name is the chosen file's name without its extension.
    EXPECT_EQ(status.name, "p");
    EXPECT_EQ(status.path, path);
    EXPECT_FALSE(status.edited);
    EXPECT_FALSE(status.firstSave);
    const QByteArray savedNode = projectNodeOf(path);
    EXPECT_EQ(savedNode, projectNode());
    // The effects array holds at least one object, so the project's effects reach the file, not
    // just an empty list.
    EXPECT_TRUE(savedNode.contains("\"effs\": [\n        {")) << savedNode.toStdString();
    QStringList listed = sourceFilesOf(path);
    listed.sort(); // in the order the imports finished
    EXPECT_EQ(listed, QStringList({ media("a.mp4"), media("b.mp4"), media("c.mp4") }));

    // A second save asks nothing and shows nothing.
    {
        ModalAnswerer modals;
        trigger(save);
        EXPECT_TRUE(modals.seen.isEmpty()) << modals.seen.join('\n').toStdString();
    }
    // The count is still one in total: the second save reused the path chosen by the first.
    EXPECT_EQ(projectCloud().count("getSaveFileName"), 1);

    // No answerer is in scope and the project was just saved, so this new project is expected to
    // ask nothing while it empties the clips and sources.
    trigger(f()->getActionProjectNew(true));
    EXPECT_TRUE(clips().isEmpty());
    EXPECT_TRUE(f()->getSourceInfos().isEmpty());

    // The reader alone reports even steps over the three media.
    {
        KsProjectOpen reader;
        QList<int> progress;
        bool done = false;
        // Connected with the reader as context, so the calls are queued to this thread. For three
        // media the steps are 100*k/3 truncated: 33, 66 and 100.
        QObject::connect(&reader, &KsProjectOpen::sgnlProgressUpdate, &reader, [&](int p) { progress << p; });
        QObject::connect(&reader, &KsProjectOpen::sgnlLoadDone, [&] { done = true; });
        reader.read(path);
        // Spins the event loop for up to 30 s until the reader reports that loading is done.
        ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 30000));
        EXPECT_EQ(progress, QList<int>({ 33, 66, 100 }));
    }
    // The bare read above also loaded the project, so the project is emptied again before the open
    // action starts.
    trigger(f()->getActionProjectNew(false));

    // The cast gives access to sgnlTitleRestore, which is declared on KsActionProjectOpen.
    auto *open = static_cast<KsActionProjectOpen *>(f()->getActionProjectOpen(path));
    QStringList titles;
    QObject context;
    QObject::connect(open, &KsActionProjectOpen::sgnlTitleRestore, &context,
        [&](QString text, QString color, QRect rect, int size, QString font) {
            // Each restored title becomes one line of text, colour, x,y,w,h, size and font, so the
            // expected line also checks a negative position.
            titles << QString("%1 %2 %3,%4,%5,%6 %7 %8")
                          .arg(text, color)
                          .arg(rect.x())
                          .arg(rect.y())
                          .arg(rect.width())
                          .arg(rect.height())
                          .arg(size)
                          .arg(font);
        });
    {
        ModalAnswerer modals;
        trigger(open);
        // With every medium present, the open shows nothing at all.
        EXPECT_TRUE(modals.seen.isEmpty()) << modals.seen.join('\n').toStdString();
    }
    EXPECT_EQ(projectNode(), savedNode);
    ASSERT_EQ(clips().size(), 3);
    EXPECT_TRUE(allClipsBound());
    EXPECT_EQ(f()->getSourceInfos().size(), 3);
    EXPECT_EQ(titles, QStringList({ "课程标题 #12ab34 -60,-40,300,50 36 Microsoft YaHei" }));
    EXPECT_EQ(f()->getHistoryFiles(), QStringList({ path })) << "an open by path adds nothing";
    status = f()->getProjectStatus();
    EXPECT_EQ(status.name, "p");
    EXPECT_EQ(status.path, path);
    EXPECT_FALSE(status.edited);
    // The opening flag has been cleared once the open completed.
    EXPECT_FALSE(f()->isOpeningProject());

    // Saving the opened project goes to its file without a dialog.
    projectCloud().reset();
    {
        ModalAnswerer modals;
        // No answer is set up for a name, and the count below shows the save dialog was not asked.
        trigger(save);
    }
    EXPECT_EQ(projectCloud().count("getSaveFileName"), 0);
    // Rewriting the opened project produces the same project node as the first save.
    EXPECT_EQ(projectNodeOf(path), savedNode);
}

TEST_F(editor_project_Actions, FailedSaveChangesNothingAndSaysSo)
{
    ASSERT_TRUE(importAll({ media("a.mp4") }));
    QFile plain(docs("plain.txt"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // This path lies below a regular file, so it cannot be created and the write fails.
    projectCloud().saveAnswer = docs("plain.txt/p.kswk");
    QAction *save = f()->getActionProjectSave();
    ActionLog log(save);
    {
        ModalAnswerer modals;
        trigger(save);
        // The failure is shown as a question with only OK visible, and the answerer ends it with
        // 1.
        EXPECT_EQ(modals.seen, QStringList({ "KsTipDialog|ID_FILE_ERROR|ID_OK" }));
    }
    // A failed save still reports done, followed by result 0.
    EXPECT_EQ(log.lines, QStringList({ "done", "result 0" }));
    // Nothing was adopted from the failed path: the project keeps the default status and stays
    // edited.
    expectDefaultStatus(true);
    EXPECT_TRUE(f()->getHistoryFiles().isEmpty());

    // Save as reports the failure in place of its success notice.
    {
        ModalAnswerer modals;
        trigger(f()->getActionProjectSaveAs());
        EXPECT_EQ(modals.seen, QStringList({ "KsTipDialog|ID_FILE_ERROR|ID_OK" }));
    }
    EXPECT_TRUE(f()->getHistoryFiles().isEmpty());

    // A cancelled dialog reports false too.
    projectCloud().saveAnswer.clear();
    log.lines.clear();
    // No answerer is in scope here, so the cancelled save is expected to show no dialog.
    trigger(save);
    EXPECT_EQ(log.lines, QStringList({ "done", "result 0" }));
}

// Child: a save whose new content exceeds the file size limit.
TEST_F(editor_project_Actions, ChildSaveBeyondFileSizeLimit)
{
    // childArg is empty in a normal run. The parent test passes the old file's path to the child
    // as this argument.
    if (childArg().isEmpty())
        GTEST_SKIP() << "runs as a child of RewriteThatFailsKeepsTheOldFile";
    // The write fails with EFBIG instead of ending the process.
    std::signal(SIGXFSZ, SIG_IGN);
    // The 2048-byte limit lies above the old file's size, which the parent asserts, so only the
    // grown project can exceed it.
    rlimit limit { 2048, 2048 };
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    // Forty added clips make the new project content larger than the 2048-byte limit.
    for (int i = 0; i < 40; ++i)
        trigger(f()->getActionVideoAdd(std::make_shared<FakeMediafeed>("/m/clip.mp4", 1000000), INT64_MAX / 2));
    auto status = f()->getProjectStatus();
    // Gives the project a file of its own at the parent's path, with firstSave cleared, so the
    // save rewrites that file without asking for a name.
    status.path = childArg();
    status.name = "old";
    status.firstSave = false;
    f()->setProjectStatus(status);
    QAction *save = f()->getActionProjectSave();
    ActionLog log(save);
    ModalAnswerer modals;
    trigger(save);
    EXPECT_EQ(modals.seen, QStringList({ "KsTipDialog|ID_FILE_ERROR|ID_OK" }));
    EXPECT_EQ(log.lines, QStringList({ "done", "result 0" }));
    // The failed rewrite leaves the project still marked as edited.
    EXPECT_TRUE(f()->getProjectStatus().edited);
}

TEST_F(editor_project_Actions, RewriteThatFailsKeepsTheOldFile)
{
    // Only the parent run continues; the child run of this binary skips this test.
    if (!childArg().isEmpty())
        GTEST_SKIP();
    const QString path = docs("old.kswk");
    bool written = false;
    KsProjectSave().saveToFile(path, &written);
    ASSERT_TRUE(written);
    const QByteArray old = readAll(path);
    // The old file must fit under the child's limit, so that only the rewrite fails.
    ASSERT_LT(old.size(), 2048);
    // The file-size limit and the ignored SIGXFSZ apply to the whole process, so they are set only
    // in a child process. An exit code of 0 is expected back.
    EXPECT_EQ(runChild("editor_project_Actions.ChildSaveBeyondFileSizeLimit", path), 0);
    EXPECT_EQ(readAll(path), old);
    // Hidden files are listed too, so a dot-prefixed temporary file beside the project would also
    // be caught.
    EXPECT_EQ(QDir(docs("")).entryList({ "old.kswk*" }, QDir::Files | QDir::Hidden), QStringList({ "old.kswk" }))
        << "no partial file left beside it";
}

TEST_F(editor_project_Actions, UnreadableFileIsNotAdopted)
{
    buildProject();
    const QString good = docs("good.kswk");
    KsProjectSave().saveToFile(good);
    const QByteArray bytes = readAll(good);
    const QString truncated = docs("cut.kswk");
    {
        QFile out(truncated);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // Only the first half of the file is written, so the read fails partway through the JSON.
        out.write(bytes.left(bytes.size() / 2));
    }
    QAction *open = f()->getActionProjectOpen(truncated);
    ActionLog log(open);
    {
        // The project is edited: No to the save question, then the read fails.
        ModalAnswerer modals({ 2 });
        trigger(open);
        // Waits up to 10 s for both dialogs: the save question first, then the read error.
        ASSERT_TRUE(QTest::qWaitFor([&] { return modals.seen.size() == 2; }, 10000));
        EXPECT_EQ(modals.seen.at(0), "KsTipDialog|ID_CHANGE_TO_SAVE|ID_YES|ID_NO|ID_CANCEL");
        EXPECT_EQ(modals.seen.at(1), "KsTipDialog|ID_FILE_ERROR|ID_OK");
    }
    // A failed open reports done but gives no result.
    EXPECT_EQ(log.lines, QStringList({ "done" }));
    // The file is read before anything is replaced: the open project stays as it was.
    expectDefaultStatus(true);
    // The three clips built earlier are still there.
    EXPECT_EQ(clips().size(), 3);
    EXPECT_TRUE(f()->getHistoryFiles().isEmpty());

    // Ctrl+S asks for a name and leaves the unreadable file alone.
    trigger(f()->getActionProjectSave());
    // The unreadable file was not adopted, so the project has no path and the save asks for a
    // name.
    EXPECT_EQ(projectCloud().count("getSaveFileName"), 1);
    // The truncated file still holds exactly its half of the bytes.
    EXPECT_EQ(readAll(truncated), bytes.left(bytes.size() / 2));
}

TEST_F(editor_project_Actions, CancelledOpenKeepsTheNewProject)
{
    buildProject();
    const QString path = docs("three.kswk");
    KsProjectSave().saveToFile(path);
    trigger(f()->getActionProjectNew(false));
    QAction *open = f()->getActionProjectOpen(path);
    ActionLog log(open);
    ModalAnswerer modals;
    // The first progress dialog shown while opening gets one cancelClicked.
    modals.cancelProgress = true;
    trigger(open);
    // Waits up to 30 s until the open action has logged one line.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.lines.size() == 1; }, 30000));
    EXPECT_TRUE(modals.seen.isEmpty()) << "a cancel is no error";
    // The project is back to the unedited default that the new action created.
    expectDefaultStatus(false);
    EXPECT_FALSE(f()->isOpeningProject());
    EXPECT_TRUE(f()->getHistoryFiles().isEmpty());
}

TEST_F(editor_project_Actions, ChosenFilesGoToTheHistoryAndNamesEndAtTheFirstDot)
{
    ASSERT_TRUE(importAll({ media("c.mp4") }));
    // The dot in "a.b" shows that the name ends at the first dot, giving "a".
    projectCloud().saveAnswer = docs("a.b.kswk");
    {
        ModalAnswerer modals;
        trigger(f()->getActionProjectSave());
    }
    EXPECT_EQ(f()->getProjectStatus().name, "a");

    // Save as writes a copy; the project keeps its own file.
    projectCloud().saveAnswer = docs("copy.kswk");
    {
        ModalAnswerer modals;
        trigger(f()->getActionProjectSaveAs());
        EXPECT_EQ(modals.seen, QStringList({ "KsTipOnlyDialog|ID_SAVE_AS_OK|ID_SAVE_AS_OK_TIP|ID_OK" }));
    }
    EXPECT_TRUE(QFileInfo(docs("copy.kswk")).isFile());
    EXPECT_EQ(f()->getProjectStatus().path, docs("a.b.kswk"));
    // The history lists the most recent file first: the copy, then the project's own file.
    EXPECT_EQ(f()->getHistoryFiles(), QStringList({ docs("copy.kswk"), docs("a.b.kswk") }));

    // Opened through the dialog: into the history, named up to the first dot.
    trigger(f()->getActionProjectNew(false));
    projectCloud().openFileNamesAnswer = QStringList { docs("a.b.kswk") };
    {
        ModalAnswerer modals;
        trigger(f()->getActionProjectOpen(QString()));
    }
    EXPECT_EQ(projectCloud().count("getOpenFileNames"), 1);
    EXPECT_EQ(f()->getProjectStatus().name, "a");
    EXPECT_EQ(f()->getProjectStatus().path, docs("a.b.kswk"));
    // Opening a.b.kswk moves it to the front of the history instead of adding it a second time.
    EXPECT_EQ(f()->getHistoryFiles(), QStringList({ docs("a.b.kswk"), docs("copy.kswk") }));
    EXPECT_TRUE(allClipsBound());

    // A chosen autosave file is a recovery: no history, no file of its own.
    QFile::copy(docs("a.b.kswk"), autoSaveFile("lesson"));
    projectCloud().openFileNamesAnswer = QStringList { autoSaveFile("lesson") };
    {
        ModalAnswerer modals;
        trigger(f()->getActionProjectOpen(QString()));
    }
    EXPECT_EQ(f()->getHistoryFiles(), QStringList({ docs("a.b.kswk"), docs("copy.kswk") }));
    // The name is taken from the autosave file's name, and no path is set.
    EXPECT_EQ(f()->getProjectStatus().name, "lesson");
    EXPECT_TRUE(f()->getProjectStatus().path.isEmpty());
}

TEST_F(editor_project_Actions, YesThenCancelledSaveKeepsTheProject)
{
    buildProject();
    const int clipCount = clips().size();
    // New: Yes, then the save dialog is cancelled.
    {
        ModalAnswerer modals({ 1 });
        trigger(f()->getActionProjectNew(true));
        // Only the save question was shown; the cancelled save dialog adds no error tip.
        EXPECT_EQ(modals.seen.size(), 1);
    }
    EXPECT_EQ(clips().size(), clipCount);
    EXPECT_TRUE(f()->getProjectStatus().edited);
    // The exit question: Yes, then cancelled, keeps it too.
    {
        ModalAnswerer modals({ 1 });
        // checkSaved returns false when the caller must not go on, and the project is left as it
        // was.
        EXPECT_FALSE(f()->checkSaved());
    }
    EXPECT_EQ(clips().size(), clipCount);
    // Cancel and close keep it; No empties it.
    for (int answer : { 3, 4 }) {
        // Each pass uses a fresh answerer holding one code, so checkSaved sees exactly that
        // choice.
        ModalAnswerer modals({ answer });
        EXPECT_FALSE(f()->checkSaved());
        EXPECT_EQ(clips().size(), clipCount);
    }
    {
        ModalAnswerer modals({ 2 });
        EXPECT_TRUE(f()->checkSaved());
    }
    EXPECT_TRUE(clips().isEmpty());
    // Yes with a completed save goes on and empties the project.
    buildProject();
    // With a save path set, Yes saves to kept.kswk, and checkSaved then returns true.
    projectCloud().saveAnswer = docs("kept.kswk");
    {
        ModalAnswerer modals({ 1 });
        EXPECT_TRUE(f()->checkSaved());
    }
    EXPECT_TRUE(clips().isEmpty());
    EXPECT_TRUE(QFileInfo(docs("kept.kswk")).isFile());
    // Nothing edited: no question.
    {
        ModalAnswerer modals;
        // Nothing is edited, so no question is asked and true comes back at once.
        EXPECT_TRUE(f()->checkSaved());
        EXPECT_TRUE(modals.seen.isEmpty());
    }
}

TEST_F(editor_project_Actions, ShownTextsAreTranslated)
{
    initEditorTranslations();
    QTranslator translator;
    // The catalog is loaded from the Qt resource system and must exist for this test to mean
    // anything.
    ASSERT_TRUE(translator.load(QStringLiteral(":/TavoZebEdit_zh_CN.qm")));
    QCoreApplication::installTranslator(&translator);
    // Texts made once with their widget or action (titles, action names) are checked by key.
    const char *const made[][2] = { { "KsActionProjectNew", "ID_FILE_NEW" }, { "KsActionProjectOpen", "ID_FILE_OPEN" },
        { "KsActionProjectOpen", "ID_PROJECT_OPENING" }, { "KsActionProjectSave", "ID_PROJECT_SAVE" },
        { "KsActionProjectSaveAs", "ID_PROJECT_SAVE_AS" }, { "QObject", "ID_CANCEL" }, { "QObject", "ID_OK" } };
    for (const auto &text : made) {
        // A key with no translation comes back unchanged, so a different text shows that the
        // catalog has an entry for it.
        EXPECT_NE(QCoreApplication::translate(text[0], text[1]), QString::fromLatin1(text[1]))
            << text[0] << " " << text[1];
    }
    // The dialogs of each run.
    ModalAnswerer modals({ 1, 3 });
    ASSERT_TRUE(importAll({ media("a.mp4") }));
    QFile plain(docs("plain.txt"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    projectCloud().saveAnswer = docs("plain.txt/p.kswk");
    trigger(f()->getActionProjectSave()); // the error tip
    projectCloud().saveAnswer = docs("zh.kswk");
    trigger(f()->getActionProjectSave()); // the notice
    trigger(f()->getActionProjectSaveAs()); // its notice
    auto status = f()->getProjectStatus();
    // Marked edited by hand so that the new action asks its save question.
    status.edited = true;
    f()->setProjectStatus(status);
    trigger(f()->getActionProjectNew(true)); // the question, cancelled
    QCoreApplication::removeTranslator(&translator);
    ASSERT_EQ(modals.seen.size(), 4) << modals.seen.join('\n').toStdString();
    for (const QString &line : modals.seen)
        EXPECT_FALSE(line.contains("ID_")) << line.toStdString();
}

// A project whose media file was moved away names that file once, keeps its clips as they were,
// and binds them again when the file is back.
TEST_F(editor_project_Actions, MissingSourcesAreNamedAndTheProjectKeepsThem)
{
    initEditorTranslations();
    QTranslator translator;
    ASSERT_TRUE(translator.load(QStringLiteral(":/TavoZebEdit_zh_CN.qm")));
    QCoreApplication::installTranslator(&translator);
    buildProject();
    const QString path = docs("moved.kswk");
    KsProjectSave().saveToFile(path);
    const QByteArray saved = projectNodeOf(path);
    const QString b = media("b.mp4"), away = media("b.mp4") + ".away";
    // Moving b.mp4 aside makes its clips' source go missing on the next open.
    ASSERT_TRUE(QFile::rename(b, away));
    // Renames the file back whenever the test leaves, even through a failed ASSERT, so later tests
    // find b.mp4 again.
    struct PutBack
    {
        QString from, to;
        ~PutBack() { QFile::rename(from, to); }
    } putBack { away, b };
    trigger(f()->getActionProjectNew(false));
    {
        ModalAnswerer modals;
        trigger(f()->getActionProjectOpen(path));
        // Waits up to 30 s for the missing-source notice to appear.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !modals.seen.isEmpty(); }, 30000));
        ASSERT_EQ(modals.seen.size(), 1) << modals.seen.join('\n').toStdString();
        const QString notice = modals.seen.first();
        EXPECT_TRUE(notice.startsWith(
            "KsTipOnlyDialog|" + QCoreApplication::translate("KsProjectDialogs", "ID_SOURCE_MISSING")))
            << notice.toStdString();
        // The notice names the missing file but not the file that is present.
        EXPECT_TRUE(notice.contains(b)) << notice.toStdString();
        EXPECT_FALSE(notice.contains(media("a.mp4"))) << notice.toStdString();
        EXPECT_FALSE(notice.contains("ID_")) << notice.toStdString();
    }
    EXPECT_EQ(clips().size(), 3);
    // The clips of b are kept even though they are not bound to a source.
    EXPECT_FALSE(allClipsBound());
    EXPECT_EQ(projectNode(), saved) << "the project lost what the missing file held";

    // The file is put back before the second open. PutBack's rename later finds nothing to move.
    ASSERT_TRUE(QFile::rename(away, b));
    trigger(f()->getActionProjectNew(false));
    {
        ModalAnswerer modals;
        trigger(f()->getActionProjectOpen(path));
        // With every medium present again, the open shows no notice.
        EXPECT_TRUE(modals.seen.isEmpty()) << modals.seen.join('\n').toStdString();
    }
    EXPECT_TRUE(allClipsBound());
    EXPECT_EQ(projectNode(), saved);
    QCoreApplication::removeTranslator(&translator);
}
