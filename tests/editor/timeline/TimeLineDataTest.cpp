#include "KsZebTimeLineData.h"

#include <QSignalSpy>

#include <cmath>

#include <gtest/gtest.h>

namespace {

// The combined timeline's geometry: level 1 shows 768000 ms across 1280 pixels.
KsZebTimeLineData makeModel(double lengthMs, int level = 1)
{
    KsZebTimeLineData model;
    model.sharedData()->currentLevel = level;
    model.setGeometry(0, 1280, 0, 768000);
    model.setLength(lengthMs, false);
    return model;
}

double timeAt(const KsZebTimeLineData &m, double x)
{
    return m.mapToTime(QPointF(x, 0)).x();
}

} // namespace

TEST(TimeLineData, LevelTableFactorsAndSteps)
{
    struct Row
    {
        int level;
        double factor;
        int label;
        int tick;
    };
    const Row rows[]
        = { { 1, 1, 64000, 6400 }, { 2, 4.0 / 3.0, 32000, 3200 }, { 8, 16.0 / 3.0, 8000, 800 }, { 19, 64, 1000, 100 },
              { 20, 192, 250, 25 }, { 21, 256, 250, 25 }, { 0, 1, 64000, 6400 }, { 22, 1, 64000, 6400 } };
    KsZebTimeLineData model;
    for (const Row &r : rows) {
        const KsZebZoomLevelInfo info = model.levelInfo(r.level);
        EXPECT_DOUBLE_EQ(info.factor, r.factor) << r.level;
        EXPECT_EQ(info.labelStepMs(), r.label) << r.level;
        EXPECT_EQ(info.tickStepMs(), r.tick) << r.level;
        EXPECT_EQ(int(std::lround(768000 / info.factor)), info.visibleMs) << r.level;
    }
    EXPECT_EQ(model.levelTable().size(), 21);
}

TEST(TimeLineData, TimeTextChoosesHundredthsByStep)
{
    struct Case
    {
        int ms;
        int step;
        const char *text;
    };
    const Case cases[] = {
        { 3723004, 1000, "01:02:03" },
        { 3723004, 250, "01:02:03.00" },
        { 61250, 250, "00:01:01.25" },
        { 360000000, 64000, "100:00:00" },
        { 0, 250, "00:00:00.00" },
        { 0, 64000, "00:00:00" },
        { 59999, 1000, "00:00:59" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(KsZebTimeLineData::timeText(c.ms, c.step), QString::fromLatin1(c.text)) << c.ms << " " << c.step;
}

TEST(TimeLineData, CopiesShareStateButOnlyTheCallerSignals)
{
    KsZebTimeLineData master = makeModel(3000000);
    KsZebTimeLineData copy(master);
    QSignalSpy masterSpy(&master, &KsZebTimeLineData::sigDataChanged);
    QSignalSpy copySpy(&copy, &KsZebTimeLineData::sigDataChanged);
    master.translate(100000);
    EXPECT_DOUBLE_EQ(timeAt(copy, 0), 100000);
    EXPECT_EQ(masterSpy.count(), 1);
    EXPECT_EQ(copySpy.count(), 0);
    copy.sharedData()->currentLevel = 8;
    EXPECT_EQ(master.sharedData()->currentLevel, 8);
}

TEST(TimeLineData, GeometryResetsScrollButKeepsLevel)
{
    KsZebTimeLineData model = makeModel(3000000, 4);
    model.translate(50000);
    model.setGeometry(0, 640, 0, 768000);
    EXPECT_DOUBLE_EQ(timeAt(model, 0), 0);
    // Level 4 halves the span: 640 pixels show 384000 ms.
    EXPECT_DOUBLE_EQ(timeAt(model, 640), 384000);
    model.sharedData()->currentLevel = 30; // not a level: rebuilt as level 1
    model.reset();
    EXPECT_DOUBLE_EQ(timeAt(model, 640), 768000);
}

TEST(TimeLineData, TranslateSnapsToStartAndEnd)
{
    struct Case
    {
        const char *name;
        double length;
        double startAt; // time at pixel 0 before the call
        double offset;
        double applied;
        double timeAt0;
    };
    const Case cases[] = {
        { "snaps to zero within 50 ms", 3000000, 70, -30, -70, 0 },
        { "plain scroll", 3000000, 100000, -20000, -20000, 80000 },
        // The right end lands 150 ms before the end: pulled to it.
        { "right end within 200 ms", 3000000, 0, 3000000 - 768000 - 150, 3000000 - 768000, 3000000 - 768000 },
        { "right end 250 ms away", 3000000, 0, 3000000 - 768000 - 250, 3000000 - 768000 - 250, 3000000 - 768000 - 250 },
        // A project shorter than the view always shows time 0 at pixel 0.
        { "short project", 100000, 0, 5000, 0, 0 },
    };
    for (const Case &c : cases) {
        KsZebTimeLineData model = makeModel(c.length);
        if (c.startAt != 0)
            model.translate(c.startAt);
        ASSERT_DOUBLE_EQ(timeAt(model, 0), c.startAt) << c.name;
        EXPECT_DOUBLE_EQ(model.translate(c.offset), c.applied) << c.name;
        EXPECT_DOUBLE_EQ(timeAt(model, 0), c.timeAt0) << c.name;
    }
}

TEST(TimeLineData, ChangeFactorClampsAtPixelZero)
{
    // The track area starts at pixel 100; the clamp must still look at pixel 0.
    KsZebTimeLineData model;
    model.setGeometry(100, 1380, 0, 768000);
    model.setLength(3000000, false);
    QSignalSpy spy(&model, &KsZebTimeLineData::sigFactorChanged);
    // Zooming out about time 0 would put negative times at pixel 0: (a) pins it to 0.
    model.changeFactor(0.5, 0);
    EXPECT_DOUBLE_EQ(timeAt(model, 0), 0);
    EXPECT_EQ(spy.count(), 1);

    // (c): zooming in about the project end would run past it; the right pixel lands on it.
    KsZebTimeLineData m2;
    m2.setGeometry(0, 1280, 0, 768000);
    m2.setLength(1000000, false);
    m2.translate(1000000 - 768000);
    m2.changeFactor(0.9, 1000000);
    EXPECT_NEAR(timeAt(m2, 1280), 1000000, 1e-6);

    // (b): a view longer than the project shows it from 0.
    KsZebTimeLineData m3 = makeModel(500000);
    m3.changeFactor(0.5, 400000);
    EXPECT_DOUBLE_EQ(timeAt(m3, 0), 0);
}

TEST(TimeLineData, ZoomInAboutAnchorKeepsAnchorUnderItsPixel)
{
    KsZebTimeLineData model = makeModel(3000000);
    model.translate(200000);
    const double anchorPixel = model.mapToPixel(QPointF(500000, 0)).x();
    model.changeFactor(192.0 / 64.0, 500000);
    EXPECT_NEAR(model.mapToPixel(QPointF(500000, 0)).x(), anchorPixel, 1e-6);
}

TEST(TimeLineData, PixelDurationConversions)
{
    KsZebTimeLineData model = makeModel(3000000); // 600 ms per pixel
    EXPECT_DOUBLE_EQ(model.durationOfPixels(10), 6000);
    EXPECT_EQ(model.pixelsOfDuration(6000), 10);
    EXPECT_EQ(model.pixelsOfDuration(299), 0);
    EXPECT_EQ(model.pixelsOfDuration(300), 1); // half rounds away from zero
    EXPECT_EQ(model.pixelsOfDuration(-300), -1);
    model.sharedData()->currentLevel = 21;
    model.setGeometry(0, 1280, 0, 768000); // 2.34375 ms per pixel
    EXPECT_DOUBLE_EQ(model.durationOfPixels(3), 7); // 7.03125 truncated
}

TEST(TimeLineData, SetLengthKeepExtentHoldsOldClampUntilNextScroll)
{
    KsZebTimeLineData model = makeModel(3000000);
    QSignalSpy spy(&model, &KsZebTimeLineData::sigLengthChanged);
    model.setLength(1000000, true);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_DOUBLE_EQ(model.sharedData()->extent, 3000000);
    model.translate(0);
    EXPECT_DOUBLE_EQ(model.sharedData()->extent, 1000000);
}
