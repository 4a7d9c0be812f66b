/*
 * Tests the tabbed materials panel and its sources, transitions and title pages. The fixture
 * resets the factory and the fake cloud, then shows one panel before each test. The tests read
 * pixels to check the tab and frame colours, and check page switching and what reset clears and
 * keeps. They also check that requests from source tiles and transition tiles come out of the
 * panel's own signals. A last test saves screenshots of each page with tiles in several states.
 */
#include "FailOnConnectWarnings.h"
#include "FakeClound.h"
#include "FakeCloundInstance.h"
#include "IKsActionFactory.h"
#include "KsEffectItemWidget.h"
#include "KsEffectWidget.h"
#include "KsTabWidget.h"
#include "KsTitleWidget.h"
#include "KsVideoItemWidget.h"
#include "KsVideoWidget.h"
#include "MaterialsTestSupport.h"

#include <QApplication>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace MaterialsTest;

namespace {

class editor_materials_Tabs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tavoFailOnConnectWarnings();
        IKsActionFactory::getInstance()->toReleaseAllSource();
        IKsActionFactory::getInstance()->newProject();
        fakeCloundInstance().reset();
        panel.resize(800, 700);
        panel.show();
        // The panel is shown and exposed before each test, since the checks send it enter events
        // and read its painted pixels.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
    }
    QPoint frameTop() const
    {
        // On the frame line just above the page, right of the tab column.
        const QRect page = panel.stack()->geometry();
        // One pixel above the stack's top edge, at its horizontal centre. The hover frame is drawn
        // here; otherwise the page colour shows.
        return QPoint(page.center().x(), page.top() - 1);
    }
    KsTabWidget panel;
};

} // namespace

TEST_F(editor_materials_Tabs, PagesFrameAndReset)
{
    EXPECT_EQ(panel.currentPage(), 0);
    EXPECT_EQ(panel.stack()->currentWidget(), panel.videoWidget());
    // The current tab takes the page colour.
    auto *source = panel.findChild<QPushButton *>("m_pbSource");
    auto *effect = panel.findChild<QPushButton *>("m_pbEffect");
    // The current sources tab, sampled 3 pixels in from its top right corner, matches the page
    // colour. The effect tab, which is not current, shows a different colour.
    EXPECT_EQ(pixelAt(panel, source->geometry().topLeft() + QPoint(source->width() - 3, 3)).name(), "#222222");
    EXPECT_EQ(pixelAt(panel, effect->geometry().topLeft() + QPoint(effect->width() - 3, 3)).name(), "#171717");
    EXPECT_EQ(pixelAt(panel, frameTop()).name(), "#222222") << "no frame while the mouse is elsewhere";
    QEvent enter(QEvent::Enter);
    // Enter turns the hover frame on, and Leave turns it off again.
    QApplication::sendEvent(&panel, &enter);
    EXPECT_TRUE(panel.isHovered());
    EXPECT_EQ(pixelAt(panel, frameTop()).name(), "#72d2f2");
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&panel, &leave);
    EXPECT_EQ(pixelAt(panel, frameTop()).name(), "#222222");

    // The title button selects page 2 and the effect button selects page 1.
    panel.findChild<QPushButton *>("m_pbTitle")->click();
    EXPECT_EQ(panel.currentPage(), 2);
    EXPECT_EQ(panel.stack()->currentWidget(), panel.titleWidget());
    panel.findChild<QPushButton *>("m_pbEffect")->click();
    EXPECT_EQ(panel.currentPage(), 1);

    // All three pages are filled first. Reset clears the source tiles and the title text and
    // returns to page 0. Only clearSelection deselects the transition.
    panel.videoWidget()->onAddSource("201", "/tmp/a.mp4", true);
    panel.titleWidget()->textEdit()->setPlainText("t");
    auto *cross = panel.effectWidget()->findChild<KsEffectItemWidget *>("m_wdCross");
    cross->setSelected(true);
    panel.reset();
    EXPECT_EQ(panel.currentPage(), 0);
    EXPECT_TRUE(panel.videoWidget()->tiles().isEmpty());
    EXPECT_TRUE(panel.titleWidget()->textEdit()->toPlainText().isEmpty());
    EXPECT_TRUE(cross->isSelected()) << "the transition list keeps its state";
    panel.clearSelection(false);
    EXPECT_FALSE(cross->isSelected());
}

TEST_F(editor_materials_Tabs, RequestsOfThePagesReachTheMainWindow)
{
    QSignalSpy adds(&panel, &KsTabWidget::sigToAddMediafeed);
    QSignalSpy previews(&panel, &KsTabWidget::sigToPreviewVideo);
    QSignalSpy dels(&panel, &KsTabWidget::sigToDelMediafeed);
    QSignalSpy addEffects(&panel, &KsTabWidget::sigToAddEffect);
    QSignalSpy previewEffects(&panel, &KsTabWidget::sigToPreviewEffect);
    auto source = std::make_shared<FakeSource>(2000000, Qt::blue);
    // The tile is added, marked loaded and given the fake source. Its add, click-preview and
    // delete then each emit that source through the panel's signals.
    panel.videoWidget()->onAddSource("301", "/tmp/a.mp4", true);
    KsVideoItemWidget *tile = panel.videoWidget()->tile("301");
    panel.videoWidget()->onLoadFinish("301", true);
    panel.videoWidget()->onSetMediafeed("301", source);
    tile->onAddClicked();
    QTest::mouseClick(tile, Qt::LeftButton, {}, QPoint(20, 20));
    fireTimer(tile, "clickTimer");
    tile->onDelClicked();
    for (QSignalSpy *spy : { &adds, &previews, &dels }) {
        ASSERT_EQ(spy->count(), 1);
        EXPECT_EQ(spy->at(0).at(0).value<std::shared_ptr<IKsMediafeed>>(), source) << "the same shared pointer";
    }
    panel.findChild<QPushButton *>("m_pbEffect")->click();
    auto *left = panel.effectWidget()->findChild<KsEffectItemWidget *>("m_wdFromLeft");
    // Transition requests also pass through the panel, carrying the tile's type, here 3.
    QTest::mouseClick(left, Qt::LeftButton, {}, QPoint(20, 20));
    fireTimer(left, "clickTimer");
    left->findChild<QPushButton *>("m_pbAdd")->click();
    ASSERT_EQ(previewEffects.count(), 1);
    EXPECT_EQ(previewEffects.at(0).at(0).toInt(), 3);
    ASSERT_EQ(addEffects.count(), 1);
    EXPECT_EQ(addEffects.at(0).at(0).toInt(), 3);
}

// The three pages and the tiles in their states, with the editor's texts, kept for a look.
TEST_F(editor_materials_Tabs, Screenshots)
{
    // Installing the translations makes the tiles' status texts appear translated in the pictures.
    installTranslations();
    KsTabWidget shown;
    shown.resize(800, 700);
    shown.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown));
    QTemporaryDir dir;
    KsVideoWidget *grid = shown.videoWidget();
    const struct
    {
        const char *id;
        const char *name;
    } tiles[] = { { "401", "ready clip.mp4" }, { "402", "opening.mp4" }, { "403", "downloading.mp4" },
        { "404", "failed download.mp4" }, { "405", "damaged.mp4" }, { "406", "waiting.mp4" } };
    for (const auto &t : tiles) {
        QFile file(dir.filePath(t.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Each tile gets a real 1536-byte file, so its size text has a value to show.
        file.write(QByteArray(1536, 'x'));
        file.close();
        grid->onAddSource(t.id, file.fileName(), true);
    }
    // The calls below put the tiles into different states: one ready with a fake source, two with
    // progress reports, and three with error codes 2, 1 and 5.
    grid->onLoadFinish("401", true);
    grid->onSetMediafeed("401", std::make_shared<FakeSource>(3000000, QColor("#3a7bd5")));
    grid->onUpdateProgress("402", true, 1);
    grid->onUpdateProgress("403", false, 40);
    grid->onError("404", 2);
    grid->onError("405", 1);
    grid->onError("406", 5);
    QEvent enter(QEvent::Enter);
    // The same Enter event goes to the ready tile and to the panel, so the pictures show both the
    // tile hover and the frame.
    QApplication::sendEvent(grid->tile("401"), &enter);
    QApplication::sendEvent(&shown, &enter);
    QTest::qWait(50);
    // More than 20 distinct colours shows that the page was really painted.
    EXPECT_GT(saveShot(shown, "materials_sources"), 20);
    shown.findChild<QPushButton *>("m_pbEffect")->click();
    EXPECT_GT(saveShot(shown, "materials_transitions"), 20);
    shown.findChild<QPushButton *>("m_pbTitle")->click();
    shown.titleWidget()->textEdit()->setPlainText(QString::fromUtf8("第一课 水印"));
    EXPECT_GT(saveShot(shown, "materials_title"), 20);
}
