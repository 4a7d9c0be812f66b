/*
 * Checks the thumbnail grid, which builds tiles from a KsFileItemStore twenty at a time in rows of
 * five, and adds more when the scroll bar reaches its maximum. Local pictures are read elsewhere
 * and come back through the event loop, and pendingPictures counts those still outstanding. The
 * fixture gives each test a shown 700x400 view bound to its own store, and load fills the store
 * from makeListing and calls refresh to rebuild the tiles. Other tests cover the read size, the
 * file signature check and name wrapping. The rest cover selection signals, select-all, and
 * reloads started from inside a tile's own event.
 */
#include "FileDialogTestSupport.h"
#include "KsFileDialogViewThumbMode.h"
#include "KsFileItemStore.h"
#include "KsFileThumbnaiWidget.h"
#include "KsThumbnailLoader.h"

#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

class ThumbViewTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setUpFileDialogTest();
        view = std::make_unique<KsFileDialogViewThumbMode>(nullptr, 1.0);
        view->setItemStore(&store);
        view->resize(700, 400);
        view->show();
    }

    void load(int count, const QList<int> &folders = {}, bool multi = false)
    {
        store.setItems(makeListing(count, folders));
        view->setMultiSelect(multi);
        view->refresh();
    }

    // Events are processed on both sides of adjustSize so that the container covers all current
    // tiles before the scroll bar maximum is read. Moving to that maximum is what asks for the
    // next batch.
    void scrollToBottom()
    {
        QApplication::processEvents();
        view->scrollArea()->widget()->adjustSize();
        QApplication::processEvents();
        QScrollBar *bar = view->scrollArea()->verticalScrollBar();
        bar->setValue(bar->maximum());
    }

    void press(int tile) { sendMouse(view->tiles().at(tile), QEvent::MouseButtonPress, QPoint(5, 5)); }

    // A local file entry of the place whose folder is dir.
    static FileItem localFile(const QString &dir, const QString &name)
    {
        FileItem item;
        item.isFile = true;
        item.name = name;
        item.displayName = name;
        item.passId = "ID_DISK" + dir;
        item.icon = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
        return item;
    }

    bool waitForPictures()
    {
        // Waits up to 20 seconds for every outstanding picture read to be answered.
        return QTest::qWaitFor([this] { return view->pendingPictures() == 0; }, 20000);
    }

    KsFileItemStore store;
    std::unique_ptr<KsFileDialogViewThumbMode> view;
};

QSize shownSize(const KsFileThumbnaiWidget *tile)
{
    // ReturnByValue yields a copy. A label without a picture gives a null pixmap, whose size is
    // empty.
    const QPixmap picture = tile->pictureLabel()->pixmap(Qt::ReturnByValue);
    return picture.size();
}

} // namespace

TEST(ThumbViewSizes, TilesScaleWithTheDialog)
{
    setUpFileDialogTest();
    for (double s : dialogScales()) {
        KsFileItemStore store;
        store.setItems(makeListing(7, {0}));
        KsFileDialogViewThumbMode view(nullptr, s);
        view.setItemStore(&store);
        view.refresh();
        KsFileThumbnaiWidget *tile = view.tiles().first();
        // At scale 1 a tile is 106x134, with an 86x86 picture and an 86x33 name label.
        EXPECT_EQ(tile->size(), QSize(int(106 * s), int(134 * s))) << s;
        EXPECT_EQ(tile->pictureLabel()->size(), QSize(int(86 * s), int(86 * s))) << s;
        EXPECT_EQ(tile->nameLabel()->size(), QSize(int(86 * s), int(33 * s))) << s;
        if (s != 0.8) {
            view.resize(int(680 * s), int(360 * s));
            view.show();
            view.tiles().at(2)->setSelected(true);
            keepScreenshot(&view, "thumbnail_view", s);
        }
    }
}

TEST_F(ThumbViewTest, TilesFillRowsOfFiveTwentyAtATime)
{
    // Only the first 20 of the 45 items become tiles.
    load(45);
    ASSERT_EQ(view->tiles().size(), 20);
    auto *grid = static_cast<QGridLayout *>(view->scrollArea()->widget()->layout());
    int row = -1, column = -1, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(grid->indexOf(view->tiles().at(7)), &row, &column, &rowSpan, &columnSpan);
    // Tile 7 sits at row 7 / 5 = 1 and column 7 % 5 = 2, and the 20 tiles fill 4 rows.
    EXPECT_EQ(row, 1);
    EXPECT_EQ(column, 2);
    EXPECT_EQ(grid->rowCount(), 4);
    // Each scroll to the bottom adds up to 20 tiles: 40, then the last 5, and then nothing more.
    scrollToBottom();
    EXPECT_EQ(view->tiles().size(), 40);
    scrollToBottom();
    EXPECT_EQ(view->tiles().size(), 45);
    scrollToBottom();
    EXPECT_EQ(view->tiles().size(), 45);
}

TEST(ThumbViewPictures, ReadSizeKeepsTheAspectWithTheLongerSideAtTheTile)
{
    struct Case
    {
        QSize original;
        double edge;
        QSize read;
    };
    // The longer side is set to the edge and the other side is truncated: 400x200 at 68.8 gives
    // 68x34.4, which becomes 68x34. Pictures no larger than the edge, such as 50x40, keep their
    // size.
    const Case cases[] = {{{400, 200}, 86, {86, 43}},  {{200, 400}, 86, {43, 86}},    {{50, 40}, 86, {50, 40}},
                          {{86, 86}, 86, {86, 86}},    {{400, 200}, 68.8, {68, 34}}, {{4000, 3000}, 172, {172, 129}}};
    for (const Case &c : cases)
        EXPECT_EQ(KsThumbnailLoader::readSize(c.original, c.edge), c.read) << c.original.width() << "x"
                                                                           << c.original.height() << " " << c.edge;
}

TEST(ThumbViewPictures, SignatureIsReadFromTheFirstFourBytes)
{
    QTemporaryDir dir;
    struct Case
    {
        const char *name;
        QByteArray bytes;
        bool image;
    };
    // Only the leading bytes decide the result, never the file name. The same bytes shifted by
    // one, a file shorter than four bytes, or an empty file all give false.
    const Case cases[] = {
        {"png", QByteArray("\x89PNG\r\n", 6), true},      {"jpeg", QByteArray("\xFF\xD8\xFF\xE0", 4), true},
        {"bmp", QByteArray("BM\x00\x00\x10", 5), true},   {"zero-bmp", QByteArray("\x00\x42\x4D\x00", 4), false},
        {"short", QByteArray("BM"), false},               {"text", QByteArray("hello"), false},
        {"empty", QByteArray(), false},
    };
    for (const Case &c : cases) {
        QFile file(dir.filePath(c.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        EXPECT_EQ(KsFileThumbnaiWidget::isImageFile(file.fileName()), c.image) << c.name;
    }
    // A file that does not exist also gives false.
    EXPECT_FALSE(KsFileThumbnaiWidget::isImageFile(dir.filePath("missing")));
}

TEST_F(ThumbViewTest, LocalPicturesAreReadAtTileSizeAndOtherEntriesShowTheirIcon)
{
    QTemporaryDir dir;
    // The file names are chosen to match the content, except for x.png, which holds text.
    ASSERT_TRUE(makePicture(dir.filePath("wide.png"), {400, 200}));
    ASSERT_TRUE(makePicture(dir.filePath("small.jpg"), {50, 40}));
    ASSERT_TRUE(makePicture(dir.filePath("board.bmp"), {120, 90}));
    QFile text(dir.filePath("x.png"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();

    FileItem cloudPicture = localFile(dir.path(), "wide.png");
    cloudPicture.netId = "net9";
    store.setItems({localFile(dir.path(), "wide.png"), localFile(dir.path(), "small.jpg"),
                    localFile(dir.path(), "board.bmp"), localFile(dir.path(), "x.png"), cloudPicture});
    view->refresh();
    ASSERT_TRUE(waitForPictures());
    const auto tiles = view->tiles();
    // 400x200 is shown at 86x43 and 120x90 at 86x64, since 90 * 86 / 120 = 64.5. The 50x40 picture
    // is shown at its own size, not stretched.
    EXPECT_EQ(shownSize(tiles[0]), QSize(86, 43));
    EXPECT_EQ(shownSize(tiles[1]), QSize(50, 40));
    EXPECT_FALSE(tiles[1]->pictureLabel()->hasScaledContents());
    EXPECT_EQ(shownSize(tiles[2]), QSize(86, 64));
    // The text file and the entry with a netId fall back to their icon, which is stretched over
    // the label.
    for (int i : {3, 4}) {
        EXPECT_FALSE(tiles[i]->pictureIsImage()) << i;
        EXPECT_FALSE(shownSize(tiles[i]).isEmpty()) << i;
        EXPECT_TRUE(tiles[i]->pictureLabel()->hasScaledContents()) << i;
    }
    keepScreenshot(view.get(), "thumbnail_pictures", 1.0);

    // Under an image filter the text file is read as a picture, which fails: it stays empty.
    view->setThumbnailOption(2);
    view->refresh();
    ASSERT_TRUE(waitForPictures());
    EXPECT_TRUE(view->tiles()[3]->pictureIsImage());
    EXPECT_TRUE(shownSize(view->tiles()[3]).isEmpty());
    EXPECT_FALSE(view->tiles()[4]->pictureIsImage());
}

// The 1600x1200 picture reads as 86x64. The second refresh deletes the first tiles while their
// reads may still be running, so answers for those tiles must find no tile to fill.
TEST_F(ThumbViewTest, ReloadWhilePicturesAreReadDropsThemSafely)
{
    QTemporaryDir dir;
    ASSERT_TRUE(makePicture(dir.filePath("p.jpg"), {1600, 1200}));
    QList<FileItem> items;
    for (int i = 0; i < 20; ++i)
        items.append(localFile(dir.path(), "p.jpg"));
    store.setItems(items);
    view->refresh();
    QPointer<KsFileThumbnaiWidget> old = view->tiles().first();
    view->refresh(); // the first tiles go while their pictures may still be read
    runDeferredDeletes();
    EXPECT_TRUE(old.isNull());
    ASSERT_TRUE(waitForPictures());
    QTest::qWait(50); // answers for the dropped tiles arrive and are ignored
    for (KsFileThumbnaiWidget *tile : view->tiles())
        EXPECT_EQ(shownSize(tile), QSize(86, 64));
}

TEST_F(ThumbViewTest, TilesAreMadeWithoutRunningEventsAndPicturesArriveLater)
{
    QTemporaryDir dir;
    ASSERT_TRUE(makePicture(dir.filePath("p.png"), {800, 600}));
    QList<FileItem> items;
    for (int i = 0; i < 20; ++i)
        items.append(localFile(dir.path(), "p.png"));
    store.setItems(items);

    // A click or a listing answer waiting in the queue must not run while tiles are made: it
    // could reload the view and delete the tiles being made.
    bool ranMeanwhile = false;
    // The callback is queued before refresh. If refresh ran the event loop while making tiles, the
    // flag would already be set when refresh returns.
    QTimer::singleShot(0, view.get(), [&ranMeanwhile] { ranMeanwhile = true; });
    view->refresh();
    EXPECT_FALSE(ranMeanwhile);
    EXPECT_EQ(view->tiles().size(), 20);
    // Pictures are read elsewhere and come back through the event loop.
    EXPECT_EQ(view->pendingPictures(), 20);
    for (KsFileThumbnaiWidget *tile : view->tiles())
        EXPECT_TRUE(shownSize(tile).isEmpty());
    ASSERT_TRUE(waitForPictures());
    EXPECT_TRUE(ranMeanwhile);
    for (KsFileThumbnaiWidget *tile : view->tiles())
        EXPECT_EQ(shownSize(tile), QSize(86, 64));
}

TEST(ThumbViewNames, LongNamesBreakAfterTenAndStopAfterSeventeen)
{
    struct Case
    {
        QString name;
        QString shown;
    };
    const QString alphabet = "abcdefghijklmnopqrstuvwxy";
    // Up to 10 letters stay on one line, and 20 letters become two lines of 10. A 25-letter name
    // keeps 17 letters, 10 and then 7, followed by "...".
    const Case cases[] = {{"short", "short"},
                          {alphabet.left(10), alphabet.left(10)},
                          {alphabet.left(15), alphabet.left(10) + "\n" + alphabet.mid(10, 5)},
                          {alphabet.left(20), alphabet.left(10) + "\n" + alphabet.mid(10, 10)},
                          {alphabet, alphabet.left(10) + "\n" + alphabet.mid(10, 7) + "..."}};
    for (const Case &c : cases)
        EXPECT_EQ(KsFileThumbnaiWidget::nameText(c.name), c.shown) << c.name.toStdString();
}

TEST_F(ThumbViewTest, NameToolTipKeepsTheWholeName)
{
    QList<FileItem> items = makeListing(1);
    items[0].displayName = QString(25, QLatin1Char('k'));
    store.setItems(items);
    view->refresh();
    // The tooltip keeps the full 25-letter name, while the label shows the wrapped and cut text.
    EXPECT_EQ(view->tiles()[0]->nameLabel()->toolTip(), items[0].displayName);
    EXPECT_EQ(view->tiles()[0]->nameLabel()->text(), QString(10, 'k') + "\n" + QString(7, 'k') + "...");
}

TEST_F(ThumbViewTest, PressOnTheSelectedTileSelectsItAgain)
{
    load(6, {4});
    QSignalSpy file(view.get(), &KsFileDialogViewThumbMode::sgl_SelectedFile);
    QSignalSpy dir(view.get(), &KsFileDialogViewThumbMode::sgl_SelectedDir);
    // Pressing an already selected tile emits sgl_SelectedFile again. Its arguments are the place,
    // folder, name, netId and index of makeListing's entry 2.
    press(2);
    press(2);
    ASSERT_EQ(file.count(), 2);
    EXPECT_EQ(file.at(1), (QList<QVariant>{"ID_OPEN_CLOUD", "lessons", "file2.mp4", "net2", "2"}));
    EXPECT_TRUE(view->tiles()[2]->isSelected());
    // Pressing the folder tile emits sgl_SelectedDir and leaves it as the only selected tile.
    press(4);
    EXPECT_EQ(dir.count(), 1);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(view->tiles()[i]->isSelected(), i == 4);
}

TEST_F(ThumbViewTest, SelectAllThenUnselectOne)
{
    load(45, {}, true);
    QSignalSpy all(view.get(), &KsFileDialogViewThumbMode::sgl_ItemThumbSelectedAll);
    QSignalSpy multi(view.get(), &KsFileDialogViewThumbMode::sgl_MultiSelectedFile);
    QSignalSpy unselect(view.get(), &KsFileDialogViewThumbMode::sgl_SetUnselectAllStatus);
    view->setSelectAll(true);
    // The store selects all 45 items, although only 20 tiles exist yet. The sixth argument of the
    // multi signal joins the 45 indexes with '/'.
    view->applySelectAll();
    EXPECT_EQ(store.selections().size(), 45);
    EXPECT_EQ(multi.last().at(5).toString().split('/').size(), 45);
    EXPECT_TRUE(all.last().at(0).toBool());
    // Unselecting one tile reports select-all as false and emits the unselect status once.
    press(3);
    EXPECT_FALSE(all.last().at(0).toBool());
    EXPECT_EQ(unselect.count(), 1);
    EXPECT_EQ(store.selections().size(), 44);
    // Two scrolls bring the tile count to 45. The later tiles take their marks from the store, so
    // every tile except tile 3 is selected.
    scrollToBottom();
    scrollToBottom();
    ASSERT_EQ(view->tiles().size(), 45);
    for (KsFileThumbnaiWidget *tile : view->tiles())
        EXPECT_EQ(tile->isSelected(), tile->index() != 3) << tile->index();
}

TEST_F(ThumbViewTest, ReturnInMultiSelectionOpensTheFirstFileTile)
{
    // Items 0 and 1 are folders, so the first file tile is file2.mp4.
    load(4, {0, 1}, true);
    QSignalSpy open(view.get(), &KsFileDialogViewThumbMode::sgl_OpenFile);
    view->openCurrent();
    ASSERT_EQ(open.count(), 1);
    EXPECT_EQ(open.at(0).at(2).toString(), "file2.mp4");
}

TEST_F(ThumbViewTest, DoubleClickOnAFolderMayReloadTheTilesInsideTheClick)
{
    load(5, {1});
    // The handler replaces the listing while the double-click is still being handled on the old
    // tile.
    QObject::connect(view.get(), &KsFileDialogViewThumbMode::sgl_OpenDir, view.get(), [this] {
        store.setItems(makeListing(3));
        view->refresh();
    });
    QPointer<KsFileThumbnaiWidget> clicked = view->tiles().at(1);
    sendMouse(clicked, QEvent::MouseButtonDblClick, QPoint(5, 5));
    EXPECT_EQ(view->tiles().size(), 3);
    // The clicked tile stays alive through its handler and is gone only after the deferred
    // deletes.
    runDeferredDeletes();
    EXPECT_TRUE(clicked.isNull());
}

TEST_F(ThumbViewTest, PressOnFreeAreaCancelsSelectAll)
{
    load(2);
    QSignalSpy cancel(view.get(), &KsFileDialogViewThumbMode::sgl_CancelSelAll);
    QWidget *container = view->scrollArea()->widget();
    // The bottom-right corner of the container lies outside both tiles, so the press lands on the
    // free area.
    sendMouse(container, QEvent::MouseButtonPress, QPoint(container->width() - 5, container->height() - 5));
    EXPECT_EQ(cancel.count(), 1);
}
