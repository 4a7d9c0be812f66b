/*
 * Tests the custom horizontal and vertical sliders with synthetic mouse, key, wheel and window
 * events, and checks how the popup around the vertical slider is built. Probe exposes the style's
 * groove and handle rectangles, so clicks land where the style draws them. The fixture places a
 * 300×60 slider at value 50 of 0–100 inside a PressRecorder. That parent counts the presses the
 * slider ignores and Qt hands on to it.
 */
#include "KsSlider.h"
#include "KsSliderWidget.h"
#include "KsVerticalSlider.h"
#include "WidgetTestSupport.h"

#include <QLayout>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// Remembers the presses that children leave to their parent.
class PressRecorder : public QWidget
{
public:
    // Counts only the presses that reach this widget, that is, ones a child left unaccepted.
    int presses = 0;

protected:
    // The event stays accepted, so propagation stops here.
    void mousePressEvent(QMouseEvent *) override { ++presses; }
};

// Opens access to the style option, so the test can find the groove like the style does.
template <typename Slider> class Probe : public Slider
{
public:
    using Slider::Slider;
    // Uses the same style option the slider paints with, so the rectangle matches the groove for
    // the current size, range and value.
    QRect groove() const
    {
        QStyleOptionSlider option;
        this->initStyleOption(&option);
        return this->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    }
    QRect handle() const
    {
        QStyleOptionSlider option;
        this->initStyleOption(&option);
        return this->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    }
};

class SliderFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        parent.resize(400, 200);
        // Owned through the Qt parent tree; because parent is a fixture member, both are destroyed
        // with the fixture.
        slider = new Probe<KsSlider>(&parent);
        slider->setGeometry(0, 0, 300, 60);
        slider->setRange(0, 100);
        slider->setValue(50);
        parent.show();
        // Waiting for exposure settles the geometry and mapToGlobal before the tests compute
        // points from them.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    }

    PressRecorder parent;
    Probe<KsSlider> *slider = nullptr;
};

TEST_F(SliderFixture, ClickOnTheGrooveJumpsThereAndSignalsPressThenValue)
{
    std::vector<std::string> order;
    std::vector<quint32> values;
    QObject::connect(slider, &KsSlider::sigSPressed, [&] { order.push_back("pressed"); });
    QObject::connect(slider, &KsSlider::sigSValueChange, [&](quint32 v) {
        order.push_back("value");
        values.push_back(v);
    });
    const QRect groove = slider->groove();
    const int y = groove.center().y();

    // A press one pixel inside the groove's right end must jump straight to the maximum, and the
    // slider must accept the event.
    EXPECT_TRUE(
        sendMouse(slider, QEvent::MouseButtonPress, QPoint(groove.right() - 1, y), Qt::LeftButton, Qt::LeftButton));
    EXPECT_EQ(slider->value(), 100);
    sendMouse(slider, QEvent::MouseButtonRelease, QPoint(groove.right() - 1, y), Qt::LeftButton, Qt::NoButton);
    // The press signal must come before the value signal.
    EXPECT_EQ((std::vector<std::string> { "pressed", "value" }), order);
    EXPECT_EQ(values.back(), 100u);

    // The right button jumps too, here to the minimum at the groove's left end.
    sendMouse(slider, QEvent::MouseButtonPress, QPoint(groove.left() + 1, y), Qt::RightButton, Qt::RightButton);
    EXPECT_EQ(slider->value(), 0);
    sendMouse(slider, QEvent::MouseButtonRelease, QPoint(groove.left() + 1, y), Qt::RightButton, Qt::NoButton);

    // The handle's centre goes under the pointer: the middle of the groove is the middle value.
    sendMouse(slider, QEvent::MouseButtonPress, QPoint(groove.center().x(), y), Qt::LeftButton, Qt::LeftButton);
    // The tolerance of 1 absorbs integer rounding in the pixel-to-value mapping.
    EXPECT_NEAR(slider->value(), 50, 1);
    const QRect handle = slider->handle();
    // With the value at the middle, the handle's centre must lie within 2 px of the groove's
    // centre.
    EXPECT_LE(std::abs(handle.center().x() - groove.center().x()), 2);
}

TEST_F(SliderFixture, PressBesideTheGrooveGoesToTheParent)
{
    QSignalSpy pressed(slider, &KsSlider::sigSPressed);
    const QRect groove = slider->groove();
    const QRect handle = slider->handle();
    const int top = std::min(groove.top(), handle.top());
    // y = 1 is outside both groove and handle only if their top edge lies below it.
    ASSERT_GT(top, 2) << "the slider must be taller than its groove for this case";
    // The slider ignores the press, so the application hands it on to the parent.
    sendMouse(slider, QEvent::MouseButtonPress, QPoint(groove.right() - 5, 1), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(slider->value(), 50);
    EXPECT_EQ(pressed.count(), 0);
    // The ignored press reached the parent exactly once.
    EXPECT_EQ(parent.presses, 1);

    // A press on the groove stays with the slider.
    sendMouse(slider, QEvent::MouseButtonPress, groove.center(), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(pressed.count(), 1);
    EXPECT_EQ(parent.presses, 1);
}

TEST_F(SliderFixture, DragReportsEveryMoveOnlyWhilePressed)
{
    QSignalSpy values(slider, &KsSlider::sigSValueChange);
    QSignalSpy released(slider, &KsSlider::sigSReleased);
    const QRect groove = slider->groove();
    const int y = groove.center().y();

    sendMouse(slider, QEvent::MouseMove, QPoint(groove.left() + 1, y), Qt::NoButton, Qt::NoButton);
    // A move with no button held changes nothing and emits nothing.
    EXPECT_EQ(values.count(), 0);
    EXPECT_EQ(slider->value(), 50);

    sendMouse(slider, QEvent::MouseButtonPress, QPoint(groove.center().x(), y), Qt::LeftButton, Qt::LeftButton);
    sendMouse(slider, QEvent::MouseMove, QPoint(groove.right() - 1, y), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(slider->value(), 100);
    // The same value again is still reported.
    sendMouse(slider, QEvent::MouseMove, QPoint(groove.right() + 40, y), Qt::NoButton, Qt::LeftButton);
    // Three signals: the press at the centre, the move to the right end, and the move past it,
    // which is clamped to 100 again.
    EXPECT_EQ(values.count(), 3);
    EXPECT_EQ(values.last().at(0).toUInt(), 100u);
    sendMouse(slider, QEvent::MouseButtonRelease, QPoint(groove.right(), y), Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(released.count(), 1);

    // After the release, moves no longer drag the value.
    sendMouse(slider, QEvent::MouseMove, QPoint(groove.left() + 1, y), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(slider->value(), 100);
    EXPECT_EQ(values.count(), 3);
}

TEST_F(SliderFixture, KeysAndWheelLeaveTheValue)
{
    slider->setFocus();
    // Every navigation key, and the wheel below, must leave the value at 50; only the mouse may
    // change it.
    for (Qt::Key key : { Qt::Key_Up, Qt::Key_Down, Qt::Key_Left, Qt::Key_Right, Qt::Key_PageUp, Qt::Key_PageDown,
             Qt::Key_Home, Qt::Key_End }) {
        QTest::keyClick(slider, key);
        EXPECT_EQ(slider->value(), 50) << key;
    }
    const QPoint at = slider->groove().center();
    QWheelEvent wheel(
        at, slider->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(slider, &wheel);
    EXPECT_EQ(slider->value(), 50);
}

TEST_F(SliderFixture, WindowDeactivationIsSignalled)
{
    QSignalSpy deactivated(slider, &KsSlider::sigDeactivate);
    QEvent event(QEvent::WindowDeactivate);
    QApplication::sendEvent(slider, &event);
    EXPECT_EQ(deactivated.count(), 1);
}

TEST(VerticalSlider, MaximumIsAtTheTopAndPressesBesideAreIgnored)
{
    QWidget parent;
    parent.resize(200, 300);
    auto *slider = new Probe<KsVerticalSlider>(&parent);
    slider->setGeometry(0, 0, 80, 200);
    slider->setRange(0, 10);
    slider->setValue(5);
    parent.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&parent));
    QSignalSpy values(slider, &KsVerticalSlider::sigSValueChange);

    // The union covers a handle that overhangs the groove, so its top and bottom are the two ends
    // of travel.
    const QRect area = slider->groove().united(slider->handle());
    const int x = area.center().x();
    // Near the top the value goes to the maximum, 10: the vertical slider puts its maximum at the
    // top.
    sendMouse(slider, QEvent::MouseButtonPress, QPoint(x, area.top() + 1), Qt::LeftButton, Qt::LeftButton);
    EXPECT_EQ(slider->value(), 10);
    sendMouse(slider, QEvent::MouseMove, QPoint(x, area.bottom() - 1), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(slider->value(), 0);
    sendMouse(slider, QEvent::MouseButtonRelease, QPoint(x, area.bottom()), Qt::LeftButton, Qt::NoButton);
    // Two value signals: one for the press and one for the drag.
    EXPECT_EQ(values.count(), 2);

    // Guarantees that x = 79 lies outside the groove and handle area.
    ASSERT_LT(area.right(), 78);
    EXPECT_FALSE(
        sendMouse(slider, QEvent::MouseButtonPress, QPoint(79, area.center().y()), Qt::LeftButton, Qt::LeftButton));
    EXPECT_EQ(slider->value(), 0);
    // Keys leave the vertical slider alone as well.
    QTest::keyClick(slider, Qt::Key_Up);
    EXPECT_EQ(slider->value(), 0);
}

TEST(SliderWidget, IsAVerticalPopupAroundTheSoundSlider)
{
    for (double s : { 1.0, 2.0 }) {
        // Each scale builds a new popup under that scale, and the property is restored at the end
        // of each iteration.
        ScopedAppProperty scale("scalefactor", s);
        KsSliderWidget popup;
        EXPECT_EQ(popup.objectName(), "KsSliderWidget");
        // Masking isolates the window-type bits, which must be exactly Popup.
        EXPECT_EQ(popup.windowFlags() & Qt::WindowType_Mask, Qt::Popup);
        EXPECT_TRUE(popup.windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(popup.testAttribute(Qt::WA_TranslucentBackground));
        ASSERT_NE(popup.m_slider, nullptr);
        EXPECT_EQ(popup.m_slider->objectName(), "slSound");
        EXPECT_EQ(popup.m_slider->orientation(), Qt::Vertical);
        // The width is fixed at 12 scaled and truncated by int(), so 24 at scale 2.
        EXPECT_EQ(popup.m_slider->minimumWidth(), int(12 * s));
        EXPECT_EQ(popup.m_slider->maximumWidth(), int(12 * s));
        QWidget *back = popup.findChild<QWidget *>("KsSliderWidget_wdBack");
        ASSERT_NE(back, nullptr);
        // Vertical margins of 6 scaled, no horizontal margins.
        EXPECT_EQ(back->layout()->contentsMargins(), QMargins(0, int(6 * s), 0, int(6 * s)));
    }
}

} // namespace
