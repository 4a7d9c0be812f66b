/*
 * Builds the edit area widget directly and checks its sizes at whole-number scales. It also checks
 * the signals its toolbar slots emit with the play-head time, the usage actions those slots log to
 * the fake cloud, and that resetToolbar disables the buttons and returns the zoom to its starting
 * level. The fixture resets the fake cloud before each test, and child() finds a widget by object
 * name.
 */
#include "FakeClound.h"
#include "KsZebComboTrackWidget.h"
#include "KsZebEditAreaWidget.h"
#include "KsZebEditPanelWidget.h"
#include "KsZebTimeLineData.h"
#include "KsZebTimeLineDataPrivate.h"
#include "WindowTestSupport.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>

#include <gtest/gtest.h>

namespace {

class EditArea : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { prepareEditorProcess(); }
    void SetUp() override { cloud().reset(); }
};

QWidget *child(QWidget *parent, const char *name)
{
    return parent->findChild<QWidget *>(QString::fromLatin1(name));
}

} // namespace

TEST_F(EditArea, SizesFollowTheWholeNumberScale)
{
    // At scale 2 the expected height is 604 and the icon size is 128x112.
    for (double scale : { 1.0, 2.0 }) {
        KsZebEditAreaWidget area(scale);
        EXPECT_EQ(area.height(), int(302 * scale));
        EXPECT_EQ(child(&area, "iconBackWidget")->maximumWidth(), int(110 * scale));
        EXPECT_EQ(child(&area, "iconWidget")->size(), QSize(int(64 * scale), int(56 * scale)));
        // Exactly two children share the object name "sw".
        const QList<QWidget *> separators = area.findChildren<QWidget *>(QStringLiteral("sw"));
        ASSERT_EQ(separators.size(), 2);
        for (QWidget *sw : separators)
            EXPECT_EQ(sw->maximumHeight(), int(2 * scale));
    }
}

TEST_F(EditArea, ToolbarRequestsLeaveWithThePlayHeadTimeAndUsageEvents)
{
    KsZebEditAreaWidget area(1.0);
    area.resize(1600, 302);
    area.show();
    area.setTimelineDuration(60000, false);
    // With the play head set at 12000, the cut and delete signals carry about 12,000,000, a
    // thousand times that value, within 500,000.
    area.setPlayHeadTime(12000);
    QSignalSpy cut(&area, &KsZebEditAreaWidget::sigToCutSlice);
    QSignalSpy del(&area, &KsZebEditAreaWidget::sigToDelSlice);
    QSignalSpy undo(&area, &KsZebEditAreaWidget::sigToUndo);
    QSignalSpy redo(&area, &KsZebEditAreaWidget::sigToRedo);
    QSignalSpy exported(&area, &KsZebEditAreaWidget::sigToExport);
    area.onCut();
    area.onDel();
    ASSERT_EQ(cut.size(), 1);
    ASSERT_EQ(del.size(), 1);
    // The expected value is the combo track's current time, and cut and delete must both carry
    // exactly that value.
    const qint64 expected = area.comboTrack()->currentTime();
    EXPECT_GT(expected, 0);
    EXPECT_EQ(cut.at(0).at(0).toInt(), expected);
    EXPECT_EQ(del.at(0).at(0).toInt(), expected);
    // The play-head's time leaves in microseconds.
    EXPECT_NEAR(double(expected), 12000000.0, 500000.0);

    // Redo is called before undo, so the logged order next-then-pre maps redo to
    // id_click_preview_next and undo to id_click_preview_pre. Cut, delete and export add no action
    // to the log.
    area.onRedo();
    area.onUndo();
    area.onExport();
    EXPECT_EQ(undo.size(), 1);
    EXPECT_EQ(redo.size(), 1);
    EXPECT_EQ(exported.size(), 1);
    EXPECT_EQ(cloud().actionNames(), QStringList({ "id_click_preview_next", "id_click_preview_pre" }));
}

TEST_F(EditArea, ResetToolbarDisablesEveryButtonAndReturnsToZoomLevelEight)
{
    KsZebEditAreaWidget area(1.0);
    area.show();
    area.setUndoEnabled(true);
    area.setRedoEnabled(true);
    area.setSplitEnabled(true);
    area.setDeleteEnabled(true);
    area.setExportEnabled(true);
    // Button ids 0 to 4 are the five toolbar buttons that the setters above enabled.
    for (int id = 0; id <= 4; ++id)
        EXPECT_TRUE(area.panel()->button(id)->isEnabled()) << id;
    QSlider *slider = area.panel()->findChild<QSlider *>();
    ASSERT_NE(slider, nullptr);
    // The slider is moved off 8 first, so the reset back to 8 can be seen.
    slider->setValue(15);
    area.resetToolbar();
    for (int id = 0; id <= 4; ++id)
        EXPECT_FALSE(area.panel()->button(id)->isEnabled()) << id;
    EXPECT_EQ(slider->value(), 8);
    // The shared timeline data's level also returns to 8, so the reset reaches the data as well as
    // the slider.
    EXPECT_EQ(area.comboTrack()->timeLineData().sharedData()->currentLevel, 8);
}
