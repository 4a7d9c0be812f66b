/*
 * Checks the path bar, which turns a place name and a slash-separated path into one AddressButton
 * segment per level. The bar also holds a back button, a display-mode button and a select-all
 * check box. The fixture builds a bar at scale 1 before each test, and shown() collects the texts
 * of the segments that the bar would display. The tests cover how setPath splits paths and hands
 * out cloud ids, eliding long names and hiding segments on narrow widths, and rebuilding the bar
 * from inside a segment's own press. They also cover the signals of the mode, select-all and back
 * controls.
 */
#include "AddressButton.h"
#include "FileDialogTestSupport.h"
#include "KsFileDialogPath.h"
#include "KsFileDialogTitle.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class PathBarTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setUpFileDialogTest();
        bar = std::make_unique<KsFileDialogPath>(nullptr, 1.0);
    }

    // isVisibleTo(bar) judges visibility relative to the bar, so a segment counts as shown even
    // when the bar itself was never shown.
    QStringList shown() const
    {
        QStringList texts;
        for (AddressButton *segment : bar->segments()) {
            if (segment->isVisibleTo(bar.get()))
                texts.append(segment->text());
        }
        return texts;
    }

    std::unique_ptr<KsFileDialogPath> bar;
};

} // namespace

// prebtn, lblicon and the side margins all scale by truncating to int, like the other strips of
// the dialog.
TEST(PathBarSizes, ScaleWithTheDialog)
{
    setUpFileDialogTest();
    for (double s : dialogScales()) {
        KsFileDialogPath bar(nullptr, s);
        EXPECT_EQ(bar.findChild<QPushButton *>("prebtn")->size(), QSize(int(16 * s), int(16 * s))) << s;
        EXPECT_EQ(bar.findChild<QLabel *>("lblicon")->size(), QSize(int(2 * s), int(15 * s))) << s;
        EXPECT_EQ(bar.layout()->contentsMargins(), QMargins(int(12 * s), 0, int(12 * s), 0)) << s;
        if (s != 0.8) {
            bar.setMultiSelect(true);
            bar.setToolsVisible(true);
            bar.setPath("ID_DESKTOP", "Desktop", "lessons/maths", {});
            bar.resize(int(700 * s), int(40 * s));
            bar.show();
            keepScreenshot(&bar, "path_bar", s);
        }
    }
}

// The empty part between the two slashes makes no segment, but it still uses up an id position. So
// "a" takes id0, id1 is skipped, and "a/b" takes id2. The root segment always has path "" and
// netId "0", whatever ids are given.
TEST_F(PathBarTest, DoubledSeparatorSkipsTheEmptyPartButCountsItForTheCloudId)
{
    bar->setPath("ID_OPEN_CLOUD", "Cloud", "a//b", {"id0", "id1", "id2"});
    const auto segments = bar->segments();
    ASSERT_EQ(segments.size(), 3);
    EXPECT_EQ(segments[0]->text(), "Cloud");
    EXPECT_EQ(segments[0]->path(), "");
    EXPECT_EQ(segments[0]->netId(), "0");
    EXPECT_EQ(segments[1]->path(), "a");
    EXPECT_EQ(segments[1]->netId(), "id0");
    EXPECT_EQ(segments[2]->path(), "a/b");
    EXPECT_EQ(segments[2]->netId(), "id2");
    for (AddressButton *segment : segments)
        EXPECT_EQ(segment->passId(), "ID_OPEN_CLOUD");
}

// An empty path yields only the root segment. When there are fewer ids than parts, the later
// segments get an empty netId: for "x/y/z" with {"i0"} the netIds are "i0", "" and "".
TEST_F(PathBarTest, EmptyPathAndMissingCloudIds)
{
    bar->setPath("ID_DESKTOP", "Desktop", "", {});
    EXPECT_EQ(bar->segments().size(), 1);
    bar->setPath("ID_OPEN_CLOUD", "Cloud", "x/y/z", {"i0"});
    ASSERT_EQ(bar->segments().size(), 4);
    EXPECT_EQ(bar->segments()[1]->netId(), "i0");
    EXPECT_EQ(bar->segments()[2]->netId(), "");
    EXPECT_EQ(bar->segments()[3]->netId(), "");
}

// A 200-character folder name is cut and ends in an ellipsis (U+2026), so that it takes at most
// 500 pixels in the default font.
TEST_F(PathBarTest, LongFolderNameIsElided)
{
    const QString longName(200, QLatin1Char('w'));
    bar->setPath("ID_DESKTOP", "Desktop", longName, {});
    const QString text = bar->segments().at(1)->text();
    EXPECT_TRUE(text.endsWith(QChar(0x2026))) << text.toStdString();
    EXPECT_LE(QFontMetrics(QFont()).horizontalAdvance(text), 500);
}

TEST_F(PathBarTest, NarrowingHidesSegmentsFromTheLeftAndWideningShowsThemAgain)
{
    // Inside a dialog the bar is given its width; here a host without a layout gives it.
    QWidget host;
    host.resize(1700, 60);
    auto *path = new KsFileDialogPath(&host, 1.0);
    path->resize(1600, 40);
    host.show();
    path->setPath("ID_DESKTOP", "Desktop", "alpha/beta/gamma/delta", {});
    // Lets the pending layout run before the visible segments are read.
    QApplication::processEvents();
    auto shownOf = [path] {
        QStringList texts;
        for (AddressButton *segment : path->segments()) {
            if (segment->isVisibleTo(path))
                texts.append(segment->text());
        }
        return texts;
    };
    EXPECT_EQ(shownOf(), (QStringList{"Desktop", "alpha", "beta", "gamma", "delta"}));

    // The width is the size hints of gamma and delta plus 135 pixels. At that width only the last
    // two segments fit, which shows that hiding starts from the left.
    int lastTwo = 0;
    for (int i = 3; i < 5; ++i)
        lastTwo += path->segments().at(i)->sizeHint().width();
    path->resize(lastTwo + 130 + 5, 40);
    EXPECT_EQ(shownOf(), (QStringList{"gamma", "delta"}));
    // Widening the bar again brings back all five segments.
    path->resize(1600, 40);
    EXPECT_EQ(shownOf().size(), 5);
}

// The lambda calls setPath from inside the press handler, so the pressed segment leaves segments()
// while its own event is still running. The third signal argument is empty here because no cloud
// ids were given.
TEST_F(PathBarTest, SegmentPressAsksForThatLevelAndMayRebuildTheBarMeanwhile)
{
    bar->setPath("ID_DESKTOP", "Desktop", "a/b", {});
    QSignalSpy changed(bar.get(), &KsFileDialogPath::sgl_ChangePath);
    // As the dialog does: the press opens the level, which rebuilds the segments.
    QObject::connect(bar.get(), &KsFileDialogPath::sgl_ChangePath, bar.get(),
            [this](QString pass, QString path) { bar->setPath(pass, "Desktop", path, {}); });
    QPointer<AddressButton> pressed = bar->segments().at(1);
    sendMouse(pressed, QEvent::MouseButtonPress, QPoint(2, 2));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0), (QList<QVariant>{"ID_DESKTOP", "a", ""}));
    EXPECT_EQ(bar->segments().size(), 2);
    EXPECT_FALSE(bar->segments().contains(pressed.data()));
    // The old segment must outlive its handler, and it is destroyed only when the deferred deletes
    // run.
    EXPECT_FALSE(pressed.isNull()); // still alive inside its own handler
    runDeferredDeletes();
    EXPECT_TRUE(pressed.isNull());
}

// Each click toggles displayMode between 0 and 1, swaps the icon, and emits sigCurDisplayMode with
// true for mode 0 and false for mode 1. setDisplayMode changes the mode and the icon without
// emitting.
TEST_F(PathBarTest, ModeButtonTogglesAndReports)
{
    QSignalSpy mode(bar.get(), &KsFileDialogPath::sigCurDisplayMode);
    auto *button = bar->findChild<QPushButton *>("modebtn");
    const QString first = button->styleSheet();
    EXPECT_TRUE(first.contains("thumbnailmode.png"));
    button->click();
    EXPECT_EQ(bar->displayMode(), 1);
    EXPECT_TRUE(button->styleSheet().contains("listmode.png"));
    button->click();
    EXPECT_EQ(bar->displayMode(), 0);
    ASSERT_EQ(mode.count(), 2);
    EXPECT_FALSE(mode.at(0).at(0).toBool());
    EXPECT_TRUE(mode.at(1).at(0).toBool());
    EXPECT_EQ(button->styleSheet(), first);
    bar->setDisplayMode(1);
    EXPECT_EQ(mode.count(), 2);
    EXPECT_TRUE(button->styleSheet().contains("listmode.png"));
}

// The box is shown only after multi-selection is on and the tools are shown again. While it is
// hidden, setSelectAllChecked has no effect.
TEST_F(PathBarTest, SelectAllBoxFollowsMultiSelectionAndVisibility)
{
    bar->show();
    auto *box = bar->findChild<QCheckBox *>();
    auto *mode = bar->findChild<QPushButton *>("modebtn");
    bar->setSelectAllVisible(false);
    bar->setToolsVisible(true);
    EXPECT_TRUE(mode->isVisible());
    EXPECT_FALSE(box->isVisible());

    bar->setSelectAllChecked(true); // hidden: nothing changes
    EXPECT_FALSE(box->isChecked());

    bar->setMultiSelect(true);
    bar->setToolsVisible(true);
    EXPECT_TRUE(box->isVisible());
    QSignalSpy status(bar.get(), &KsFileDialogPath::sigSelAllStatusChanged);
    // Checking the box from code emits nothing. The two user clicks emit false and then true, and
    // clearSelectAll emits false, which gives three signals in all.
    bar->setSelectAllChecked(true);
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(status.count(), 0);
    box->click();
    box->click();
    bar->clearSelectAll();
    ASSERT_EQ(status.count(), 3);
    EXPECT_FALSE(status.at(0).at(0).toBool());
    EXPECT_TRUE(status.at(1).at(0).toBool());
    EXPECT_FALSE(status.at(2).at(0).toBool());
    EXPECT_FALSE(box->isChecked());
}

// The back button emits sgl_BackHistory only when enabled and has no shortcut of its own. So in a
// window holding both strips, Ctrl+W reaches the title's close button, even while back is enabled.
TEST_F(PathBarTest, BackButtonAsksTheDialogAndLeavesCtrlWToTheCloseButton)
{
    QSignalSpy back(bar.get(), &KsFileDialogPath::sgl_BackHistory);
    auto *button = bar->findChild<QPushButton *>("prebtn");
    bar->setBackEnabled(false);
    EXPECT_FALSE(button->isEnabled());
    bar->setBackEnabled(true);
    button->click();
    EXPECT_EQ(back.count(), 1);
    EXPECT_TRUE(button->shortcut().isEmpty());

    // One window with both: Ctrl+W closes, even while back is enabled.
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *title = new KsFileDialogTitle(&window, 1.0);
    layout->addWidget(title);
    auto *path = new KsFileDialogPath(&window, 1.0);
    layout->addWidget(path);
    path->setBackEnabled(true);
    QSignalSpy closed(title, &KsFileDialogTitle::sgl_Close);
    QSignalSpy pathBack(path, &KsFileDialogPath::sgl_BackHistory);
    window.show();
    // Shortcuts fire only in the active window, so the test waits for activation before sending
    // the key.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_W, Qt::ControlModifier);
    // Waits up to 2000 ms for the close signal, which may arrive through the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed.count() == 1; }, 2000));
    EXPECT_EQ(pathBack.count(), 0);
}
