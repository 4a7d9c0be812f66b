/*
 * Tests the source grid against the real action factory and the fake cloud recorder. A suite-wide
 * temporary directory holds one short clip made with ffmpeg and three copies, two of them with
 * blanks and Chinese characters in their names. Each test first starts a new project, releases
 * earlier sources and advances the import guard clock, so its own imports are accepted. The tests
 * follow tiles from opening to ready, a cloud download through progress, failure, retry and
 * cancellation, a drop of files, and column counts with removal and relayout. A last test checks
 * which arrow keys the scroll area passes on.
 */
#include "FailOnConnectWarnings.h"
#include "FakeClound.h"
#include "FakeCloundInstance.h"
#include "IKsActionFactory.h"
#include "KsLoadingWidget.h"
#include "KsScrollArea.h"
#include "KsVideoItemAddWidget.h"
#include "KsVideoItemWidget.h"
#include "KsVideoWidget.h"
#include "MaterialsTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QMimeData>
#include <QMovie>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

using namespace MaterialsTest;

namespace {

class editor_materials_Grid : public ::testing::Test
{
public:
    // Runs once for the suite, so the slow encoding happens only once. The copies have the same
    // content as a.mp4 but different paths, so each one is imported as its own source.
    static void SetUpTestSuite()
    {
        // A function static, so the data directory outlives every test and is removed only at
        // process exit.
        static QTemporaryDir data;
        qApp->setProperty("data_path", data.path());
        s_dir = new QTemporaryDir;
        ASSERT_TRUE(makeClip(s_dir->filePath("a.mp4"), 1));
        ASSERT_TRUE(QFile::copy(s_dir->filePath("a.mp4"), s_dir->filePath("b.mp4")));
        ASSERT_TRUE(QFile::copy(s_dir->filePath("a.mp4"), s_dir->filePath("课件 一.mp4")));
        ASSERT_TRUE(QFile::copy(s_dir->filePath("a.mp4"), s_dir->filePath("课件 二.mp4")));
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }

protected:
    // Each test starts from an empty project. Advancing the guard clock keeps the first import
    // from being refused because the previous test triggered one just before.
    void SetUp() override
    {
        tavoFailOnConnectWarnings();
        advanceGuardClock();
        factory()->toReleaseAllSource();
        factory()->newProject();
        fakeCloundInstance().reset();
    }
    void TearDown() override
    {
        // Imports still opening end before the next test asks for new ones.
        QTest::qWait(50);
    }
    static IKsActionFactory *factory() { return IKsActionFactory::getInstance(); }
    static QString fixture(const char *name) { return s_dir->filePath(QString::fromUtf8(name)); }
    // The clock moves on before every trigger, so a second import in the same test is also
    // accepted.
    static void import(const QStringList &files)
    {
        advanceGuardClock();
        factory()->getActionSourceAdd(files, false)->trigger();
    }
    // Ids of the tiles in grid order after the add tile.
    static QStringList order(KsVideoWidget &grid)
    {
        QStringList ids;
        QGridLayout *layout = grid.gridLayout();
        const int columns = grid.columnCount();
        // Positions are walked from 1, since 0 holds the add tile. With 4 columns, p = 5 is row 1,
        // column 1. The walk stops at the first empty cell or non-tile, so it assumes the tiles
        // are packed without gaps.
        for (int p = 1;; ++p) {
            QLayoutItem *item = layout->itemAtPosition(p / columns, p % columns);
            auto *tile = item ? qobject_cast<KsVideoItemWidget *>(item->widget()) : nullptr;
            if (!tile)
                break;
            ids << tile->index();
        }
        return ids;
    }
    static QTemporaryDir *s_dir;
};

QTemporaryDir *editor_materials_Grid::s_dir = nullptr;

// A drag that enters the grid and drops there, as the window system delivers it.
void dropOn(QWidget &target, const QMimeData &mime)
{
    // The enter event must be accepted, or the drop that follows would never arrive from a real
    // window system; this checks that first.
    QDragEnterEvent enter(QPoint(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(50, 50), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&target, &drop);
}

} // namespace

TEST_F(editor_materials_Grid, TwoClipsGoFromOpeningToReadyLatestFirst)
{
    KsVideoWidget grid;
    grid.resize(700, 500);
    grid.show();
    // Both files go in one import. The factory's path map then gives the id of each.
    const QString a = fixture("a.mp4"), b = fixture("b.mp4");
    import({ a, b });
    const QString idA = factory()->getSourcePathMap().value(a), idB = factory()->getSourcePathMap().value(b);
    ASSERT_FALSE(idA.isEmpty());
    ASSERT_EQ(grid.tiles().size(), 2);
    KsVideoItemWidget *tileA = grid.tile(idA);
    ASSERT_NE(tileA, nullptr);
    // Opening: the animation runs until the source is ready.
    EXPECT_TRUE(tileA->loadingWidget()->isVisible());
    EXPECT_TRUE(tileA->loadingWidget()->isAnimated());
    EXPECT_EQ(order(grid), QStringList({ idB, idA })) << "the later id first";
    // The add tile keeps cell (0, 0) and the tiles follow it.
    EXPECT_EQ(grid.gridLayout()->itemAtPosition(0, 0)->widget(), grid.addTile());

    // Opening runs in the factory and can take seconds, so the wait polls for up to 30 s until
    // both tiles report loaded. It then lets pending events run for 20 ms.
    ASSERT_TRUE(QTest::qWaitFor([&] { return grid.tile(idA)->isLoaded() && grid.tile(idB)->isLoaded(); }, 30000));
    QTest::qWait(20);
    for (KsVideoItemWidget *tile : grid.tiles()) {
        EXPECT_TRUE(tile->source());
        EXPECT_FALSE(tile->loadingWidget()->isVisible());
        auto *thumb = tile->findChild<QLabel *>("m_lbThumbnail");
        ASSERT_NE(thumb->pixmap(), nullptr);
        EXPECT_FALSE(thumb->pixmap()->isNull());
        const QString name = QFileInfo(tile->filePath()).fileName();
        // The tooltip has three lines: the file name, 00:00:01 for the one-second clip, and the
        // size text of the file.
        EXPECT_EQ(thumb->toolTip(),
            name + "\n00:00:01\n" + KsVideoItemWidget::sizeText(QFileInfo(tile->filePath()).size()));
    }
    saveShot(grid, "grid_ready");

    // The same file again only lights its tile.
    import({ a });
    EXPECT_EQ(grid.tiles().size(), 2);
    // The re-import lights the tile it already has by putting the highlight colour into its
    // thumbnail background's style sheet.
    EXPECT_TRUE(tileA->findChild<QLabel *>("m_lbThumbnailBack")->styleSheet().contains("#72ddf2"));

    // Removing a ready tile drops its source from the editor's list.
    QSignalSpy dels(&grid, &KsVideoWidget::sigToDelMediafeed);
    // The source is kept before the click because the click removes the tile. The delete signal
    // must carry that same source, and the factory's infos must no longer hold it.
    const auto sourceA = tileA->source();
    tileA->onDelClicked();
    ASSERT_EQ(dels.count(), 1);
    EXPECT_EQ(dels.at(0).at(0).value<std::shared_ptr<IKsMediafeed>>(), sourceA);
    EXPECT_EQ(grid.tile(idA), nullptr);
    EXPECT_EQ(order(grid), QStringList({ idB }));
    for (const auto &info : factory()->getSourceInfos())
        EXPECT_NE(info.source, sourceA);
}

TEST_F(editor_materials_Grid, CloudImportShowsItsDownloadThenFailsAndIsCancelledByErrorFour)
{
    KsVideoWidget grid;
    grid.resize(700, 500);
    grid.show();
    import({ "wpan/x/c.mp4" });
    const QString id = factory()->getSourcePathMap().value("wpan/x/c.mp4");
    ASSERT_FALSE(id.isEmpty());
    EXPECT_TRUE(grid.tiles().isEmpty()) << "no tile before the download starts";

    FakeClound &cloud = fakeCloundInstance();
    QTemporaryDir downloads;
    IKsClound::FileInfo info;
    info.index = id;
    info.filePath = downloads.filePath("c.mp4");
    // Starting the download creates the tile. Its info points at a file in a temporary directory.
    emit cloud.sgnlDownloadStart(id, true, info);
    KsVideoItemWidget *tile = grid.tile(id);
    ASSERT_NE(tile, nullptr);
    // Progress 40 shows as the label text "40%" and as the loading widget's progress value.
    emit cloud.sgnlDownloadProgress(id, 40);
    EXPECT_EQ(tile->loadingWidget()->label()->text(), "40%");
    EXPECT_EQ(tile->loadingWidget()->progress(), 40);
    EXPECT_TRUE(tile->loadingWidget()->isVisible());
    saveShot(*tile, "tile_downloading");

    // Error code 2 leaves the tile in place with the download failure text. On hover it shows a
    // retry button, and clicking it asks the cloud to download again.
    emit cloud.sgnlError(id, 2);
    auto *thumb = tile->findChild<QLabel *>("m_lbThumbnail");
    EXPECT_EQ(thumb->text(), QCoreApplication::translate("KsVideoItemWidget", "ID_DOWNLOAD_FAIL"));
    saveShot(*tile, "tile_download_failed");
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(tile, &enter);
    EXPECT_TRUE(tile->findChild<QPushButton *>("retry")->isVisible());
    saveShot(*tile, "tile_download_failed_hover");
    tile->findChild<QPushButton *>("retry")->click();
    EXPECT_EQ(cloud.count("reDownload"), 1);

    QSignalSpy dels(&grid, &KsVideoWidget::sigToDelMediafeed);
    // Error code 4 removes the tile instead. It emits one delete request and takes the path out of
    // the factory's map.
    emit cloud.sgnlError(id, 4);
    EXPECT_EQ(dels.count(), 1);
    EXPECT_EQ(grid.tile(id), nullptr);
    EXPECT_TRUE(grid.tiles().isEmpty());
    EXPECT_FALSE(factory()->getSourcePathMap().contains("wpan/x/c.mp4")) << "the import is cancelled";
    // Later reports of the removed import change nothing.
    emit cloud.sgnlDownloadProgress(id, 60);
    // Each slot is called with the removed id, and none of them may create the tile again.
    grid.onLoadFinish(id, true);
    grid.onError(id, 2);
    grid.onSetMediafeed(id, nullptr);
    grid.onHighlightExist(id);
    EXPECT_TRUE(grid.tiles().isEmpty());
}

TEST_F(editor_materials_Grid, DropOfTwoLocalFilesWithBlanksAndChineseNamesImportsBoth)
{
    KsVideoWidget grid;
    grid.resize(700, 500);
    grid.show();
    const QString one = fixture("课件 一.mp4"), two = fixture("课件 二.mp4");
    QMimeData mime;
    // Two local files with blanks and Chinese characters in their names, plus a web URL. Only the
    // two local files become tiles.
    mime.setUrls({ QUrl::fromLocalFile(one), QUrl::fromLocalFile(two), QUrl("https://example.invalid/x.mp4") });
    advanceGuardClock();
    dropOn(grid, mime);
    ASSERT_EQ(grid.tiles().size(), 2);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (KsVideoItemWidget *tile : grid.tiles())
                if (!tile->isLoaded())
                    return false;
            return true;
        },
        30000));
    QStringList paths;
    for (KsVideoItemWidget *tile : grid.tiles())
        paths << tile->filePath();
    paths.sort();
    EXPECT_EQ(paths, QStringList({ one, two }));
    // The last recorded action is the drag count with a value of 2, so the web URL is not counted.
    const auto actions = fakeCloundInstance().userActions();
    ASSERT_FALSE(actions.isEmpty());
    EXPECT_EQ(actions.last().first, "id_addsource_drag_number");
    EXPECT_EQ(actions.last().second.value("count").toInt(), 2);

    // Data without files imports nothing and counts 0.
    QMimeData text;
    text.setText("not a file");
    advanceGuardClock();
    dropOn(grid, text);
    EXPECT_EQ(grid.tiles().size(), 2);
    // The count is still recorded, with the value 0.
    EXPECT_EQ(fakeCloundInstance().userActions().last().second.value("count").toInt(), 0);
}

TEST_F(editor_materials_Grid, ColumnsRemovalAndClearing)
{
    KsVideoWidget grid;
    grid.resize(700, 500);
    grid.show();
    const struct
    {
        int width;
        int columns;
    } widths[] = { { 700, 4 }, { 520, 2 }, { 100, 1 }, { 60, 1 }, { 700, 4 } };
    for (const auto &w : widths) {
        grid.resize(w.width, 500);
        grid.reLayoutVideos(-1);
        EXPECT_EQ(grid.columnCount(), w.columns) << w.width;
    }
    for (const char *id : { "101", "102", "103", "104", "105" })
        grid.onAddSource(id, fixture("a.mp4"), true);
    EXPECT_EQ(order(grid), QStringList({ "105", "104", "103", "102", "101" }));
    // Position 2 of 5 goes; the later ones close the gap in their order.
    grid.onItemRemove("104");
    EXPECT_EQ(order(grid), QStringList({ "105", "103", "102", "101" }));
    // With 4 columns and the add tile at (0, 0), 103 moves to (0, 2) and 101 wraps to (1, 0).
    EXPECT_EQ(grid.gridLayout()->itemAtPosition(0, 2)->widget(), grid.tile("103"));
    EXPECT_EQ(grid.gridLayout()->itemAtPosition(1, 0)->widget(), grid.tile("101"));
    // At 520 pixels there are 2 columns. The order is unchanged, and 102, at position 3, lands at
    // row 1, column 1.
    grid.resize(520, 500);
    grid.reLayoutVideos(-1);
    EXPECT_EQ(order(grid), QStringList({ "105", "103", "102", "101" }));
    EXPECT_EQ(grid.gridLayout()->itemAtPosition(1, 1)->widget(), grid.tile("102"));

    // An id that starts again keeps its tile and takes the new path.
    grid.onAddSource("103", fixture("b.mp4"), false);
    EXPECT_EQ(grid.tile("103")->filePath(), fixture("b.mp4"));
    // The count stays at 4: no new tile was made.
    EXPECT_EQ(grid.tiles().size(), 4);

    // Selection goes to the tile previewed last.
    auto source = std::make_shared<FakeSource>(2000000, Qt::blue);
    // Both tiles get one shared fake source so that a click can preview them. Each preview needs
    // its click timer fired.
    grid.tile("105")->setSource(source);
    grid.tile("102")->setSource(source);
    QSignalSpy previews(&grid, &KsVideoWidget::sigToPreviewVideo);
    QTest::mouseClick(grid.tile("105"), Qt::LeftButton, {}, QPoint(20, 20));
    fireTimer(grid.tile("105"), "clickTimer");
    QTest::mouseClick(grid.tile("102"), Qt::LeftButton, {}, QPoint(20, 20));
    fireTimer(grid.tile("102"), "clickTimer");
    EXPECT_EQ(previews.count(), 2);
    EXPECT_FALSE(grid.tile("105")->isSelected());
    EXPECT_TRUE(grid.tile("102")->isSelected());

    grid.clearVideos();
    EXPECT_TRUE(grid.tiles().isEmpty());
    // Only the add tile stays in the layout, at (0, 0).
    EXPECT_EQ(grid.gridLayout()->count(), 1);
    EXPECT_EQ(grid.gridLayout()->itemAtPosition(0, 0)->widget(), grid.addTile());
}

TEST(editor_materials_ScrollArea, SidewaysKeysAreSwallowedOthersGoToTheParent)
{
    struct Parent : QWidget
    {
        QList<int> keys;
        void keyPressEvent(QKeyEvent *event) override { keys << event->key(); }
    } parent;
    auto *area = new KsScrollArea(&parent);
    parent.show();
    // Left and Right are taken by the scroll area. Up and Down reach the parent, which records
    // keys in the order they arrive.
    for (int key : { Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down })
        QTest::keyClick(area, Qt::Key(key));
    EXPECT_EQ(parent.keys, QList<int>({ Qt::Key_Up, Qt::Key_Down }));
}
