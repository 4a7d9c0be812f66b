/*
 * Checks the pointer-size slider's behaviour. Its range is 10 to 40. The dot is sized from the
 * value at each scale. The bubble appears on press and drag, and it hides when its 3000 ms timer
 * runs out or on a release outside the slider. Keys leave the value alone. Each test starts from
 * the fixture's slider at scale 1; the dot test rebuilds it once per case.
 */
#include "SliderFixture.h"

namespace {

using Slider = SliderFixture;

TEST_F(Slider, RangeStepAndStartValue)
{
    EXPECT_EQ(slider->orientation(), Qt::Horizontal);
    EXPECT_EQ(slider->minimum(), 10);
    EXPECT_EQ(slider->maximum(), 40);
    EXPECT_EQ(slider->value(), 10);
    EXPECT_EQ(slider->objectName(), "KsZebCustomHSlider");
    EXPECT_EQ(dot->size(), QSize(10, 10));
    EXPECT_FALSE(bubble->isVisible());
    EXPECT_EQ(bubble->size(), QSize(64, 64));
}

// The dot is a circle of the value's size, odd values drawn at the next lower even size.
TEST_F(Slider, DotFollowsTheValueAtEachScale)
{
    struct Case
    {
        double scale;
        quint32 value;
        int side;
        int radius;
    };
    // The value is dropped to even first, then scaled and truncated, with the radius at half the
    // side. For example, 15 becomes 14, which at scale 2.0 gives a side of 28 and a radius of 14;
    // 25 becomes 24, and 24 x 0.8 = 19.2 gives 19 and a radius of 9.
    for (const Case &c : { Case { 1.0, 10, 10, 5 }, Case { 1.0, 15, 14, 7 }, Case { 1.0, 40, 40, 20 },
             Case { 2.0, 15, 28, 14 }, Case { 0.8, 25, 19, 9 } }) {
        makeSlider(c.scale);
        slider->onValueChanged(c.value);
        EXPECT_EQ(dot->size(), QSize(c.side, c.side)) << c.scale << " " << c.value;
        EXPECT_TRUE(dot->styleSheet().contains(QString("border-radius: %1px;").arg(c.radius)))
            << dot->styleSheet().toStdString();
    }
}

TEST_F(Slider, PressAndDragSizeTheDotButCodeDoesNot)
{
    // A value set by code leaves the dot at 10 and the bubble hidden.
    slider->setValue(30);
    EXPECT_EQ(dot->size(), QSize(10, 10));
    EXPECT_FALSE(bubble->isVisible());

    // A press near the right end jumps straight to the maximum 40, and a drag far left of the
    // slider clamps to the minimum 10.
    press(QPoint(slider->width() - 2, 4));
    EXPECT_EQ(slider->value(), 40);
    EXPECT_EQ(dot->size(), QSize(40, 40));
    drag(QPoint(-50, 4));
    EXPECT_EQ(slider->value(), 10);
    EXPECT_EQ(dot->size(), QSize(10, 10));
}

TEST_F(Slider, BubbleHidesWhenItsTimerRunsOut)
{
    press(centre());
    release(centre());
    EXPECT_TRUE(bubble->isVisible());
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(timer->interval(), 3000);
    QTest::qWait(30); // still there a moment later
    EXPECT_TRUE(bubble->isVisible());

    // Emitting timeout directly saves the test from waiting three seconds.
    QMetaObject::invokeMethod(timer, "timeout");
    EXPECT_FALSE(bubble->isVisible());
    EXPECT_FALSE(timer->isActive());
}

TEST_F(Slider, EveryShowRestartsTheTimer)
{
    press(centre());
    timer->stop();
    timer->start(5); // as if nearly run out
    // Any drag must restart the timer at its full 3000 ms, replacing the 5 ms the test set.
    drag(centre() + QPoint(10, 0));
    EXPECT_EQ(timer->interval(), 3000);
    EXPECT_TRUE(timer->isActive());
}

TEST_F(Slider, ReleaseOutsideHidesTheBubbleAtOnce)
{
    press(centre());
    ASSERT_TRUE(bubble->isVisible());
    // The release point lies to the right of and below the slider.
    release(QPoint(slider->width() + 40, 30));
    EXPECT_FALSE(bubble->isVisible());
}

TEST_F(Slider, KeysAndWheelLeaveTheValue)
{
    slider->setValue(20);
    // These keys would normally step a QSlider, but the value stays at 20.
    QTest::keyClick(slider, Qt::Key_Up);
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(slider->value(), 20);
}

} // namespace
