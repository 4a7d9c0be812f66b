/*
 * Checks KsNavigateBar's upload status, title, history and File menus, close button and window
 * dragging. SetUp registers own1 to own3 as the editor's upload ids through the action factory,
 * and start() emits cloud()'s upload-start signal for one index, so only those three ids are the
 * bar's to list. Each test gets a new bar as a fixture member. Successful uploads leave their row
 * after a hold, so some checks wait with settle() or qWaitFor before reading. countText reads like
 * "(2/2)" and follows the number of rows.
 */
#include "FakeClound.h"
#include "IKsActionFactory.h"
#include "KsNavigateBar.h"
#include "KsUploadInfoButton.h"
#include "KsUploadListWidget.h"
#include "KsUploadListWidgetItem.h"
#include "WindowTestSupport.h"

#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class NavigateBar : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { prepareEditorProcess(); }
    void SetUp() override
    {
        cloud().reset();
        IKsActionFactory::getInstance()->addUploadId(QStringLiteral("own1"));
        IKsActionFactory::getInstance()->addUploadId(QStringLiteral("own2"));
        IKsActionFactory::getInstance()->addUploadId(QStringLiteral("own3"));
    }

    // Builds a FileInfo carrying the name and a size of 1000; its other fields keep their
    // defaults.
    static IKsClound::FileInfo info(const QString &name)
    {
        IKsClound::FileInfo i;
        i.fileName = name;
        i.fileSize = 1000;
        return i;
    }
    // The index serves as the upload id and, with .mp4 added, as the file name; true is passed as
    // the second argument.
    void start(const QString &index) { emit cloud().sgnlUploadStart(index, true, info(index + ".mp4")); }
    // Gives a wrong change the time of the hold after a finished upload to show; what must
    // change is waited for.
    void settle() { QTest::qWait(260); }

    // Constructed with the fixture before SetUp runs, so every test starts with a new bar.
    KsNavigateBar bar;
};

} // namespace

TEST_F(NavigateBar, OnlyTheEditorsOwnUploadsAreListedOnce)
{
    start(QStringLiteral("foreign"));
    start(QStringLiteral("own1"));
    // The repeated start for own1 must not add a second row.
    start(QStringLiteral("own1"));
    EXPECT_EQ(bar.uploadList()->itemCount(), 1);
    EXPECT_FALSE(bar.uploadList()->containsItem(QStringLiteral("foreign")));
    EXPECT_FALSE(bar.uploadInfo()->isHidden());
    EXPECT_EQ(bar.uploadInfo()->countText(), QStringLiteral("(1/1)"));

    emit cloud().sgnlUploadProgress(QStringLiteral("own1"), 40);
    emit cloud().sgnlUploadProgress(QStringLiteral("foreign"), 90);
    // Only own1's 40 is shown; the foreign upload's 90 is ignored.
    EXPECT_EQ(bar.uploadInfo()->progress(), 40);
    EXPECT_EQ(bar.uploadList()->item(QStringLiteral("own1"))->progress(), 40);
    // Foreign or unlisted finishes change nothing.
    emit cloud().sgnlUploadFinished(QStringLiteral("foreign"), true);
    emit cloud().sgnlUploadFinished(QStringLiteral("own2"), true);
    // settle gives any wrong removal the time of the hold to happen before the counts are read.
    settle();
    EXPECT_EQ(bar.uploadList()->itemCount(), 1);
    EXPECT_EQ(bar.uploadCount(), 1);
}

TEST_F(NavigateBar, TheCountFollowsTheRowsThroughCancelFinishAndError)
{
    start(QStringLiteral("own1"));
    start(QStringLiteral("own2"));
    start(QStringLiteral("own3"));
    EXPECT_EQ(bar.uploadInfo()->countText(), QStringLiteral("(3/3)"));

    // Cancel, then a late finish for the cancelled upload: nothing counted twice.
    bar.onCancelClicked(QStringLiteral("own1"));
    // The cancel is passed on to cloud() exactly once.
    EXPECT_EQ(cloud().cancels().size(), 1);
    emit cloud().sgnlUploadFinished(QStringLiteral("own1"), true);
    settle();
    // The cancel took the count from 3 to 2, and the late finish for own1 does not lower it again.
    EXPECT_EQ(bar.uploadInfo()->countText(), QStringLiteral("(2/2)"));

    // An error and a failed finish keep the row, marked failed.
    emit cloud().sgnlError(QStringLiteral("own2"), 3);
    emit cloud().sgnlUploadFinished(QStringLiteral("own2"), false);
    settle();
    ASSERT_TRUE(bar.uploadList()->containsItem(QStringLiteral("own2")));
    EXPECT_TRUE(bar.uploadList()->item(QStringLiteral("own2"))->isFailed());
    EXPECT_EQ(bar.uploadInfo()->countText(), QStringLiteral("(2/2)"));

    // A success is held full for a moment, then leaves.
    emit cloud().sgnlUploadFinished(QStringLiteral("own3"), true);
    // Right after the success, the row is still listed and the status shows 100.
    EXPECT_TRUE(bar.uploadList()->containsItem(QStringLiteral("own3")));
    EXPECT_EQ(bar.uploadInfo()->progress(), 100);
    // Allows up to 10 s for the row to leave once its hold ends.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !bar.uploadList()->containsItem(QStringLiteral("own3")); }, 10000));
    EXPECT_EQ(bar.uploadInfo()->countText(), QStringLiteral("(1/1)"));

    // A retry returns the row to normal; cancelling the last row hides the status button.
    bar.uploadList()->item(QStringLiteral("own2"))->on_m_pbRetry_clicked();
    EXPECT_FALSE(bar.uploadList()->item(QStringLiteral("own2"))->isFailed());
    EXPECT_EQ(cloud().count(QStringLiteral("reUpload")), 1);
    EXPECT_EQ(cloud().actionNames().count(QStringLiteral("id_click_export_upload_retry")), 2);
    bar.onCancelClicked(QStringLiteral("own2"));
    // Cancelling own2, the last row, empties the list, hides the status button and sets the count
    // to 0.
    EXPECT_EQ(bar.uploadList()->itemCount(), 0);
    EXPECT_TRUE(bar.uploadInfo()->isHidden());
    EXPECT_EQ(bar.uploadCount(), 0);
}

TEST_F(NavigateBar, TitleMarksUnsavedChangesOnce)
{
    // A name that already ends in * gains no second one when marked edited, and clearing the edit
    // removes the mark.
    bar.onProjectNameChanged(QStringLiteral("Lesson*"));
    bar.onProjectEditChanged(true);
    EXPECT_EQ(bar.title(), QStringLiteral("Lesson*"));
    bar.onProjectEditChanged(false);
    EXPECT_EQ(bar.title(), QStringLiteral("Lesson"));
    bar.onProjectEditChanged(true);
    EXPECT_EQ(bar.title(), QStringLiteral("Lesson*"));
}

TEST_F(NavigateBar, EmptyHistoryShowsOneInertItem)
{
    // The factory's history is cleared first, so loadHistory finds no projects.
    IKsActionFactory::getInstance()->clearHistoryFiles();
    bar.loadHistory();
    const QList<QAction *> items = bar.historyMenu()->actions();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first()->text(), QCoreApplication::translate("KsNavigateBar", "ID_NO_HISTORY"));
    EXPECT_NE(items.first()->text(), QStringLiteral("ID_NO_HISTORY")); // the editor's translation is installed
    // Loading the history also logs id_click_editmenu_history.
    EXPECT_TRUE(cloud().actionNames().contains(QStringLiteral("id_click_editmenu_history")));
}

TEST_F(NavigateBar, HistoryListsTheProjectsAndItsClearLeavesTheInertItem)
{
    IKsActionFactory *f = IKsActionFactory::getInstance();
    f->clearHistoryFiles();
    const QStringList projects { QStringLiteral("/lessons/one.kswk"), QStringLiteral("/lessons/two.kswk") };
    for (const QString &path : projects)
        f->addHistoryFiles(path);
    // The menu is compared with the list the factory returns, so the expected order is the
    // factory's, not the order the paths were added in.
    const QStringList stored = f->getHistoryFiles();
    ASSERT_EQ(stored.size(), 2);
    bar.loadHistory();
    QList<QAction *> items = bar.historyMenu()->actions();
    ASSERT_EQ(items.size(), 4) << "two projects, a separator and the clear item";
    EXPECT_EQ((QStringList { items.at(0)->text(), items.at(1)->text() }), stored);
    EXPECT_TRUE(items.at(2)->isSeparator());
    EXPECT_EQ(items.at(3)->text(), QCoreApplication::translate("KsNavigateBar", "ID_CLEAR_HISTORY"));
    // Loading again rebuilds the list rather than adding to it.
    bar.loadHistory();
    items = bar.historyMenu()->actions();
    ASSERT_EQ(items.size(), 4);

    // Triggering the clear item empties the factory's history and rebuilds the menu at once; the
    // reads below check this without another loadHistory.
    items.at(3)->trigger();
    EXPECT_TRUE(f->getHistoryFiles().isEmpty());
    EXPECT_TRUE(cloud().actionNames().contains(QStringLiteral("id_click_editmenu_clear_history")));
    items = bar.historyMenu()->actions();
    ASSERT_FALSE(items.isEmpty());
    EXPECT_EQ(items.first()->text(), QCoreApplication::translate("KsNavigateBar", "ID_NO_HISTORY"));
    for (QAction *item : qAsConst(items))
        EXPECT_FALSE(projects.contains(item->text())) << "no project stays listed";
    bar.loadHistory();
    EXPECT_EQ(bar.historyMenu()->actions().size(), 1) << "the next opening shows the inert item alone";
}

TEST_F(NavigateBar, CloseStopsAtTheFirstRefusal)
{
    QSignalSpy closed(&bar, &KsNavigateBar::sgnlCloseClicked);
    bar.on_m_pbClose_clicked(); // nothing edited, nothing downloading
    EXPECT_EQ(closed.size(), 1);
    // The close checks isDownloading once.
    EXPECT_EQ(cloud().count(QStringLiteral("isDownloading")), 1);
    QSignalSpy normal(&bar, &KsNavigateBar::sgnlFullNormalClicked);
    // onResizeMainWindow(true) must emit sgnlFullNormalClicked with true as its first argument.
    bar.onResizeMainWindow(true);
    ASSERT_EQ(normal.size(), 1);
    EXPECT_TRUE(normal.at(0).at(0).toBool());
}

// The File menu's items in their order, with their shortcuts and what each one starts.
TEST_F(NavigateBar, FileMenuItemsShortcutsAndWhatTheyStart)
{
    IKsActionFactory *f = IKsActionFactory::getInstance();
    // Texts are looked up in the KsNavigateBar translation context; a text starting with ID_ would
    // be an untranslated key.
    const auto text = [](const char *key) { return QCoreApplication::translate("KsNavigateBar", key); };
    const QList<QAction *> items = bar.fileMenu()->actions();
    struct Row
    {
        QString text; // empty: a separator
        QKeySequence shortcut;
    };
    // The Save and Save As rows come from the factory's own actions, which the menu holds directly
    // at indices 4 and 5.
    const QList<Row> rows = {
        { text("ID_FILE_NEW"), QKeySequence(QKeySequence::New) },
        { text("ID_FILE_OPEN"), QKeySequence(QKeySequence::Open) },
        { text("ID_FILE_HISTORY"), {} },
        { {}, {} },
        { f->getActionProjectSave()->text(), f->getActionProjectSave()->shortcut() },
        { f->getActionProjectSaveAs()->text(), f->getActionProjectSaveAs()->shortcut() },
        { {}, {} },
        { text("ID_IMPORT_SOURCE"), {} },
        { text("ID_EXPORT_VIDEO"), {} },
        { {}, {} },
        { text("ID_ZEB_EDIT_SETTING"), {} },
        { {}, {} },
        { text("ID_EXIT_APP"), QKeySequence(QStringLiteral("Alt+F4"), QKeySequence::PortableText) },
    };
    // The sizes must match first, so the indexed loop cannot read past either list.
    ASSERT_EQ(items.size(), rows.size());
    for (int i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(items.at(i)->isSeparator(), rows.at(i).text.isEmpty());
        if (rows.at(i).text.isEmpty())
            continue;
        EXPECT_EQ(items.at(i)->text(), rows.at(i).text);
        EXPECT_FALSE(items.at(i)->text().startsWith(QStringLiteral("ID_")));
        EXPECT_EQ(items.at(i)->shortcut(), rows.at(i).shortcut);
    }
    EXPECT_EQ(items.at(2)->menu(), bar.historyMenu());
    EXPECT_EQ(items.at(4), f->getActionProjectSave());
    EXPECT_EQ(items.at(5), f->getActionProjectSaveAs());

    QSignalSpy exported(&bar, &KsNavigateBar::sgnlVideoExport);
    QSignalSpy settings(&bar, &KsNavigateBar::sgnlSettingClicked);
    // Indices 8 and 10 are export and settings: each emits its signal once, and only export logs
    // an action name.
    items.at(8)->trigger();
    items.at(10)->trigger();
    EXPECT_EQ(exported.size(), 1);
    EXPECT_EQ(settings.size(), 1);
    EXPECT_EQ(cloud().actionNames(), QStringList({ QStringLiteral("id_click_editmenu_export") }));
}

// The bar drags its window, but not a maximised one; a double click toggles the size instead.
TEST_F(NavigateBar, DragMovesTheWindowUnlessMaximisedAndDoubleClickToggles)
{
    QWidget window;
    window.resize(800, 200);
    bar.setParent(&window);
    // The bar is the fixture's: it leaves the window before the window goes, whatever happens.
    struct Unparent
    {
        QWidget &widget;
        ~Unparent() { widget.setParent(nullptr); }
    } unparent { bar };
    bar.setGeometry(0, 0, 800, 40);
    window.move(100, 100);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // Mouse events go straight to the bar, with the global position taken from mapToGlobal, so no
    // real pointer is needed.
    const auto send = [&](QEvent::Type type, const QPoint &at, Qt::MouseButton button, Qt::MouseButtons held) {
        QMouseEvent event(type, at, bar.mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(&bar, &event);
    };
    const QPoint start = window.pos();
    const QPoint press(300, 20);
    // Press, move by 30,20 with the left button held, then release: the window must move by the
    // same 30,20.
    send(QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, press + QPoint(30, 20), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, press + QPoint(30, 20), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(window.pos(), start + QPoint(30, 20));

    QSignalSpy resized(&bar, &KsNavigateBar::sgnlFullNormalClicked);
    auto *normal = bar.findChild<QPushButton *>(QStringLiteral("m_pbNormal"));
    ASSERT_NE(normal, nullptr);
    // The double click must flip m_pbNormal's checked state and emit the new state.
    const bool before = normal->isChecked();
    send(QEvent::MouseButtonDblClick, press, Qt::LeftButton, Qt::LeftButton);
    ASSERT_EQ(resized.size(), 1);
    EXPECT_EQ(resized.at(0).at(0).toBool(), !before);
    EXPECT_EQ(normal->isChecked(), !before);

    // Once maximised, the same drag must leave the window where it is.
    window.showMaximized();
    ASSERT_TRUE(window.isMaximized());
    const QPoint maximised = window.pos();
    send(QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    send(QEvent::MouseMove, press + QPoint(30, 20), Qt::NoButton, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, press + QPoint(30, 20), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(window.pos(), maximised);
}
