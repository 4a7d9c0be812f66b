/*
 * Checks that VideoOutputWidget scales a frame to fit, keeps its shape, centres it and paints the
 * rest black, both through targetRect and through a grab of what was drawn.
 */
#include "VideoOutputWidget.h"

#include <gtest/gtest.h>

namespace {

TEST(VideoOutputWidgetTest, FitsTheFrameCentredOnBlack)
{
    struct Case
    {
        QSize widget;
        QSize frame;
        QRect expected;
    };
    // A 320 × 180 frame in 200 × 200 scales by 0.625 to 200 × 112, with (200 - 112) / 2 = 44
    // above; 100 × 100 in 200 × 100 stays 100 wide, with 50 on the left.
    const Case cases[] = {
        { QSize(200, 200), QSize(320, 180), QRect(0, 44, 200, 112) }, // wide frame: bands above and below
        { QSize(200, 100), QSize(100, 100), QRect(50, 0, 100, 100) }, // square frame: bands left and right
        { QSize(100, 50), QSize(400, 200), QRect(0, 0, 100, 50) }, // same shape: fills the widget
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.widget.width());
        VideoOutputWidget widget;
        widget.resize(c.widget);
        QImage frame(c.frame, QImage::Format_RGB32);
        frame.fill(QColor(200, 40, 40));
        widget.setFrame(frame);
        EXPECT_EQ(widget.targetRect(), c.expected);

        const QImage shot = widget.grab().toImage();
        EXPECT_EQ(QColor(shot.pixel(c.expected.center())), QColor(200, 40, 40));
        // The corner pixel is frame colour only when the frame starts at the origin; otherwise it
        // lies in a black band.
        EXPECT_EQ(
            QColor(shot.pixel(0, 0)), c.expected.topLeft() == QPoint(0, 0) ? QColor(200, 40, 40) : QColor(Qt::black));
    }
}

TEST(VideoOutputWidgetTest, NoFrameDrawsOnlyBlack)
{
    VideoOutputWidget widget;
    widget.resize(64, 48);
    QImage frame(32, 32, QImage::Format_RGB32);
    frame.fill(Qt::white);
    widget.setFrame(frame);
    // Sets a frame first, so the test shows that clear removes one that was shown.
    widget.clear();
    EXPECT_TRUE(widget.targetRect().isEmpty());
    const QImage shot = widget.grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(32, 24)), QColor(Qt::black));
}

} // namespace
