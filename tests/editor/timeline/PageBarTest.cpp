/*
 * Tests the horizontal page bar under the timeline: its handle is sized and placed from the view's
 * share of the project length, it hides when the whole project fits, and handle moves come out as
 * timeline pixel offsets through sigPixelChanged. The PageBar fixture shows 768000 ms over 1280
 * pixels in a 1290-pixel-wide bar and calls updateScrollBar after each model change.
 */
#include "KsZebPageTurningWidget.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

struct PageBar
{
    KsZebTimeLineData model;
    KsZebPageTurningWidget bar { model, 1.0 };

    explicit PageBar(double lengthMs)
    {
        model.setGeometry(0, 1280, 0, 768000);
        model.setLength(lengthMs, false);
        bar.resize(1290, 52);
        bar.show();
        bar.updateScrollBar();
    }
};

} // namespace

TEST(PageBar, ProjectTwiceTheViewGivesHalfABar)
{
    PageBar p(1536000);
    ASSERT_TRUE(p.bar.isBarVisible());
    // Room 1290 - 10 = 1280; the bar covers 0..768000 of 1536000, plus 10 pixels.
    EXPECT_EQ(p.bar.barGeometry(), QRect(QPoint(0, 20), QPoint(650, 30)));

    // Scrolling 384000 ms of 1536000 moves the handle 384000 / 1536000 × 1280 = 320 pixels.
    p.model.translate(384000);
    p.bar.updateScrollBar();
    EXPECT_EQ(p.bar.barGeometry().left(), 320);
}

TEST(PageBar, HiddenWhenTheProjectFitsOrIsEmpty)
{
    // Empty, negative, shorter than the view, and exactly the view's length.
    const double lengths[] = { 0, -5, 500000, 768000 };
    for (double length : lengths) {
        PageBar p(length);
        EXPECT_FALSE(p.bar.isBarVisible()) << length;
    }
}

TEST(PageBar, BarMovesBecomeTimelineOffsets)
{
    PageBar p(1536000);
    QSignalSpy spy(&p.bar, &KsZebPageTurningWidget::sigPixelChanged);
    // 10 bar pixels of a 651-pixel bar over a 768000 ms view: 11797 ms, 20 timeline pixels.
    p.bar.onMovePixel(10);
    p.bar.onMovePixelFromPoint(-10); // already at the left end: nothing left to move
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toInt(), p.model.pixelsOfDuration(768000.0 * 10 / 651));
    EXPECT_EQ(spy.at(0).at(1).toBool(), false);
    EXPECT_EQ(spy.at(1).at(0).toInt(), 0);
    EXPECT_EQ(spy.at(1).at(1).toBool(), true);
}

TEST(PageBar, UnplacedBarConvertsToNothing)
{
    // Length 0 leaves the bar unplaced, so any move converts to offset 0.
    PageBar p(0);
    QSignalSpy spy(&p.bar, &KsZebPageTurningWidget::sigPixelChanged);
    p.bar.onMovePixel(50);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 0);
}
