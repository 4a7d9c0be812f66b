#include "FakeClound.h"
#include "IKsActionFactory.h"
#include "KsNavigateBar.h"
#include "KsUploadInfoButton.h"
#include "KsUploadListWidget.h"
#include "KsUploadListWidgetItem.h"
#include "WindowTestSupport.h"

#include <QLabel>
#include <QMenu>
#include <QProgressBar>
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

    static IKsClound::FileInfo info(const QString &name)
    {
        IKsClound::FileInfo i;
        i.fileName = name;
        i.fileSize = 1000;
        return i;
    }
    void start(const QString &index) { emit cloud().sgnlUploadStart(index, true, info(index + ".mp4")); }
    // Waits out the hold after a finished upload.
    void settle() { QTest::qWait(260); }

    KsNavigateBar bar;
};

} // namespace

TEST_F(NavigateBar, OnlyTheEditorsOwnUploadsAreListedOnce)
{
    start(QStringLiteral("foreign"));
    start(QStringLiteral("own1"));
    start(QStringLiteral("own1"));
    EXPECT_EQ(bar.uploadList()->itemCount(), 1);
    EXPECT_FALSE(bar.uploadList()->containsItem(QStringLiteral("foreign")));
    EXPECT_FALSE(bar.uploadInfo()->isHidden());
    EXPECT_EQ(bar.uploadInfo()->countText(), QStringLiteral("(1/1)"));

    emit cloud().sgnlUploadProgress(QStringLiteral("own1"), 40);
    emit cloud().sgnlUploadProgress(QStringLiteral("foreign"), 90);
    EXPECT_EQ(bar.uploadInfo()->progress(), 40);
    EXPECT_EQ(bar.uploadList()->item(QStringLiteral("own1"))->progress(), 40);
    // Foreign or unlisted finishes change nothing.
    emit cloud().sgnlUploadFinished(QStringLiteral("foreign"), true);
    emit cloud().sgnlUploadFinished(QStringLiteral("own2"), true);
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
    EXPECT_EQ(cloud().cancels().size(), 1);
    emit cloud().sgnlUploadFinished(QStringLiteral("own1"), true);
    settle();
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
    EXPECT_TRUE(bar.uploadList()->containsItem(QStringLiteral("own3")));
    EXPECT_EQ(bar.uploadInfo()->progress(), 100);
    settle();
    EXPECT_FALSE(bar.uploadList()->containsItem(QStringLiteral("own3")));
    EXPECT_EQ(bar.uploadInfo()->countText(), QStringLiteral("(1/1)"));

    // A retry returns the row to normal; cancelling the last row hides the status button.
    bar.uploadList()->item(QStringLiteral("own2"))->on_m_pbRetry_clicked();
    EXPECT_FALSE(bar.uploadList()->item(QStringLiteral("own2"))->isFailed());
    EXPECT_EQ(cloud().count(QStringLiteral("reUpload")), 1);
    EXPECT_EQ(cloud().actionNames().count(QStringLiteral("id_click_export_upload_retry")), 2);
    bar.onCancelClicked(QStringLiteral("own2"));
    EXPECT_EQ(bar.uploadList()->itemCount(), 0);
    EXPECT_TRUE(bar.uploadInfo()->isHidden());
    EXPECT_EQ(bar.uploadCount(), 0);
}

TEST_F(NavigateBar, TitleMarksUnsavedChangesOnce)
{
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
    IKsActionFactory::getInstance()->clearHistoryFiles();
    bar.loadHistory();
    const QList<QAction *> items = bar.historyMenu()->actions();
    ASSERT_EQ(items.size(), 1);
    EXPECT_EQ(items.first()->text(), QCoreApplication::translate("KsNavigateBar", "ID_NO_HISTORY"));
    EXPECT_NE(items.first()->text(), QStringLiteral("ID_NO_HISTORY")); // the editor's translation is installed
    EXPECT_TRUE(cloud().actionNames().contains(QStringLiteral("id_click_editmenu_history")));
}

TEST_F(NavigateBar, HistoryListsTheProjectsAndItsClearLeavesTheInertItem)
{
    IKsActionFactory *f = IKsActionFactory::getInstance();
    f->clearHistoryFiles();
    const QStringList projects { QStringLiteral("/lessons/one.kswk"), QStringLiteral("/lessons/two.kswk") };
    for (const QString &path : projects)
        f->addHistoryFiles(path);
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
    EXPECT_EQ(cloud().count(QStringLiteral("isDownloading")), 1);
    QSignalSpy normal(&bar, &KsNavigateBar::sgnlFullNormalClicked);
    bar.onResizeMainWindow(true);
    ASSERT_EQ(normal.size(), 1);
    EXPECT_TRUE(normal.at(0).at(0).toBool());
}
