/*
 * Checks the editor's library entry point through ITavoZebEdit. It hands out one instance, builds
 * its main window once, relays that window's close once and rebuilds it after a release. checkExit
 * asks the save question before cloud()'s isUploading and keeps the project on any refusal. SetUp
 * only resets cloud(), so the editor's singletons and project state carry over between tests, and
 * the order of steps inside each test matters. The last test runs ffmpeg to make a one-second
 * recording and fails at once if ffmpeg cannot produce it.
 */
#include "FakeClound.h"
#include "IKsActionFactory.h"
#include "ITavoZebEdit.h"
#include "KsZebEditMainWindow.h"
#include "ModalAnswerer.h"
#include "TavoZebEdit.h"
#include "WindowTestSupport.h"

#include <QApplication>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class Library : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { prepareEditorProcess(); }
    void SetUp() override { cloud().reset(); }

    // Reads the whole ProjectStatus, changes only its edited flag and writes it back, so the tests
    // can choose whether checkExit has unsaved work to ask about.
    static void markEdited(bool edited)
    {
        IKsActionFactory::ProjectStatus status = IKsActionFactory::getInstance()->getProjectStatus();
        status.edited = edited;
        IKsActionFactory::getInstance()->setProjectStatus(status);
    }
    static bool edited() { return IKsActionFactory::getInstance()->getProjectStatus().edited; }
};

} // namespace

TEST_F(Library, OneEditorWhoseWindowIsMadeOnceAndFreshAfterRelease)
{
    ITavoZebEdit *editor = ITavoZebEdit::getInstance();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(ITavoZebEdit::getInstance(), editor);
    QObject *object = editor->getObject();
    EXPECT_TRUE(object->inherits("TavoZebEdit"));
    EXPECT_EQ(qobject_cast<ITavoZebEdit *>(object), editor);
    EXPECT_FALSE(editor->isOpeningProject());

    QWidget *window = editor->mainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(editor->mainWindow(), window);
    EXPECT_EQ(window->parent(), nullptr);
    // The spy is attached before the close so it counts only the relays caused by this one call.
    QSignalSpy closed(object, SIGNAL(sgnlClosed()));
    auto *main = qobject_cast<KsZebEditMainWindow *>(window);
    ASSERT_NE(main, nullptr);
    main->onCloseWidget();
    EXPECT_EQ(closed.size(), 1); // relayed once however often mainWindow() was asked

    // QPointer nulls itself when its widget is deleted, so isNull shows that releaseMainWindow
    // destroyed the window rather than hiding it.
    QPointer<QWidget> old(window);
    editor->releaseMainWindow();
    EXPECT_TRUE(old.isNull());
    // A second release, with no window left, must do nothing harmful before a fresh window is
    // asked for.
    editor->releaseMainWindow();
    QWidget *fresh = editor->mainWindow();
    ASSERT_NE(fresh, nullptr);
    // invokeMethod returns false when no invokable restoreWindow exists, so this checks that the
    // rebuilt window still offers it by name.
    EXPECT_TRUE(QMetaObject::invokeMethod(fresh, "restoreWindow"));
    editor->releaseMainWindow();
}

TEST_F(Library, ExitCheckAsksBothQuestionsBeforeDroppingTheProject)
{
    ITavoZebEdit *editor = ITavoZebEdit::getInstance();
    // Nothing edited: no question, the uploads are asked.
    markEdited(false);
    {
        // The answerer gets no answers here, so an empty seen list means checkExit showed nothing
        // while this block was in scope.
        ModalAnswerer modals;
        EXPECT_TRUE(editor->checkExit());
        EXPECT_TRUE(modals.seen.isEmpty());
    }
    EXPECT_EQ(cloud().count(QStringLiteral("isUploading")), 1);

    // Cancel to saving: nothing asked about uploads, the work stays.
    cloud().clearCalls();
    markEdited(true);
    {
        // The answer 3 goes to the save question; checkExit then returns after exactly one modal,
        // and no isUploading call is recorded.
        ModalAnswerer modals({ 3 });
        EXPECT_FALSE(editor->checkExit());
        EXPECT_EQ(modals.seen.size(), 1);
    }
    EXPECT_EQ(cloud().count(QStringLiteral("isUploading")), 0);
    EXPECT_TRUE(edited());

    // No to saving, then the uploads refuse: the project is kept.
    cloud().uploadingAnswer = false;
    {
        ModalAnswerer modals({ 2 });
        EXPECT_FALSE(editor->checkExit());
    }
    EXPECT_EQ(cloud().count(QStringLiteral("isUploading")), 1);
    EXPECT_TRUE(edited());

    // Both allow: a new project and the exit goes on.
    cloud().uploadingAnswer = true;
    {
        // Answer 2 passes the save question and the uploads agree, so the project is dropped and
        // its edited flag reads false afterwards.
        ModalAnswerer modals({ 2 });
        EXPECT_TRUE(editor->checkExit());
    }
    EXPECT_FALSE(edited());
}

// A recording the recorder hands over is opened for editing, not edited: closing right after
// asks no save question.
TEST_F(Library, HandedOverRecordingsAreNoEdit)
{
    QTemporaryDir dir;
    const QString recording = dir.filePath("recording.mp4");
    // One second of an ffmpeg lavfi test pattern at 320x180 and 25 fps, encoded as H.264 in
    // yuv420p; -y overwrites any file already at the path.
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
        { "-hide_banner", "-loglevel", "error", "-y", "-f", "lavfi", "-i", "testsrc2=s=320x180:r=25:d=1", "-c:v",
            "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", recording });
    // Waits up to 60 s; a timeout or a nonzero exit code stops the test here.
    ASSERT_TRUE(ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0);
    IKsActionFactory *f = IKsActionFactory::getInstance();
    // Sources are released and a new project is started, so the recording is the only source and
    // the edited flag starts false.
    f->toReleaseAllSource();
    f->newProject();
    markEdited(false);
    ITavoZebEdit *editor = ITavoZebEdit::getInstance();
    editor->addSourceFiles({ recording });
    // Sources load asynchronously: this polls for up to 30 s until a source info for the
    // recording's path has a source bound to it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const auto &info : f->getSourceInfos())
                if (info.path == recording && info.source)
                    return true;
            return false;
        },
        30000));
    // A further 50 ms lets queued reactions to the load run, so a late change to the edited flag
    // would be caught by the next check.
    QTest::qWait(50);
    EXPECT_FALSE(edited());
    {
        // Answer 3 would cancel a save question, so a true result together with an empty seen list
        // shows that no question was asked.
        ModalAnswerer modals({ 3 });
        EXPECT_TRUE(editor->checkExit());
        EXPECT_TRUE(modals.seen.isEmpty()) << modals.seen.join('\n').toStdString();
    }
    f->toReleaseAllSource();
}
