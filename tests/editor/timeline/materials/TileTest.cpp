/*
 * Drives the video material tile through its states: loading with an animated overlay, ready with
 * a thumbnail and tooltip, download progress drawn as a pie, and failure with retry offered on
 * hover. It also covers the click, double click, drag and context-menu paths that emit the tile's
 * signals. Each fixture test starts with a 3 MiB file in a fresh temporary directory and an
 * emptied fake-cloud usage record, so the action names checked later come from that test alone. No
 * real drag runs: DragCatcher records what would have been dragged. Tile timers are fired through
 * fireTimer instead of being waited on.
 */
#include "FailOnConnectWarnings.h"
#include "FakeClound.h"
#include "FakeCloundInstance.h"
#include "KsDropMimeData.h"
#include "KsLoadingWidget.h"
#include "KsMaterialData.h"
#include "KsMaterialsDrag.h"
#include "KsVideoItemWidget.h"
#include "MaterialsTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMovie>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace MaterialsTest;

namespace {

// Looks the key up in the KsVideoItemWidget translation context, as the widget's own tr() does, so
// expectations follow whatever translator is installed instead of a fixed language.
QString tileText(const char *key)
{
    return QCoreApplication::translate("KsVideoItemWidget", key);
}

// Catches the drags the tiles start.
struct DragCatcher
{
    DragCatcher()
    {
        // The runner stays installed for the catcher's lifetime, and the lambda holds this, so the
        // destructor must clear it before the object goes away.
        KsMaterialsDrag::setRunner(
            [this](QObject *source, std::unique_ptr<KsDropMimeData> mime, const QPixmap &pixmap, const QPoint &) {
                ++drags;
                sources << source;
                pixmapSize = pixmap.size();
                // The mime object is destroyed when the lambda returns, so the payload is taken
                // out of it and owned by the catcher from here on.
                payload = mime->takeDropData();
                // Stands in for the result of a real drop.
                return Qt::CopyAction;
            });
    }
    // An empty runner removes the lambda, so no later drag calls into a destroyed catcher.
    ~DragCatcher() { KsMaterialsDrag::setRunner({}); }
    int drags = 0;
    QList<QObject *> sources;
    QSize pixmapSize;
    std::unique_ptr<IKsDropData> payload;
};

class editor_materials_Tile : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tavoFailOnConnectWarnings();
        // Emptied before each test so actionNames() holds only the usage events that this test
        // causes.
        fakeCloundInstance().reset();
        // A new directory per test; the unique_ptr deletes it with the fixture, and QTemporaryDir
        // removes the file with it.
        dir.reset(new QTemporaryDir);
        // The tile's name label and tooltip are expected to show this name as is, space included.
        path = dir->filePath(QStringLiteral("lesson one.mp4"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // 3145728 bytes is 3 × 1024 × 1024, which the tooltip check further down expects as "3.0
        // MB".
        file.write(QByteArray(3145728, 'x'));
    }
    std::unique_ptr<QTemporaryDir> dir;
    QString path;
};

} // namespace

TEST(editor_materials_TileTexts, SizesAndTooltip)
{
    // Boundaries of the size text: below 1024 in B; then kB with at most one decimal and no ".0"
    // (1536 → 1.5 kB, 1048575 → 1023.999 rounded to 1024 kB); from 1048576 up, MB always with one
    // decimal.
    const struct
    {
        qint64 bytes;
        const char *text;
    } cases[] = { { 0, "0 B" }, { 1023, "1023 B" }, { 1024, "1 kB" }, { 1536, "1.5 kB" }, { 1048575, "1024 kB" },
        { 1048576, "1.0 MB" }, { 3145728, "3.0 MB" } };
    for (const auto &c : cases)
        EXPECT_EQ(KsVideoItemWidget::sizeText(c.bytes).toStdString(), c.text) << c.bytes;
    // 3723000 ms is 3600 + 120 + 3 seconds, shown as 01:02:03; the tooltip is base name, duration
    // and size on three lines.
    EXPECT_EQ(KsVideoItemWidget::toolTipText("/a/b/c.mp4", 3723000, 1536), "c.mp4\n01:02:03\n1.5 kB");
}

TEST_F(editor_materials_Tile, GoesFromOpeningToReadyWithThumbnailAndTooltip)
{
    KsVideoItemWidget tile("1", path);
    auto *thumb = tile.findChild<QLabel *>("m_lbThumbnail");
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(tile.findChild<QLabel *>("m_lbFileName")->text(), "lesson one.mp4");
    tile.show();

    // With true the overlay animates; with false, as in the download test, it shows a percentage
    // instead.
    tile.onUpdateProgress(true, 1);
    EXPECT_TRUE(tile.loadingWidget()->isVisible());
    EXPECT_TRUE(tile.loadingWidget()->isAnimated());
    EXPECT_EQ(tile.loadingWidget()->movie()->state(), QMovie::Running) << "the GIF plug-in reads the animation";

    for (int64_t durationUs : { int64_t(5000), int64_t(61000000) }) {
        auto source = std::make_shared<FakeSource>(durationUs, Qt::red);
        // Load finish comes before setSource, the order these tests use to reach the loaded state;
        // a second pass also checks that a ready tile takes a new source.
        tile.onLoadFinish(true);
        tile.setSource(source);
        EXPECT_TRUE(tile.isLoaded());
        EXPECT_FALSE(tile.loadingWidget()->isVisible());
        EXPECT_NE(tile.loadingWidget()->movie()->state(), QMovie::Running);
        // Shorter sources at their end, longer ones at 10 ms.
        ASSERT_EQ(source->thumbnailTimes.size(), 1u);
        // 5000 µs gives min(5, 10) × 1000 = 5000, the source's end; 61000000 µs gives min(61000,
        // 10) × 1000 = 10000.
        EXPECT_EQ(source->thumbnailTimes.front(), std::min<int64_t>(durationUs / 1000, 10) * 1000);
        ASSERT_NE(thumb->pixmap(), nullptr);
        EXPECT_FALSE(thumb->pixmap()->isNull());
        EXPECT_EQ(tile.source(), source);
    }
    // Built from the last source: 61000000 µs is 61 s, shown as 00:01:01, then the file's 3 MiB.
    EXPECT_EQ(thumb->toolTip(), "lesson one.mp4\n00:01:01\n3.0 MB");
}

TEST_F(editor_materials_Tile, DownloadProgressPaintsAPieThenFailureOffersRetryOnHover)
{
    KsVideoItemWidget tile("1", path);
    tile.show();
    KsLoadingWidget *overlay = tile.loadingWidget();
    // A download at 25 per cent: a static pie and a percentage label.
    tile.onUpdateProgress(false, 25);
    EXPECT_EQ(overlay->label()->text(), "25%");
    EXPECT_FALSE(overlay->isAnimated());
    // A quarter from twelve to three o'clock: upper right is pie, the other corners background.
    const QImage picture = overlay->grab().toImage();
    const int w = picture.width(), h = picture.height();
    // Each corner is sampled 3 pixels in from both edges; at 25 per cent the pie colour may appear
    // only at the top right.
    EXPECT_EQ(QColor(picture.pixel(w - 4, 3)).name(), "#434343");
    EXPECT_EQ(QColor(picture.pixel(3, 3)).name(), "#333333");
    EXPECT_EQ(QColor(picture.pixel(3, h - 4)).name(), "#333333");
    EXPECT_EQ(QColor(picture.pixel(w - 4, h - 4)).name(), "#333333");
    tile.onUpdateProgress(false, 100);
    const QImage full = overlay->grab().toImage();
    // At 100 the lower left corner, outside a quarter pie, is filled too.
    EXPECT_EQ(QColor(full.pixel(3, h - 4)).name(), "#434343");

    auto *thumb = tile.findChild<QLabel *>("m_lbThumbnail");
    auto *retry = tile.findChild<QPushButton *>("retry");
    auto *del = tile.findChild<QPushButton *>("m_pbDel");
    // Code 2 puts the download-failed text on the thumbnail and hides the overlay; retry stays
    // hidden until the pointer enters.
    tile.onError(2);
    EXPECT_FALSE(overlay->isVisible());
    EXPECT_EQ(thumb->text(), tileText("ID_DOWNLOAD_FAIL"));
    EXPECT_FALSE(retry->isVisible());
    // Enter and Leave are sent as plain events, with no pointer movement, to switch the hover
    // state.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&tile, &enter);
    EXPECT_TRUE(thumb->text().isEmpty());
    EXPECT_TRUE(retry->isVisible());
    EXPECT_TRUE(del->isVisible());
    QSignalSpy retries(&tile, &KsVideoItemWidget::sigToRetry);
    retry->click();
    EXPECT_EQ(retries.count(), 1);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&tile, &leave);
    EXPECT_EQ(thumb->text(), tileText("ID_DOWNLOAD_FAIL"));
    EXPECT_FALSE(retry->isVisible());

    // A retried download reports progress again.
    tile.onUpdateProgress(false, 10);
    EXPECT_TRUE(thumb->text().isEmpty());
    EXPECT_EQ(tile.errorNumber(), 0);
    // The other codes map as follows: 1 to the parse-error text, 5 to the wait text, and an
    // unknown negative code to no text.
    tile.onError(1);
    EXPECT_EQ(thumb->text(), tileText("ID_PARSE_ERROR"));
    tile.onError(5);
    EXPECT_EQ(thumb->text(), tileText("ID_DOWNLOAD_WAIT"));
    tile.onError(-3);
    EXPECT_TRUE(thumb->text().isEmpty());
}

TEST_F(editor_materials_Tile, ClickPreviewsDoubleClickAddsAndDragNeedsTenPixels)
{
    KsVideoItemWidget tile("1", path);
    tile.show();
    auto source = std::make_shared<FakeSource>(2000000, Qt::green);
    QSignalSpy previews(&tile, &KsVideoItemWidget::sigToPreviewVideo);
    QSignalSpy adds(&tile, &KsVideoItemWidget::sigToAddMediafeed);

    // Not loaded: clicks, double clicks and the add button do nothing.
    QTest::mouseClick(&tile, Qt::LeftButton, {}, QPoint(20, 20));
    // Firing the single-click timer proves that an unloaded tile ignores the click even after the
    // double-click delay.
    fireTimer(&tile, "clickTimer");
    QTest::mouseDClick(&tile, Qt::LeftButton, {}, QPoint(20, 20));
    tile.onAddClicked();
    EXPECT_EQ(previews.count() + adds.count(), 0);

    tile.onLoadFinish(true);
    tile.setSource(source);
    QTest::mouseClick(&tile, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(previews.count(), 0) << "a click waits for a possible second one";
    fireTimer(&tile, "clickTimer");
    ASSERT_EQ(previews.count(), 1);
    EXPECT_EQ(previews.at(0).at(0).value<std::shared_ptr<IKsMediafeed>>(), source);
    EXPECT_TRUE(tile.isSelected());

    // Press, release, double click, release: an add and no preview.
    QTest::mousePress(&tile, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseRelease(&tile, Qt::LeftButton, {}, QPoint(20, 20));
    QTest::mouseDClick(&tile, Qt::LeftButton, {}, QPoint(20, 20));
    fireTimer(&tile, "clickTimer");
    EXPECT_EQ(previews.count(), 1);
    ASSERT_EQ(adds.count(), 1);
    EXPECT_EQ(adds.at(0).at(0).value<std::shared_ptr<IKsMediafeed>>(), source);
    EXPECT_TRUE(fakeCloundInstance().actionNames().contains("id_addvideo_doubleclick"));

    DragCatcher catcher;
    QTest::mousePress(&tile, Qt::LeftButton, {}, QPoint(20, 20));
    // Distance is counted as |dx| + |dy| from the press: 5 + 4 = 9 stays below the threshold, 5 +
    // 5 = 10 reaches it. A straight-line distance would be only 6.4 and 7.1.
    moveWithButton(&tile, QPoint(25, 24)); // 9 pixels
    EXPECT_EQ(catcher.drags, 0);
    moveWithButton(&tile, QPoint(25, 25)); // 10 pixels
    ASSERT_EQ(catcher.drags, 1);
    ASSERT_TRUE(catcher.payload);
    EXPECT_EQ(catcher.payload->type(), KsMaterialData::kType);
    EXPECT_EQ(catcher.payload->data().value<std::shared_ptr<IKsMediafeed>>(), source);
    EXPECT_EQ(catcher.pixmapSize, QSize(124, 70));
    EXPECT_TRUE(fakeCloundInstance().actionNames().contains("id_addvideo_drag"));
    // Ends the press on the first tile before the second tile is built.
    QTest::mouseRelease(&tile, Qt::LeftButton, {}, QPoint(25, 25));

    // A tile that is still loading starts no drag.
    KsVideoItemWidget loading("2", path);
    loading.show();
    QTest::mousePress(&loading, Qt::LeftButton, {}, QPoint(20, 20));
    moveWithButton(&loading, QPoint(60, 60));
    EXPECT_EQ(catcher.drags, 1);
}

TEST_F(editor_materials_Tile, MenuActionsAndHighlight)
{
    KsVideoItemWidget tile("7", path);
    tile.show();
    auto source = std::make_shared<FakeSource>(2000000, Qt::green);
    tile.onLoadFinish(true);
    tile.setSource(source);
    QSignalSpy adds(&tile, &KsVideoItemWidget::sigToAddMediafeed);
    QSignalSpy removes(&tile, &KsVideoItemWidget::sigToRemove);
    // Actions are matched by their translated text: add and delete act, while an unknown text and
    // a null action are ignored.
    QAction add(tileText("ID_ADD_TO_TRACK")), del(tileText("ID_DELETE_VIDEO")), other("other");
    tile.onMenuTriggered(&other);
    tile.onMenuTriggered(nullptr);
    EXPECT_EQ(adds.count() + removes.count(), 0);
    tile.onMenuTriggered(&add);
    tile.onMenuTriggered(&del);
    EXPECT_EQ(adds.count(), 1);
    ASSERT_EQ(removes.count(), 1);
    // The remove signal carries the tile's id.
    EXPECT_EQ(removes.at(0).at(0).toString(), "7");
    EXPECT_TRUE(fakeCloundInstance().actionNames().contains("id_addvideo_contextmenu"));

    // The highlight goes out after its time unless the mouse is over the tile.
    auto *back = tile.findChild<QLabel *>("m_lbThumbnailBack");
    tile.onHighlightExist();
    EXPECT_TRUE(back->styleSheet().contains("#72ddf2"));
    fireTimer(&tile, "highlightTimer");
    EXPECT_TRUE(back->styleSheet().contains("transparent"));
    // With the pointer inside, the timer leaves the highlight on and the add button shows.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&tile, &enter);
    tile.onHighlightExist();
    fireTimer(&tile, "highlightTimer");
    EXPECT_TRUE(back->styleSheet().contains("#72ddf2"));
    EXPECT_TRUE(tile.findChild<QPushButton *>("m_pbAdd")->isVisible());
}

TEST_F(editor_materials_Tile, ContextMenuOnAReadyTileIsFreedAfterUse)
{
    KsVideoItemWidget tile("9", path);
    tile.show();
    QSignalSpy removes(&tile, &KsVideoItemWidget::sigToRemove);
    // A context-menu request before any source is set must open no popup.
    QContextMenuEvent early(QContextMenuEvent::Mouse, QPoint(20, 20), tile.mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(&tile, &early);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr) << "no menu while loading";

    tile.onLoadFinish(true);
    tile.setSource(std::make_shared<FakeSource>(2000000, Qt::green));
    QStringList texts;
    QObject scope; // a menu that never opened is not looked for in the next test
    // The menu is expected to be open while sendEvent is still running, so the zero-delay timer is
    // what inspects it. It records the texts, triggers the second action (delete) and closes the
    // menu so sendEvent can return.
    QTimer::singleShot(0, &scope, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction *action : menu->actions())
            texts << action->text();
        menu->actions().at(1)->trigger();
        menu->close();
    });
    QContextMenuEvent right(QContextMenuEvent::Mouse, QPoint(20, 20), tile.mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(&tile, &right);
    EXPECT_EQ(texts, QStringList({ tileText("ID_ADD_TO_TRACK"), tileText("ID_DELETE_VIDEO") }));
    EXPECT_EQ(removes.count(), 1);
    // Menus freed with deleteLater only go once deferred deletes are processed; flushing them lets
    // the count below see the result.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    int menus = 0;
    for (QWidget *widget : QApplication::allWidgets())
        menus += qobject_cast<QMenu *>(widget) != nullptr;
    EXPECT_EQ(menus, 0) << "each menu is freed when it closes";
}
