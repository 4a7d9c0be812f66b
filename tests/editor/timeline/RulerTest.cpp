/*
 * Tests the time ruler: which time labels it paints and where, read back through labelPositions
 * after a grab, and which releases ask for the play-head. The Ruler fixture sets the zoom level
 * before the geometry of 768000 ms over 1280 pixels, that is 600 ms per pixel, and gives a project
 * longer than the view.
 */
#include "KsZebTimeLineWidget.h"

#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct Ruler
{
    KsZebTimeLineData model;
    KsZebTimeLineWidget ruler { 1.0, QSize(1280, 30), 0 };

    explicit Ruler(int level)
    {
        model.sharedData()->currentLevel = level;
        model.setGeometry(0, 1280, 0, 768000);
        model.setLength(10000000, false);
        ruler.setTimeLineData(model);
    }
    QMap<QString, double> paint()
    {
        // Grabbing runs a full paint, which fills the label positions read next.
        ruler.grab();
        return ruler.labelPositions();
    }
};

} // namespace

TEST(Ruler, LabelsAtLevelOneEvery64Seconds)
{
    Ruler r(1);
    const QMap<QString, double> labels = r.paint();
    // The ruler ends at its right pixel 1279, just before the 768000 ms label.
    ASSERT_EQ(labels.size(), 12);
    EXPECT_DOUBLE_EQ(labels.value("00:00:00", -1), 0);
    // 64000 ms at 600 ms per pixel is 106.67 pixels, a twelfth of the width.
    EXPECT_DOUBLE_EQ(labels.value("00:01:04", -1), 1280.0 / 12);
    EXPECT_DOUBLE_EQ(labels.value("00:02:08", -1), 2 * 1280.0 / 12);
    EXPECT_NEAR(labels.value("00:11:44", -1), 11 * 1280.0 / 12, 1e-6);
    EXPECT_TRUE(r.ruler.isZeroLabelVisible());
}

TEST(Ruler, LabelsAtFinerLevels)
{
    struct Case
    {
        int level;
        const char *firstLabels[3];
        bool zeroVisible;
    };
    const Case cases[] = {
        { 8, { "00:00:00", "00:00:08", "00:00:16" }, true },
        { 21, { "00:00:00.00", "00:00:00.25", "00:00:00.50" }, false },
    };
    for (const Case &c : cases) {
        Ruler r(c.level);
        const QMap<QString, double> labels = r.paint();
        // Labels are spaced by the width divided by the level's major tick count.
        const double perLabel = 1280.0 / r.model.levelInfo(c.level).majorTicks;
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(labels.value(c.firstLabels[i], -1), i * perLabel, 1e-6) << c.level << " " << i;
        EXPECT_EQ(r.ruler.isZeroLabelVisible(), c.zeroVisible) << c.level;
    }
}

TEST(Ruler, ScrolledViewStartsTicksLeftOfTheEdge)
{
    Ruler r(1);
    r.model.translate(10000);
    const QMap<QString, double> labels = r.paint();
    EXPECT_FALSE(labels.contains("00:00:00"));
    EXPECT_FALSE(r.ruler.isZeroLabelVisible());
    // The first label is at 64000 ms: (64000 - 10000) / 600 pixels.
    EXPECT_DOUBLE_EQ(labels.first(), 90);
    EXPECT_EQ(labels.firstKey(), QString("00:01:04"));
}

TEST(Ruler, ReleaseAsksForPlayHeadUpToTheRightPixel)
{
    KsZebTimeLineData model;
    model.setGeometry(0, 1000, 0, 768000);
    KsZebTimeLineWidget ruler(1.0, QSize(1280, 30), 0);
    ruler.setTimeLineData(model);
    QSignalSpy spy(&ruler, &KsZebTimeLineWidget::sigToMovePointer);
    // The model maps time onto pixels 0..1000 while the widget is 1280 wide, so the right-button
    // release at 1200 is held to 1000; both buttons count.
    QTest::mouseRelease(&ruler, Qt::LeftButton, Qt::NoModifier, QPoint(400, 10));
    QTest::mouseRelease(&ruler, Qt::RightButton, Qt::NoModifier, QPoint(1200, 10));
    QTest::mouseRelease(&ruler, Qt::LeftButton, Qt::NoModifier, QPoint(400, 40)); // below the ruler
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 400);
    EXPECT_EQ(spy.at(1).at(0).toInt(), 1000);
}
