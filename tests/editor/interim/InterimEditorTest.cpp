/*
 * Checks the editor singleton behind ITavoZebEdit: there is one instance per process, unInit can
 * repeat, and init re-parents it. The main window is made lazily and only once, each close is
 * relayed as one sgnlClosed, and releaseMainWindow deletes the window. restoreWindow can be
 * invoked by name, and the handoff from the recorder keeps a list of source files and a history of
 * projects. All the tests share the one instance, so each ends by releasing the window or clearing
 * the parent.
 */
#include "ITavoZebEdit.h"
#include "TavoZebEdit.h"

#include <QPointer>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(InterimEditor, OneEditorPerProcessReachableThroughItsInterface)
{
    ITavoZebEdit *editor = ITavoZebEdit::getInstance();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(ITavoZebEdit::getInstance(), editor);
    QObject *object = editor->getObject();
    EXPECT_TRUE(object->inherits("TavoZebEdit"));
    // qobject_cast works only if the interface is declared to Qt's meta-object system.
    EXPECT_EQ(qobject_cast<ITavoZebEdit *>(object), editor);
    EXPECT_FALSE(editor->checkCrashed());
    EXPECT_FALSE(editor->isOpeningProject());
    EXPECT_TRUE(editor->checkExit()); // nothing unsaved, nothing uploading
    editor->unInit();
    editor->unInit(); // main calls it again after the event loop

    QObject owner;
    editor->init(&owner);
    EXPECT_EQ(object->parent(), &owner);
    editor->init(nullptr); // the singleton must outlive this test's owner
}

TEST(InterimEditor, TheMainWindowIsMadeOnceAndItsCloseIsRelayedOnce)
{
    ITavoZebEdit *editor = ITavoZebEdit::getInstance();
    QWidget *window = editor->mainWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(editor->mainWindow(), window);
    EXPECT_EQ(window->parent(), nullptr);

    EXPECT_GE(editor->getObject()->metaObject()->indexOfSignal("sgnlClosed()"), 0);
    int closed = 0;
    auto connection
        = QObject::connect(static_cast<TavoZebEdit *>(editor), &TavoZebEdit::sgnlClosed, [&closed] { ++closed; });
    // A second round shows that a window closed once still relays its next close, so the count
    // goes 1, then 2.
    for (int round = 1; round <= 2; ++round) {
        window->show();
        window->close();
        EXPECT_EQ(closed, round); // one relay, however often mainWindow() was asked
        EXPECT_FALSE(window->isVisible());
    }
    QObject::disconnect(connection);

    QPointer<QWidget> old(window);
    editor->releaseMainWindow();
    // QPointer becomes null when its object is deleted, which proves the window was destroyed and
    // not just hidden.
    EXPECT_TRUE(old.isNull());
    editor->releaseMainWindow(); // without a window: nothing
    QWidget *fresh = editor->mainWindow();
    ASSERT_NE(fresh, nullptr);
    editor->releaseMainWindow();
}

TEST(InterimEditor, RestoreWindowByNameBringsAMinimisedWindowBack)
{
    QWidget *window = ITavoZebEdit::getInstance()->mainWindow();
    window->showMinimized();
    ASSERT_TRUE(window->isMinimized());
    // invokeMethod returns false unless restoreWindow is a slot or an invokable method.
    ASSERT_TRUE(QMetaObject::invokeMethod(window, "restoreWindow"));
    EXPECT_FALSE(window->isMinimized());
    EXPECT_TRUE(window->isVisible());
    ITavoZebEdit::getInstance()->releaseMainWindow();
}

TEST(InterimEditor, RemembersWhatTheRecorderHandsOver)
{
    auto *editor = static_cast<TavoZebEdit *>(ITavoZebEdit::getInstance());
    editor->addSourceFiles({ "/r/a.mp4", "/r/b.mp4" });
    editor->openProject("/p/x.kswk");
    editor->openProject("/p/y.kswk");
    // Reopening x moves it after y and does not add a second entry.
    editor->openProject("/p/x.kswk");
    EXPECT_EQ(editor->sourceFiles(), (QStringList { "/r/a.mp4", "/r/b.mp4" }));
    EXPECT_EQ(editor->history(), (QStringList { "/p/y.kswk", "/p/x.kswk" }));
}

} // namespace
