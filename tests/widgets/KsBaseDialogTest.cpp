// Built twice: against the cloud panel's form and against the login plug-in's copy.
#include "KsBaseDialog.h"
#include "WidgetTestSupport.h"

#include <QCursor>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QTest>

#include <ostream>

#include <gtest/gtest.h>

namespace {

// Opens up the protected members of whichever class KS_BASEDIALOG_CLASS names, so tests can read
// its fields and call handleActivationChange directly. The default argument builds the shadowed
// frame.
class Dialog : public KS_BASEDIALOG_CLASS
{
public:
    explicit Dialog(bool withShadow = true)
        : KS_BASEDIALOG_CLASS(nullptr, withShadow)
    { }
    using KS_BASEDIALOG_CLASS::handleActivationChange;
    using KS_BASEDIALOG_CLASS::m_background;
    using KS_BASEDIALOG_CLASS::m_contentLayout;
    using KS_BASEDIALOG_CLASS::m_scaleFactor;
    using KS_BASEDIALOG_CLASS::m_shadow;
};

TEST(BaseDialog, ClassNameOfTheForm)
{
    Dialog dialog;
#if defined(KS_BASEDIALOG_FORM_LOGIN)
    // The qualified call skips virtual dispatch, so it reports the form's own class name in
    // whichever build is compiled.
    EXPECT_STREQ(dialog.KS_BASEDIALOG_CLASS::metaObject()->className(), "KsLoginBaseDialog");
#else
    EXPECT_STREQ(dialog.KS_BASEDIALOG_CLASS::metaObject()->className(), "KsBaseDialog");
#endif
}

// One scale setting and what it must yield: the margin on each side, the shadow blur radius, and
// how far activation moves the dialog left.
struct FrameCase
{
    QVariant scale;
    int margin;
    double blur;
    int nudge;
};

// Names each parameterised case in the test output by its scale, or unset when the property is
// invalid.
void PrintTo(const FrameCase &c, std::ostream *os)
{
    *os << "scale_" << (c.scale.isValid() ? c.scale.toString().toStdString() : std::string("unset"));
}

class BaseDialogFrame : public ::testing::TestWithParam<FrameCase>
{
};

TEST_P(BaseDialogFrame, ScaleDecidesMarginsBlurAndNudge)
{
    const FrameCase c = GetParam();
    // With an invalid QVariant the property is absent, and the unset case expects the same values
    // as a scale of 1.0.
    ScopedAppProperty scale("scalefactor", c.scale);
    Dialog dialog;
    EXPECT_TRUE(dialog.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(dialog.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_EQ(dialog.layout()->contentsMargins(), QMargins(c.margin, c.margin, c.margin, c.margin));
    EXPECT_EQ(dialog.layout()->spacing(), 0);
    ASSERT_NE(dialog.m_shadow, nullptr);
    EXPECT_DOUBLE_EQ(dialog.m_shadow->blurRadius(), c.blur);
    EXPECT_EQ(dialog.m_shadow->offset(), QPointF(0, 0));
    EXPECT_EQ(dialog.m_shadow->color(), QColor("#D9D9D9"));
    EXPECT_EQ(dialog.m_shadow->parent(), &dialog);
    EXPECT_EQ(dialog.m_background->objectName(), "background");
    EXPECT_EQ(dialog.m_background->styleSheet(),
        "QFrame#background{border:1px solid lightgray; border-radius:4px; background-color:#ffffff}");

    // Activation moves the dialog left by the nudge, and deactivation puts it back on the same
    // point.
    dialog.move(500, 400);
    const QPoint start = dialog.geometry().topLeft();
    dialog.handleActivationChange(true);
    EXPECT_EQ(dialog.geometry().topLeft(), start - QPoint(c.nudge, 0));
    dialog.handleActivationChange(false);
    EXPECT_EQ(dialog.geometry().topLeft(), start);
}

// Margin and blur are 5 and 10 times the scale, with the margin cut to an integer, so 1.5 gives
// 7.5 cut to 7 and a blur of 15. The nudge is twice the scale but never below 2, so 0.8 and 0 both
// give 2 while 1.5 gives 3.
INSTANTIATE_TEST_SUITE_P(Scales, BaseDialogFrame,
    ::testing::Values(FrameCase { QVariant(), 5, 10.0, 2 }, FrameCase { 1.0, 5, 10.0, 2 }, FrameCase { 0.8, 4, 8.0, 2 },
        FrameCase { 2.0, 10, 20.0, 4 }, FrameCase { 1.5, 7, 15.0, 3 },
        // A property that is no number counts as 0.
        FrameCase { "large", 0, 0.0, 2 }));

TEST(BaseDialog, PlainFrameHasNoShadow)
{
    // Without the shadow the frame has no translucency and no margin, and its background frame is
    // named back instead of background.
    Dialog dialog(false);
    EXPECT_EQ(dialog.m_shadow, nullptr);
    EXPECT_FALSE(dialog.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_EQ(dialog.m_background->objectName(), "back");
    EXPECT_EQ(dialog.layout()->contentsMargins(), QMargins(0, 0, 0, 0));
}

TEST(BaseDialog, NudgeMovesOnlyOnAChangeOfState)
{
    Dialog dialog;
    dialog.move(300, 200);
    const QPoint start = dialog.geometry().topLeft();
    // An inactive state first is no change from the initial one.
    dialog.handleActivationChange(false);
    EXPECT_EQ(dialog.geometry().topLeft(), start);
    // A second true is no change of state, so the dialog moves only once.
    dialog.handleActivationChange(true);
    dialog.handleActivationChange(true);
    EXPECT_EQ(dialog.geometry().topLeft(), start - QPoint(2, 0));
}

TEST(BaseDialog, RealActivationChangesNudgeUnlessSwitchedOff)
{
    // Uses real activation through the window system, where a second shown window takes activation
    // away to cause the deactivation.
    for (bool handling : { true, false }) {
        QWidget other;
        other.setGeometry(100, 100, 50, 50);
        other.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
        Dialog dialog;
        // With handling off, activation leaves the position where it was.
        dialog.setNcActivateHandling(handling);
        dialog.resize(200, 120);
        dialog.move(600, 300);
        const QPoint start(600, 300);
        const QPoint nudged = handling ? start - QPoint(2, 0) : start;

        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        EXPECT_EQ(dialog.geometry().topLeft(), nudged) << handling;
        other.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
        EXPECT_EQ(dialog.geometry().topLeft(), start) << handling;
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        EXPECT_EQ(dialog.geometry().topLeft(), nudged) << handling;
    }
}

TEST(BaseDialog, DragFollowsTheCursorUnlessImmovable)
{
    for (bool movable : { true, false }) {
        Dialog dialog;
        // Activation nudges are switched off so that show() does not shift the start point.
        dialog.setNcActivateHandling(false);
#if !defined(KS_BASEDIALOG_FORM_RECORDER)
        dialog.setMovable(movable);
#endif
        dialog.resize(200, 120);
        dialog.move(400, 300);
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        const QPoint start = dialog.pos();
        const QPoint press(40, 30);
        sendMouse(&dialog, QEvent::MouseButtonPress, press, Qt::RightButton, Qt::RightButton);
        // The global cursor is placed on the same point the move event reports, so either source
        // gives a travel of 30 by 20.
        QCursor::setPos(dialog.mapToGlobal(press) + QPoint(30, 20));
        sendMouse(&dialog, QEvent::MouseMove, press + QPoint(30, 20), Qt::NoButton, Qt::RightButton);
        sendMouse(&dialog, QEvent::MouseButtonRelease, press + QPoint(30, 20), Qt::RightButton, Qt::NoButton);
        if (movable)
            EXPECT_EQ(dialog.pos(), start + QPoint(30, 20));
        else
            EXPECT_EQ(dialog.pos(), start);
    }
}

TEST(BaseDialog, ContentGoesIntoTheBackgroundFrame)
{
    Dialog dialog;
    auto *label = new QLabel("content");
    // Added widgets are reparented into the background frame through its content layout, whose
    // margins are zero.
    dialog.addContentWidget(label);
    EXPECT_EQ(label->parentWidget(), dialog.m_background);
    EXPECT_EQ(dialog.m_contentLayout->indexOf(label), 0);
    EXPECT_EQ(dialog.m_contentLayout->contentsMargins(), QMargins(0, 0, 0, 0));
}

} // namespace
