/*
 * Builds the update window with a link that sends nowhere, then checks how it looks. The tests
 * cover sizes and font sizes against the scale, the colour set that each style and colour type
 * picks, the title picture and close-button modes, and the floating notice. Each build sets the
 * colour properties on the application object before initStyle and initUI run, so those properties
 * must be in place first. TearDown clears them for the next test. One test saves pictures of the
 * pages into the build folder, in simplified Chinese.
 */
#include "KsStopDownloadWidget.h"
#include "KsToolTipHelp.h"
#include "KsUpdateData.h"
#include "KsUpdateMainPage.h"
#include "UpdaterResources.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QJsonObject>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QTranslator>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The looks need no service: nothing sent reaches anyone, and no line is opened on the port.
class NowhereLink : public UpdateServiceLink
{
public:
    // Returns 0 for every text and keeps nothing, so the window can send without any service
    // listening.
    int sentInfo(const QString &) override { return 0; }
};

class UpdateWindowLooksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The updater's resources are registered before any window is built.
        initUpdaterResources();
        // Every window built in these tests gets a NowhereLink from this factory, and TearDown
        // sets the factory back to none.
        KsUpdateMainPage::setServiceLinkFactory([] { return std::make_unique<NowhereLink>(); });
    }
    void TearDown() override
    {
        KsUpdateMainPage::setServiceLinkFactory(nullptr);
        // Clears every property that build or a test sets, so one test's colours or back picture
        // can't leak into the next.
        for (const char *key :
            { "style", "colorType", "defaultColor", "btnDefaultColor", "btnHoverColor", "backPicAddr" })
            qApp->setProperty(key, QVariant());
    }
    // Sets the style, the colour type and three fixed colours, constructs the window at the given
    // scale, then runs initStyle before initUI. The tests read the style sheets these two calls
    // leave on the named children. Example: build(1.0, "3") gives a title of #123456 and a primary
    // button of #222222.
    std::unique_ptr<KsUpdateMainPage> build(double scale, const QString &style, const QString &colorType = QString())
    {
        qApp->setProperty("style", style);
        qApp->setProperty("colorType", colorType);
        qApp->setProperty("defaultColor", "#123456");
        qApp->setProperty("btnDefaultColor", "#222222");
        qApp->setProperty("btnHoverColor", "#333333");
        auto page = std::make_unique<KsUpdateMainPage>(scale);
        page->initStyle();
        page->initUI();
        return page;
    }
    static QString style(const QWidget *page, const char *name)
    {
        const QWidget *widget = page->findChild<QWidget *>(name);
        // A missing child gives the text <missing>, so a contains or equality check fails with a
        // readable value instead of dereferencing null.
        return widget ? widget->styleSheet() : QString("<missing>");
    }
};

} // namespace

TEST_F(UpdateWindowLooksTest, SizesAndFontSizesFollowTheScale)
{
    // At scale 1.0 the window is 540x380 (see ColourSetsFollowTheStyle), so 1.25 gives
    // 540*1.25=675 by 380*1.25=475. The font sizes scale the same way, which is why 17.5px keeps
    // its half pixel.
    auto page = build(1.25, "1");
    EXPECT_EQ(page->size(), QSize(675, 475));
    // The stack holds ten pages, and Screenshots reaches indexes 8 and 9 only through this stack.
    EXPECT_EQ(page->findChild<QStackedWidget *>("pageStack")->count(), 10);
    EXPECT_TRUE(page->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(page->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(style(page.get(), "newVersionLabel").contains("font-size: 25px;"));
    EXPECT_TRUE(style(page.get(), "searchTipLabel").contains("font-size: 17.5px;"));
    EXPECT_TRUE(style(page.get(), "titleLabel").contains("font-size: 20px;"));
    const QString primary = style(page.get(), "ID_UPDATE_NOW");
    EXPECT_TRUE(primary.contains("border-radius: 5px;")) << primary.toStdString();
    EXPECT_TRUE(primary.contains("font-size: 17px;"));
    EXPECT_EQ(page->findChild<QToolButton *>("ID_UPDATE_NOW")->size(), QSize(110, 40));
    EXPECT_EQ(page->findChild<QProgressBar *>("progressBar") != nullptr, true);
}

TEST_F(UpdateWindowLooksTest, ColourSetsFollowTheStyle)
{
    struct Case
    {
        QString style;
        QString colorType;
        QString title;
        QString primaryNormal;
        QString hover;
        QString pressed;
        bool darkButtons;
    };
    // Style 3 takes its colours from the properties build sets: defaultColor for the title,
    // btnDefaultColor for the button, and btnHoverColor for both hover and pressed. With style 3,
    // colour type 1 gives the dark title buttons and type 2 the light ones. An empty style gives
    // the same colours as style 1.
    const Case cases[] = {
        { "1", "2", "#1890FF", "#1890FF", "#2F9BFF", "#2089E9", true },
        { "2", "2", "#00B266", "#00B266", "#009F5B", "#009F5B", true },
        { "3", "2", "#123456", "#222222", "#333333", "#333333", false },
        { "3", "1", "#123456", "#222222", "#333333", "#333333", true },
        { "", "2", "#1890FF", "#1890FF", "#2F9BFF", "#2089E9", true },
    };
    for (const Case &c : cases) {
        // Names the case in any failure, since all five cases run inside one test.
        SCOPED_TRACE(("style " + c.style + " colorType " + c.colorType).toStdString());
        auto page = build(1.0, c.style, c.colorType);
        EXPECT_EQ(page->size(), QSize(540, 380));
        EXPECT_TRUE(style(page.get(), "titleBand").contains("background-color:" + c.title + ";"));
        const QString primary = style(page.get(), "ID_UPDATE_NOW");
        EXPECT_TRUE(primary.startsWith("QToolButton{background-color:" + c.primaryNormal + ";"));
        EXPECT_TRUE(primary.contains("QToolButton:hover{background-color:" + c.hover + ";"));
        EXPECT_TRUE(primary.contains("QToolButton:pressed{background-color:" + c.pressed + ";"));
        EXPECT_EQ(style(page.get(), "minBtn").contains("ID_MIN_DARK.png"), c.darkButtons);
        EXPECT_EQ(style(page.get(), "closeBtn").contains("ID_CLOSE_DARK.png"), c.darkButtons);
    }
}

TEST_F(UpdateWindowLooksTest, TitleModeAndCloseButtonLooks)
{
    qApp->setProperty("backPicAddr", "/pics/back.png");
    // Style 2 gives the title band #00B266, which the end of this test expects back once picture
    // mode is left.
    auto page = build(1.0, "2");
    // The same title mode again changes nothing, not even the button looks.
    page->findChild<QPushButton *>("minBtn")->setStyleSheet("marker");
    page->setTitlePicture(false);
    EXPECT_EQ(style(page.get(), "minBtn"), "marker");

    // Picture mode draws backPicAddr as the band's border image, hides the title text and gives
    // the title buttons their dark pictures.
    page->setTitlePicture(true);
    EXPECT_TRUE(style(page.get(), "titleBand").contains("border-image:url(/pics/back.png)"));
    EXPECT_FALSE(page->findChild<QLabel *>("titleLabel")->isVisibleTo(page.get()));
    EXPECT_TRUE(style(page.get(), "minBtn").contains("ID_MIN_DARK.png"));

    // A disabled close button shows the ENABLE picture. Enabling it again brings back the dark
    // picture and leaves the picture band as it was.
    page->setCloseEnabled(false);
    EXPECT_FALSE(page->findChild<QPushButton *>("closeBtn")->isEnabled());
    EXPECT_TRUE(style(page.get(), "closeBtn").contains("ID_CLOSE_ENABLE.png"));
    page->setCloseEnabled(true);
    EXPECT_TRUE(style(page.get(), "closeBtn").contains("ID_CLOSE_DARK.png"));
    EXPECT_TRUE(style(page.get(), "titleBand").contains("border-image:url(/pics/back.png)"));
    page->setTitlePicture(false);
    EXPECT_TRUE(style(page.get(), "titleBand").contains("background-color:#00B266;"));
    EXPECT_TRUE(page->findChild<QLabel *>("titleLabel")->isVisibleTo(page.get()));
}

// Pictures of the pages for review, kept in the build folder: the colour set of style "3" with
// the light title buttons, in simplified Chinese.
TEST_F(UpdateWindowLooksTest, Screenshots)
{
    // The translator must load from resources and be installed before the windows are built, so
    // their texts come out translated. It is removed at the end so later tests see untranslated
    // texts.
    QTranslator translator;
    ASSERT_TRUE(translator.load(":/translations/TavoSoftwareUpdate_zh_CN.qm"));
    QCoreApplication::installTranslator(&translator);
    qApp->setProperty("defaultColor", "#2C3E50");
    QDir().mkpath(UPDATER_SCREENSHOT_DIR);
    // Shows the widget, waits 30 ms so it can lay out and paint, then grabs it into
    // update_<name>.png. A failed save names the picture.
    const auto save = [](QWidget *widget, const QString &name) {
        widget->show();
        QTest::qWait(30);
        EXPECT_TRUE(widget->grab().save(QString(UPDATER_SCREENSHOT_DIR) + "/update_" + name + ".png"))
            << name.toStdString();
    };
    for (double scale : { 1.0, 1.25 }) {
        // The back picture is looked up in the resource folder next to the program.
        qApp->setProperty("backPicAddr", QFileInfo(UPDATER_PROGRAM_PATH).path() + "/resource/update_back_pic.png");
        auto page = build(scale, "3", "2");
        // build has just set defaultColor to #123456, so the screenshot colour is set again and
        // initStyle is rerun to apply it.
        qApp->setProperty("defaultColor", "#2C3E50");
        page->initStyle();
        // The current version 2.0.9 and the found version 2.1.0 give the new-version page
        // something to show.
        page->updateData()->setParams(QJsonObject { { "curversion", "2.0.9" } });
        page->updateData()->setMainApp(QJsonObject { { "version", "2.1.0" } }, KsUpdateData::DigestSource::Https);
        // Only the new-version page is also taken at 1.25, with the suffix _1.25; the continue
        // below skips the other pages at that scale.
        const QString suffix = scale == 1.0 ? QString() : "_1.25";
        page->showFindNewFrame();
        save(page.get(), "page6_find_new" + suffix);
        if (scale != 1.0)
            continue;
        page->showSearchVerFrame();
        page->setSearchNetFromWide(false);
        save(page.get(), "page1_searching");
        page->showDowndingFrame(true);
        page->showProgress(57);
        save(page.get(), "page0_downloading");
        page->showDownloadFailedFrame();
        save(page.get(), "page0_download_failed");
        page->showInstallingFrame(true);
        save(page.get(), "page2_installing");
        page->showInstallSucessFrame();
        save(page.get(), "page4_installed");
        page->showNewestFrame(false);
        save(page.get(), "page5_newest");
        // Pages 8 and 9 are reached by switching the stack directly.
        for (int index : { 8, 9 }) {
            page->findChild<QStackedWidget *>("pageStack")->setCurrentIndex(index);
            save(page.get(), index == 8 ? "page8_network_error" : "page9_system_time");
        }
        // The dialog is built from the style sheets of the next-time and update-now buttons and
        // the same scale, with the window as its parent.
        KsStopDownloadWidget dialog(
            style(page.get(), "ID_DO_NEXTTIME"), style(page.get(), "ID_UPDATE_NOW"), scale, page.get());
        save(&dialog, "stop_dialog");
    }
    QCoreApplication::removeTranslator(&translator);
}

TEST_F(UpdateWindowLooksTest, FloatingNoticeFadesOutAndHidesOnRequest)
{
    KsToolTipHelp *tip = KsToolTipHelp::instance();
    // Asking twice gives the same object, so the notice is one shared instance.
    EXPECT_EQ(tip, KsToolTipHelp::instance());
    EXPECT_EQ(tip->size(), QSize(210, 36));
    EXPECT_NE(tip->findChild<QFrame *>("customToolBarUI"), nullptr);
    tip->showTip("note");
    EXPECT_TRUE(tip->isVisible());
    // After showTip the notice hides by itself, here within ten seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !tip->isVisible(); }, 10000));
    tip->showTip("again");
    // hideTip hides at once, and a second call on a hidden notice keeps it hidden.
    tip->hideTip();
    EXPECT_FALSE(tip->isVisible());
    tip->hideTip();
    EXPECT_FALSE(tip->isVisible());
}
