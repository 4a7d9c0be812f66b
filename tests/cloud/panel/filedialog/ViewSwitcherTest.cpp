/*
 * Checks the view switcher, which holds the message page, the list view and the thumbnail view as
 * pages 0, 1 and 2 and relays their signals, and the title strip that can drag the dialog. The
 * fixture shows a 700x400 view at scale 1, and clickRow presses one list row. Display mode 0
 * selects the list and mode 1 the thumbnails. The message, login and loading calls switch to page
 * 0 and back. The tests also cover base-name lookup, carrying multi-selection marks between views,
 * and relaying selections and select-all only from the view shown.
 */
#include "FileDialogTestSupport.h"
#include "KsFileDialogTitle.h"
#include "KsFileDialogView.h"
#include "KsFileDialogViewInitMode.h"
#include "KsFileDialogViewListMode.h"
#include "KsFileDialogViewThumbMode.h"
#include "KsFileListItemWidget.h"
#include "KsFileThumbnaiWidget.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QMovie>
#include <QPushButton>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class ViewSwitcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setUpFileDialogTest();
        view = std::make_unique<KsFileDialogView>(nullptr, 1.0);
        view->resize(700, 400);
        view->show();
    }

    void clickRow(int row)
    {
        sendMouse(view->listView()->rows().at(row), QEvent::MouseButtonPress, QPoint(5, 5));
    }

    std::unique_ptr<KsFileDialogView> view;
};

// Only the name and isFile are set, which is all that base-name lookup and the file list look at.
FileItem entry(const QString &name, bool isFile)
{
    FileItem item;
    item.name = name;
    item.isFile = isFile;
    return item;
}

} // namespace

TEST(TitleStripSizes, ScaleWithTheDialog)
{
    setUpFileDialogTest();
    for (double s : dialogScales()) {
        KsFileDialogTitle title(nullptr, s);
        // The close button is 38x38 and the left margin 10 pixels at scale 1, both truncated after
        // scaling.
        EXPECT_EQ(title.closeButton()->size(), QSize(int(38 * s), int(38 * s))) << s;
        EXPECT_EQ(title.layout()->contentsMargins(), QMargins(int(10 * s), 0, 0, 0)) << s;
        EXPECT_TRUE(title.styleSheet().contains(QStringLiteral("font:%1px").arg(int(14 * s))));
        if (s != 0.8) {
            title.setTitle("Open");
            title.setSubTitle(" - Desktop");
            title.resize(int(600 * s), int(38 * s));
            title.show();
            keepScreenshot(&title, "title_strip", s);
        }
    }
}

TEST(TitleStripTest, LeftDragMovesTheDialogTakenAtConstructionRightDragDoesNot)
{
    setUpFileDialogTest();
    QWidget dialog;
    auto *frame = new QWidget(&dialog);
    // At construction the title's top-level ancestor is the dialog, and that stays its drag target
    // after the layouts move it inside another widget.
    auto *title = new KsFileDialogTitle(frame, 1.0);
    // The dialog's layouts move the strip elsewhere afterwards; the dialog still moves.
    auto *layout = new QHBoxLayout(&dialog);
    auto *other = new QWidget;
    layout->addWidget(other);
    auto *otherLayout = new QHBoxLayout(other);
    otherLayout->addWidget(title);
    EXPECT_EQ(title->dragTarget(), &dialog);
    dialog.move(100, 100);
    dialog.show();
    const QPoint start = dialog.pos();

    // A right-button drag leaves the dialog in place.
    sendMouse(title, QEvent::MouseButtonPress, QPoint(10, 10), Qt::RightButton);
    sendMouse(title, QEvent::MouseMove, QPoint(40, 30), Qt::NoButton, Qt::RightButton);
    sendMouse(title, QEvent::MouseButtonRelease, QPoint(40, 30), Qt::RightButton);
    EXPECT_EQ(dialog.pos(), start);

    // A left-button drag of (30,20) moves the dialog by the same offset.
    sendMouse(title, QEvent::MouseButtonPress, QPoint(10, 10));
    sendMouse(title, QEvent::MouseMove, QPoint(40, 30), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(dialog.pos(), start + QPoint(30, 20));

    KsFileDialogTitle alone(nullptr, 1.0);
    // A title with no parent drags itself, and lastText returns the last text set, here the
    // subtitle.
    EXPECT_EQ(alone.dragTarget(), &alone);
    alone.setTitle("a");
    alone.setSubTitle("b");
    EXPECT_EQ(alone.lastText(), "b");
}

TEST_F(ViewSwitcherTest, OpenCurrentOnTheMessagePageDoesNothing)
{
    view->storeItems(makeListing(3));
    view->setDisplayMode(0);
    view->listView()->rows().size();
    clickRow(1);
    // While the message page is shown, openCurrent ignores the row clicked before.
    view->showMessage(true, "ID_RES_LISTNULL", QPixmap());
    EXPECT_EQ(view->currentPage(), 0);
    QSignalSpy open(view.get(), &KsFileDialogView::sgl_OpenFile);
    view->openCurrent();
    EXPECT_EQ(open.count(), 0);
    // Hiding the message returns to the list page, where the same call opens that row.
    view->showMessage(false, QString(), QPixmap());
    EXPECT_EQ(view->currentPage(), 1);
    view->openCurrent();
    EXPECT_EQ(open.count(), 1);
}

TEST_F(ViewSwitcherTest, FindFileByBaseNameMatchesTheWholeTextBeforeTheFirstDot)
{
    // With nothing stored, the lookup returns an empty string.
    EXPECT_EQ(view->findFileByBaseName("movie"), "");
    // Only files are considered, and the whole text before the first dot must equal the argument.
    // So "mov" finds nothing, and "movie" finds movie.mp4, which comes before movie.old.mp4 in the
    // listing.
    view->storeItems({entry("movie", false), entry("movie2.mp4", true), entry("movie.mp4", true),
                      entry("movie.old.mp4", true)});
    EXPECT_EQ(view->findFileByBaseName("movie"), "movie.mp4");
    EXPECT_EQ(view->findFileByBaseName("movie2"), "movie2.mp4");
    EXPECT_EQ(view->findFileByBaseName("mov"), "");
    // fileNames lists files only, in listing order, and the completer model holds the same list.
    EXPECT_EQ(view->fileNames(), (QStringList{"movie2.mp4", "movie.mp4", "movie.old.mp4"}));
    EXPECT_EQ(view->completerModel()->stringList(), view->fileNames());
}

TEST_F(ViewSwitcherTest, ChangingModeKeepsMultiSelectionMarks)
{
    view->setMultiSelect(true);
    view->setItems(makeListing(10, {7}));
    clickRow(3);
    clickRow(7);
    // In multi-selection the chosen indexes are joined with '/'. That string is carried into the
    // thumbnail tiles and back into the list rows.
    EXPECT_EQ(view->lastSelection(), "3/7");
    view->setDisplayMode(1);
    EXPECT_EQ(view->currentPage(), 2);
    const auto tiles = view->thumbView()->tiles();
    ASSERT_EQ(tiles.size(), 10);
    for (KsFileThumbnaiWidget *tile : tiles)
        EXPECT_EQ(tile->isSelected(), tile->index() == 3 || tile->index() == 7) << tile->index();
    view->setDisplayMode(0);
    for (KsFileListItemWidget *row : view->listView()->rows())
        EXPECT_EQ(row->isSelected(), row->index() == 3 || row->index() == 7) << row->index();
}

TEST_F(ViewSwitcherTest, SingleSelectionIsNotCarriedToTheOtherView)
{
    view->setItems(makeListing(5));
    clickRow(2);
    // A single selection leaves lastSelection empty, so there is nothing to carry to the other
    // view.
    EXPECT_EQ(view->lastSelection(), "");
    view->setDisplayMode(1);
    for (KsFileThumbnaiWidget *tile : view->thumbView()->tiles())
        EXPECT_FALSE(tile->isSelected());
}

TEST_F(ViewSwitcherTest, MultiSelectionRelaysFilesOnlyAndOpeningAFolderForgetsIt)
{
    view->setMultiSelect(true);
    view->setItems(makeListing(10, {7}));
    QSignalSpy selected(view.get(), &KsFileDialogView::sgl_SelectedFile);
    QSignalSpy opened(view.get(), &KsFileDialogView::sgl_OpenDir);
    // Clicking the folder is recorded in lastSelection but not relayed. The later file click is
    // relayed, with the joined selection "7/2" as its fifth argument.
    clickRow(7);
    EXPECT_EQ(selected.count(), 0);
    EXPECT_EQ(view->lastSelection(), "7");
    clickRow(2);
    ASSERT_EQ(selected.count(), 1);
    EXPECT_EQ(selected.at(0).at(2).toString(), "file2.mp4");
    EXPECT_EQ(selected.at(0).at(4).toString(), "7/2");
    // Opening a folder clears the recorded multi-selection.
    sendMouse(view->listView()->rows().at(7), QEvent::MouseButtonDblClick, QPoint(5, 5));
    EXPECT_EQ(opened.count(), 1);
    EXPECT_EQ(view->lastSelection(), "");
}

TEST_F(ViewSwitcherTest, FolderChosenAmongTilesIsRelayed)
{
    view->setDisplayMode(1);
    view->setItems(makeListing(4, {2}));
    QSignalSpy dir(view.get(), &KsFileDialogView::sgl_SelectedDir);
    sendMouse(view->thumbView()->tiles().at(2), QEvent::MouseButtonPress, QPoint(5, 5));
    ASSERT_EQ(dir.count(), 1);
    // The second argument is the folder's path within the listing.
    EXPECT_EQ(dir.at(0).at(1).toString(), "lessons/folder2");
}

TEST_F(ViewSwitcherTest, MessagesLoginAndLoadingShowPageZeroAndClearTheSelection)
{
    view->setMultiSelect(true);
    view->setItems(makeListing(4));
    clickRow(1);
    ASSERT_EQ(view->selections().size(), 1);
    // Showing a message switches to page 0 and clears the selection. The login button on that page
    // is relayed as the view's sgl_Login.
    view->showLoginMessage(true, "ID_RES_UNLOGIN", QPixmap(":/rc/icon/ID_UNLOGIN.png"));
    EXPECT_EQ(view->currentPage(), 0);
    EXPECT_TRUE(view->selections().isEmpty());
    EXPECT_TRUE(view->messagePage()->loginButton()->isVisibleTo(view->messagePage()));
    QSignalSpy login(view.get(), &KsFileDialogView::sgl_Login);
    view->messagePage()->loginButton()->click();
    EXPECT_EQ(login.count(), 1);

    QMovie movie(":/rc/icon/ID_WAIT.gif");
    view->setDisplayMode(1);
    view->showLoading(true, &movie);
    EXPECT_EQ(view->currentPage(), 0);
    // When loading ends, the view returns to the page of the current display mode, here the
    // thumbnails.
    view->showLoading(false, &movie);
    EXPECT_EQ(view->currentPage(), 2);
}

TEST_F(ViewSwitcherTest, SelectAllGoesToTheViewShown)
{
    view->setMultiSelect(true);
    view->setDisplayMode(1);
    view->setItems(makeListing(30));
    QSignalSpy thumbAll(view.get(), &KsFileDialogView::sgl_ItemThumbSelectedAll);
    QSignalSpy listAll(view.get(), &KsFileDialogView::sgl_ItemListSelectedAll);
    QSignalSpy none(view.get(), &KsFileDialogView::sgl_MultiUnselectAll);
    // In display mode 1 only the thumbnail view reports select-all. All 30 items are selected, and
    // their indexes are joined in lastSelection.
    view->selectAll(true);
    EXPECT_EQ(thumbAll.count(), 1);
    EXPECT_EQ(listAll.count(), 0);
    EXPECT_EQ(view->selections().size(), 30);
    EXPECT_EQ(view->lastSelection().split('/').size(), 30);
    // Clearing select-all emits sgl_MultiUnselectAll once and empties lastSelection.
    view->selectAll(false);
    EXPECT_EQ(none.count(), 1);
    EXPECT_EQ(view->lastSelection(), "");
    keepScreenshot(view.get(), "view_switcher", 1.0);
}
