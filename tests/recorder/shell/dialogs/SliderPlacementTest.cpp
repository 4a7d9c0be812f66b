#include "SliderFixture.h"

namespace {

// On the real display: where the bubble stands while the user works the slider.
using SliderPlacement = SliderFixture;

TEST_F(SliderPlacement, ClickShowsTheBubbleWhereItStood)
{
    bubble->move(40, 50);
    press(centre());
    release(centre());
    EXPECT_TRUE(bubble->isVisible());
    EXPECT_EQ(bubble->pos(), QPoint(40, 50));
}

TEST_F(SliderPlacement, DraggingKeepsTheBubbleOverTheSlider)
{
    const QPoint topLeft = slider->mapToGlobal(QPoint(0, 0));
    const int y = topLeft.y() + 7 - 10 - 64;
    struct Case
    {
        int x; // pointer, in slider coordinates
        int bubbleX;
    };
    press(centre());
    for (const Case &c : { Case { 43, topLeft.x() + 43 - 32 }, Case { -300, topLeft.x() - 32 },
             Case { 500, topLeft.x() + 85 - 32 }, Case { 0, topLeft.x() - 32 } }) {
        drag(QPoint(c.x, 40)); // far below the slider too: a drag places it anyway
        EXPECT_TRUE(bubble->isVisible()) << c.x;
        EXPECT_EQ(bubble->pos(), QPoint(c.bubbleX, y)) << c.x;
    }
    release(centre());
    EXPECT_TRUE(bubble->isVisible());
}

} // namespace
