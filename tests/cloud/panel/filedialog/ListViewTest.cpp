/*
 * Checks the list mode of the file dialog's view as fed by a KsFileItemStore. The fixture makes a
 * shown 600 by 300 view at scale 1.0 bound to its own store; load fills the store, sets single or
 * multi selection and calls refresh, which rebuilds the rows. Rows are built in batches as the
 * list is scrolled, so tests that need later rows scroll to the bottom first. Selection and
 * opening are driven by synthetic mouse presses on row widgets and checked with signal spies.
 */
#include "FileDialogTestSupport.h"
#include "KsFileDialogViewListMode.h"
#include "KsFileItemStore.h"
#include "KsFileListItemWidget.h"
#include "KsFileListWidget.h"

#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ListViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setUpFileDialogTest();
        view = std::make_unique<KsFileDialogViewListMode>(nullptr, 1.0);
        // The view keeps a pointer to store; store is declared before view, so view is destroyed
        // first.
        view->setItemStore(&store);
        view->resize(600, 300);
        view->show();
    }

    void load(int count, const QList<int> &folders = {}, bool multi = false)
    {
        store.setItems(makeListing(count, folders));
        view->setMultiSelect(multi);
        view->refresh();
    }

    // Scrolls the list to its bottom once its new rows are laid out.
    void scrollToBottom()
    {
        // Laying out the items and processing events lets the scroll range cover the rows just
        // added; otherwise maximum() could still be the old bottom and no new batch would load.
        view->list()->doItemsLayout();
        QApplication::processEvents();
        QScrollBar *bar = view->list()->verticalScrollBar();
        bar->setValue(bar->maximum());
    }

    // A left press at (5,5) inside the row widget itself; no release follows.
    void click(int row) { sendMouse(view->rows().at(row), QEvent::MouseButtonPress, QPoint(5, 5)); }

    KsFileItemStore store;
    std::unique_ptr<KsFileDialogViewListMode> view;
};

} // namespace

TEST(ListViewSizes, HeaderAndRowsScaleWithTheDialog)
{
    setUpFileDialogTest();
    for (double s : dialogScales()) {
        KsFileItemStore store;
        store.setItems(makeListing(6, {1}));
        KsFileDialogViewListMode view(nullptr, s);
        view.setItemStore(&store);
        view.refresh();
        QList<int> widths;
        // Only the header labels, direct children whose text begins with two spaces, are measured,
        // in creation order: 260, 180 and 100 pixels, scaled.
        for (QLabel *label : view.findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (label->text().startsWith("  "))
                widths.append(label->width());
        }
        EXPECT_EQ(widths, (QList<int>{int(260 * s), int(180 * s), int(100 * s)})) << s;
        ASSERT_EQ(view.rows().size(), 6);
        // Each row is 30 pixels high, e.g. 24 at scale 0.8.
        EXPECT_EQ(view.rows().first()->height(), int(30 * s)) << s;
        if (s != 0.8) {
            view.resize(int(640 * s), int(260 * s));
            view.show();
            view.rows().at(2)->setSelected(true);
            keepScreenshot(&view, "list_view", s);
        }
    }
}

TEST_F(ListViewTest, RowsAreMadeTwentyAtATimeAtTheBottom)
{
    load(45);
    // Of 45 entries 20 rows are built first; each scroll to the bottom adds up to 20 more, giving
    // 40 and then 45, and a further scroll adds nothing.
    EXPECT_EQ(view->rows().size(), 20);
    scrollToBottom();
    EXPECT_EQ(view->rows().size(), 40);
    scrollToBottom();
    EXPECT_EQ(view->rows().size(), 45);
    scrollToBottom();
    EXPECT_EQ(view->rows().size(), 45);
    // Rows keep listing order across batches.
    for (int i = 0; i < 45; ++i)
        EXPECT_EQ(view->rows().at(i)->item().name, QStringLiteral("file%1.mp4").arg(i));

    // An empty listing clears both the row widgets and the list's items.
    load(0);
    EXPECT_TRUE(view->rows().isEmpty());
    EXPECT_EQ(view->list()->count(), 0);
}

TEST(ListViewRows, SizeTexts)
{
    struct Case
    {
        qint64 bytes;
        const char *text;
    };
    // Below 1024 bytes the count is exact; KB is rounded to a whole number (1536 gives 2 KB),
    // while MB and GB take two decimals (1572864 = 1.5*1048576 gives 1.50 MB).
    const Case cases[] = {{0, "0 B"}, {1023, "1023 B"}, {1536, "2 KB"}, {1048576, "1.00 MB"}, {1073741824, "1.00 GB"},
                          {1572864, "1.50 MB"}};
    for (const Case &c : cases)
        EXPECT_EQ(KsFileListItemWidget::formatSize(c.bytes), c.text) << c.bytes;
}

TEST_F(ListViewTest, FolderShowsNoSizeAndLongNamesAreCutWithTheirToolTip)
{
    QList<FileItem> items = makeListing(3, {1});
    // An 80-character name plus suffix, long enough to be cut.
    items[2].name = QString(80, QLatin1Char('n')) + ".mp4";
    store.setItems(items);
    view->refresh();
    auto labels = [this](int row) { return view->rows().at(row)->findChildren<QLabel *>(); };
    const QStringList folderTexts = [&] {
        QStringList t;
        for (QLabel *l : labels(1))
            t.append(l->text());
        return t;
    }();
    // The folder row shows a single space where the size would be.
    EXPECT_TRUE(folderTexts.contains(" "));
    bool cut = false, shortTip = false;
    for (QLabel *l : labels(2))
        cut = cut || (l->text().endsWith(QChar(0x2026)) && l->toolTip() == items[2].name);
    for (QLabel *l : labels(0))
        shortTip = shortTip || !l->toolTip().isEmpty();
    EXPECT_TRUE(cut);
    EXPECT_FALSE(shortTip);
}

TEST_F(ListViewTest, MultiSelectionSendsFileNamesAndAllIndexes)
{
    load(10, {7}, true);
    QSignalSpy multi(view.get(), &KsFileDialogViewListMode::sgl_MultiSelectedFile);
    QSignalSpy all(view.get(), &KsFileDialogViewListMode::sgl_ItemListSelectedAll);
    QSignalSpy unselect(view.get(), &KsFileDialogViewListMode::sgl_SetUnselectAllStatus);
    click(3);
    click(1);
    click(7);
    ASSERT_EQ(multi.count(), 3);
    const QList<QVariant> last = multi.last();
    // The first argument follows the row clicked last, the fourth joins selected file names with
    // '/' without the folder, and the sixth joins all selected indexes, folder included, in click
    // order.
    EXPECT_FALSE(last.at(0).toBool()); // the folder was clicked last
    EXPECT_EQ(last.at(3).toString(), "file3.mp4/file1.mp4");
    EXPECT_EQ(last.at(5).toString(), "3/1/7");
    // Three of ten selected is not all.
    EXPECT_FALSE(all.last().at(0).toBool());

    // Clicking the same rows again unselects them; each emits sgl_SetUnselectAllStatus and the
    // joined strings end empty.
    click(3);
    click(1);
    click(7);
    EXPECT_EQ(unselect.count(), 3);
    EXPECT_EQ(multi.last().at(3).toString(), "");
    EXPECT_EQ(multi.last().at(5).toString(), "");
    EXPECT_FALSE(all.last().at(0).toBool());
}

TEST_F(ListViewTest, ThreeOfThreeSelectedReportsAll)
{
    load(3, {}, true);
    QSignalSpy all(view.get(), &KsFileDialogViewListMode::sgl_ItemListSelectedAll);
    click(0);
    click(2);
    click(1);
    // After the third of three rows is selected, the last sgl_ItemListSelectedAll reports true.
    EXPECT_TRUE(all.last().at(0).toBool());
}

TEST_F(ListViewTest, SelectAllRecordsEveryEntryAndLaterRowsAppearSelected)
{
    load(45, {}, true);
    QSignalSpy all(view.get(), &KsFileDialogViewListMode::sgl_ItemListSelectedAll);
    QSignalSpy multi(view.get(), &KsFileDialogViewListMode::sgl_MultiSelectedFile);
    // setSelectAll sets the wanted state and applySelectAll acts on it, recording all 45 entries
    // in the store although only 20 rows exist yet.
    view->setSelectAll(true);
    view->applySelectAll();
    EXPECT_EQ(store.selections().size(), 45);
    ASSERT_EQ(all.count(), 1);
    EXPECT_TRUE(all.at(0).at(0).toBool());
    EXPECT_EQ(multi.at(0).at(5).toString().split('/').size(), 45);
    // Two scrolls build the remaining 25 rows, which come up already selected.
    scrollToBottom();
    scrollToBottom();
    ASSERT_EQ(view->rows().size(), 45);
    for (KsFileListItemWidget *row : view->rows())
        EXPECT_TRUE(row->isSelected()) << row->index();

    QSignalSpy none(view.get(), &KsFileDialogViewListMode::sgl_MultiUnselectAll);
    // Clearing select-all emits sgl_MultiUnselectAll once and empties the store's selections.
    view->setSelectAll(false);
    view->applySelectAll();
    EXPECT_EQ(none.count(), 1);
    EXPECT_TRUE(store.selections().isEmpty());
    for (KsFileListItemWidget *row : view->rows())
        EXPECT_FALSE(row->isSelected());
}

TEST_F(ListViewTest, SingleSelectionMarksOneRowAndReportsFileOrFolder)
{
    load(5, {2});
    QSignalSpy file(view.get(), &KsFileDialogViewListMode::sgl_SelectedFile);
    QSignalSpy dir(view.get(), &KsFileDialogViewListMode::sgl_SelectedDir);
    click(1);
    click(1); // the selected row stays selected
    click(2);
    // The repeated click on row 1 emits sgl_SelectedFile again, hence two; the folder emits
    // sgl_SelectedDir with pass id, its own path and net id.
    ASSERT_EQ(file.count(), 2);
    EXPECT_EQ(file.at(0), (QList<QVariant>{"ID_OPEN_CLOUD", "lessons", "file1.mp4", "net1", "1"}));
    ASSERT_EQ(dir.count(), 1);
    EXPECT_EQ(dir.at(0), (QList<QVariant>{"ID_OPEN_CLOUD", "lessons/folder2", "net2"}));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(view->rows().at(i)->isSelected(), i == 2);
    // Single selection left the store's selections empty here.
    EXPECT_TRUE(store.selections().isEmpty());
}

TEST_F(ListViewTest, RestoringASingleSelectionMarksOnlyARowThatExists)
{
    load(45);
    // With 45 entries only 20 rows exist, so index 25 has no row and nothing is marked; index 4
    // marks row 4 alone.
    view->showWithSelection("25");
    for (KsFileListItemWidget *row : view->rows())
        EXPECT_FALSE(row->isSelected());
    view->showWithSelection("4");
    for (KsFileListItemWidget *row : view->rows())
        EXPECT_EQ(row->isSelected(), row->index() == 4);
}

TEST_F(ListViewTest, ReturnOpensTheCurrentFileButNeverAFolder)
{
    load(5, {0, 2});
    QSignalSpy open(view.get(), &KsFileDialogViewListMode::sgl_OpenFile);
    click(2);
    // openCurrent on a selected folder emits nothing; on a selected file it emits sgl_OpenFile
    // with the name as third argument.
    view->openCurrent();
    EXPECT_EQ(open.count(), 0);
    click(3);
    view->openCurrent();
    ASSERT_EQ(open.count(), 1);
    EXPECT_EQ(open.at(0).at(2).toString(), "file3.mp4");

    // Multi-selection: the first file row, selected or not.
    load(5, {0, 2}, true);
    // No row was clicked after this reload, yet file1.mp4, the first file since entry 0 is a
    // folder, is opened.
    view->openCurrent();
    ASSERT_EQ(open.count(), 2);
    EXPECT_EQ(open.at(1).at(2).toString(), "file1.mp4");
}

TEST_F(ListViewTest, PressBelowTheLastRowCancelsSelectAll)
{
    load(3);
    QSignalSpy cancel(view.get(), &KsFileDialogViewListMode::sgl_CancelSelAll);
    QWidget *viewport = view->list()->viewport();
    // Three 30-pixel rows fill only the top of the viewport, so a press 5 pixels above its bottom
    // lands below the last row.
    sendMouse(viewport, QEvent::MouseButtonPress, QPoint(10, viewport->height() - 5));
    EXPECT_EQ(cancel.count(), 1);
}

TEST_F(ListViewTest, DoubleClickOnAFolderMayReloadTheListInsideTheClick)
{
    load(5, {1});
    QSignalSpy openDir(view.get(), &KsFileDialogViewListMode::sgl_OpenDir);
    QSignalSpy openFile(view.get(), &KsFileDialogViewListMode::sgl_OpenFile);
    // As the dialog does: opening a folder lists it at once.
    QObject::connect(view.get(), &KsFileDialogViewListMode::sgl_OpenDir, view.get(), [this] {
        store.setItems(makeListing(2));
        view->refresh();
    });
    // A QPointer turns null once the clicked row is destroyed.
    QPointer<KsFileListItemWidget> clicked = view->rows().at(1);
    sendMouse(clicked, QEvent::MouseButtonDblClick, QPoint(5, 5));
    ASSERT_EQ(openDir.count(), 1);
    EXPECT_EQ(openDir.at(0), (QList<QVariant>{"ID_OPEN_CLOUD", "lessons/folder1", "net1"}));
    // The new listing is in place at once, while the old row is only queued for deletion and is
    // gone after the deferred deletes run, so it outlives its own handler.
    EXPECT_EQ(view->rows().size(), 2);
    runDeferredDeletes();
    EXPECT_TRUE(clicked.isNull());

    // A double click on a file row opens the file instead.
    sendMouse(view->rows().at(0), QEvent::MouseButtonDblClick, QPoint(5, 5));
    ASSERT_EQ(openFile.count(), 1);
    EXPECT_EQ(openFile.at(0).at(2).toString(), "file0.mp4");
}
