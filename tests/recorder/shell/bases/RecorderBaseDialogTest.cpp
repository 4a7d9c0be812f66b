/*
 * Covers KsBaseDialog's frame at several values of the application's scalefactor property, and
 * grabs screenshots of three shell windows. Dialog re-exports the protected background frame,
 * shadow effect and activation handler. This lets the parameterised test read the style sheet,
 * margins and shadow set up by the constructor, then call the handler directly. The screenshot
 * test shows each window at scales 1 and 2, saves a PNG in the working directory, and checks the
 * window's size and that looksDrawn accepts the grab.
 */
#include "KsBaseDialog.h"
#include "KsPromptDlgShell.h"
#include "KsPromptDlgShellInnerWidget.h"
#include "KsPromptToast.h"
#include "WidgetTestSupport.h"

#include <QDir>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLayout>
#include <QTest>

#include <ostream>

#include <gtest/gtest.h>

namespace {

class Dialog : public KsBaseDialog
{
public:
    Dialog()
        : KsBaseDialog(nullptr, true)
    { }
    using KsBaseDialog::handleActivationChange;
    using KsBaseDialog::m_background;
    using KsBaseDialog::m_shadow;
};

// Expected frame for one scale. A null QVariant leaves the property unset. nudge is how far left
// the window moves when the activation handler runs with true.
struct FrameCase
{
    QVariant scale;
    const char *style;
    QMargins margins;
    double blur;
    int nudge;
};

// Names each case by its scale, or scale_unset when the QVariant is null.
void PrintTo(const FrameCase &c, std::ostream *os)
{
    *os << "scale_" << (c.scale.isValid() ? c.scale.toString().toStdString() : std::string("unset"));
}

class RecorderFrame : public ::testing::TestWithParam<FrameCase>
{
};

TEST_P(RecorderFrame, ScaleDrawsBorderRadiusShadowAndMargins)
{
    const FrameCase c = GetParam();
    ScopedAppProperty scale("scalefactor", c.scale);
    Dialog dialog;
    EXPECT_EQ(dialog.m_background->styleSheet().toStdString(), c.style);
    EXPECT_EQ(dialog.layout()->contentsMargins(), c.margins);
    ASSERT_NE(dialog.m_shadow, nullptr);
    // The blur is 16 times the scale and stays a double, for example 12.8 at 0.8. The offset and
    // the colour do not change with the scale.
    EXPECT_DOUBLE_EQ(dialog.m_shadow->blurRadius(), c.blur);
    EXPECT_EQ(dialog.m_shadow->offset(), QPointF(0, 8));
    EXPECT_EQ(dialog.m_shadow->color(), QColor(0, 0, 0, 76));
    EXPECT_TRUE(dialog.testAttribute(Qt::WA_TranslucentBackground));

    dialog.move(500, 400);
    const QPoint start = dialog.geometry().topLeft();
    // Called directly, without a real activation, so the move can be measured from a known
    // position.
    dialog.handleActivationChange(true);
    EXPECT_EQ(dialog.geometry().topLeft(), start - QPoint(c.nudge, 0));
}

// At 0.8 the border and radius stay fractional (0.8px, 6.4px), while the margins truncate: 12.8 to
// 12, 6.4 to 6 and 19.2 to 19. The unset case expects exactly the 1.0 values, so a missing
// property must behave as scale 1.
INSTANTIATE_TEST_SUITE_P(Scales, RecorderFrame,
    ::testing::Values(
        FrameCase { 1.0, "QFrame#background{border:1px solid lightgray; border-radius:8px; background-color:#ffffff}",
            QMargins(16, 8, 16, 24), 16.0, 2 },
        FrameCase { 2.0, "QFrame#background{border:2px solid lightgray; border-radius:16px; background-color:#ffffff}",
            QMargins(32, 16, 32, 48), 32.0, 4 },
        FrameCase { 0.8,
            "QFrame#background{border:0.8px solid lightgray; border-radius:6.4px; background-color:#ffffff}",
            QMargins(12, 6, 12, 19), 12.8, 2 },
        FrameCase { QVariant(),
            "QFrame#background{border:1px solid lightgray; border-radius:8px; background-color:#ffffff}",
            QMargins(16, 8, 16, 24), 16.0, 2 }));

// Grabs a shown window, keeps the picture as an artefact and checks it was drawn.
void checkShot(QWidget &window, const QString &name, const QSize &expected)
{
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QImage shot = window.grab().toImage();
    // The PNG is named after the window and the scale, and is written before the size checks, so
    // it is kept even when they fail.
    EXPECT_TRUE(shot.save(QDir::current().filePath(name + ".png")));
    EXPECT_EQ(window.size(), expected) << name.toStdString();
    // Dividing by the device pixel ratio compares logical sizes, so a high-DPI display still
    // matches the expected size.
    EXPECT_EQ(shot.size() / shot.devicePixelRatio(), expected) << name.toStdString();
    EXPECT_TRUE(looksDrawn(shot)) << name.toStdString();
}

class FixedContent : public KsPromptDlgShellInnerWidget
{
public:
    FixedContent()
    {
        setFixedSize(300, 160);
        // WA_StyledBackground makes this plain widget paint its style-sheet background, which
        // gives the grab a solid dark area.
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet("background-color:#3a3a3a;");
    }
};

TEST(RecorderScreenshots, WindowsAreDrawnAtTheirScaledSizes)
{
    for (double s : { 1.0, 2.0 }) {
        ScopedAppProperty scale("scalefactor", s);
        // arg gives _1 and _2, so the two scales write separate files.
        const QString suffix = QString("_%1").arg(s);

        Dialog base;
        auto *content = new QLabel("Share");
        content->setFixedSize(300, 160);
        base.addContentWidget(content);
        // The frame's border (s pixels) lies around the content.
        const int border = 2 * int(s);
        checkShot(base, "screenshot_recorder_base_dialog" + suffix,
            QSize(300 + border + int(32 * s), 160 + border + int(8 * s) + int(24 * s)));

        KsPromptDlgShell shell("Settings");
        shell.setContentWidget(new FixedContent);
        // The shell's margin is 10 scaled pixels but never less than 1. At scale 2 the shell is
        // 340 wide and 80 + 160 + 40 = 280 high.
        const int margin = std::max(1, int(10 * s));
        checkShot(shell, "screenshot_prompt_dialog" + suffix, QSize(300 + 2 * margin, int(40 * s) + 160 + 2 * margin));

        KsPromptToast toast("Camera could not be opened", 60, 14, s, true);
        // Only the height is predicted. The width is read back from the toast because it depends
        // on the measured text.
        checkShot(toast, "screenshot_prompt_toast" + suffix, QSize(toast.width(), int(182 * s)));
    }
}

} // namespace
