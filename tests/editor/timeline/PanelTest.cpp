/*
 * Tests the timeline's toolbar panel: button sizes at a given scale, button clicks relayed as
 * signals, enabling, and the zoom slider. Zoom level changes leave through sigValueChanged,
 * carrying the previously reported factor and the new one. The fixture fails on connect warnings,
 * clears the fake usage-event service and shows 768000 ms over 1280 pixels.
 */
#include "FailOnConnectWarnings.h"
#include "FakeClound.h"
#include "FakeCloundInstance.h"
#include "KsSlider.h"
#include "KsZebEditPanelWidget.h"
#include "Slider.h"

#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class Panel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tavoFailOnConnectWarnings();
        // Cleared per test so actionNames holds only this test's zoom events.
        fakeCloundInstance().reset();
        model.setGeometry(0, 1280, 0, 768000);
    }
    KsZebTimeLineData model;
};

} // namespace

TEST_F(Panel, SizesAtScaleOneAndAHalf)
{
    KsZebEditPanelWidget panel(model, 1.5);
    EXPECT_EQ(panel.height(), 100);
    // Buttons 0 to 3 are the square ones; 4 is the wide export button.
    for (int id = 0; id < 4; ++id)
        EXPECT_EQ(panel.button(id)->size(), QSize(36, 36)) << id;
    EXPECT_EQ(panel.button(4)->size(), QSize(150, 36));
}

TEST_F(Panel, ButtonsRelayClicks)
{
    KsZebEditPanelWidget panel(model, 1.0);
    QSignalSpy undo(&panel, &KsZebEditPanelWidget::sigUndo);
    QSignalSpy redo(&panel, &KsZebEditPanelWidget::sigRedo);
    QSignalSpy cut(&panel, &KsZebEditPanelWidget::sigCut);
    QSignalSpy del(&panel, &KsZebEditPanelWidget::sigDel);
    QSignalSpy exportSpy(&panel, &KsZebEditPanelWidget::sigExport);
    // Ids 0 to 4 map in order to undo, redo, cut, delete and export.
    for (int id = 0; id < 5; ++id)
        panel.button(id)->click();
    for (QSignalSpy *spy : { &undo, &redo, &cut, &del, &exportSpy })
        EXPECT_EQ(spy->count(), 1);

    panel.setAllButtonsEnabled(false);
    for (int id = 0; id < 5; ++id)
        EXPECT_FALSE(panel.button(id)->isEnabled()) << id;
    // The zoom buttons belong to the slider and keep their state.
    EXPECT_TRUE(panel.zoomSlider()->button("slice_zoomin")->isEnabled());
    panel.setButtonEnabled(2, true);
    EXPECT_TRUE(panel.button(2)->isEnabled());
    panel.setButtonEnabled(9, true); // no such button: nothing happens
}

TEST_F(Panel, ResetZoomAnnouncesLevelEightOnce)
{
    KsZebEditPanelWidget panel(model, 1.0);
    QSignalSpy spy(&panel, &KsZebEditPanelWidget::sigValueChanged);
    panel.resetZoom();
    ASSERT_EQ(spy.count(), 1);
    EXPECT_DOUBLE_EQ(spy.at(0).at(0).toDouble(), 1.0);
    // Level 8 gives factor 16/3; the first argument is the factor reported before it.
    EXPECT_DOUBLE_EQ(spy.at(0).at(1).toDouble(), 16.0 / 3.0);
    EXPECT_EQ(model.sharedData()->currentLevel, 8);
    EXPECT_EQ(panel.zoomSlider()->value(), 8);
    panel.resetZoom(); // the connection is made again, not doubled
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(Panel, ZoomButtonsStepAndAlwaysSendTheirUsageEvent)
{
    KsZebEditPanelWidget panel(model, 1.0);
    panel.resetZoom();
    QSignalSpy spy(&panel, &KsZebEditPanelWidget::sigValueChanged);
    // Moving to 19 emits the first of the three values counted below.
    panel.zoomSlider()->slider()->setValue(19);
    QPushButton *zoomIn = panel.zoomSlider()->button("slice_zoomin");
    zoomIn->click(); // 19 -> 20: factor 64 -> 192
    zoomIn->click(); // 20 -> 21
    zoomIn->click(); // at the end: no level change, still an event
    // Only two of the three clicks change the level, since 21 is the top; the third still logs its
    // usage event.
    ASSERT_EQ(spy.count(), 3);
    EXPECT_DOUBLE_EQ(spy.at(1).at(0).toDouble(), 64);
    EXPECT_DOUBLE_EQ(spy.at(1).at(1).toDouble(), 192);
    EXPECT_DOUBLE_EQ(spy.at(2).at(1).toDouble(), 256);
    EXPECT_EQ(model.sharedData()->currentLevel, 21);
    EXPECT_EQ(fakeCloundInstance().actionNames(),
        QStringList({ "id_click_timeline_zoomin", "id_click_timeline_zoomin", "id_click_timeline_zoomin" }));

    // Zooming out from 21 steps down one level and logs its own event.
    panel.zoomSlider()->button("slice_zoomout")->click();
    EXPECT_EQ(model.sharedData()->currentLevel, 20);
    EXPECT_EQ(fakeCloundInstance().actionNames().last(), QString("id_click_timeline_zoomout"));
}

TEST_F(Panel, SliderDragReportsThePreviousReportedValue)
{
    KsZebEditPanelWidget panel(model, 1.0);
    panel.resetZoom();
    QSignalSpy spy(&panel, &KsZebEditPanelWidget::sigValueChanged);
    // Three moves give three emissions: levels 9, 12 and 3 give factors 6, 12 and 1.5, and each
    // emission's first argument is the previous one's second.
    for (int level : { 9, 12, 3 })
        panel.zoomSlider()->slider()->setValue(level);
    ASSERT_EQ(spy.count(), 3);
    EXPECT_DOUBLE_EQ(spy.at(1).at(0).toDouble(), 6); // level 9
    EXPECT_DOUBLE_EQ(spy.at(2).at(0).toDouble(), 12); // level 12
    EXPECT_DOUBLE_EQ(spy.at(2).at(1).toDouble(), 1.5); // level 3
}
