/*
 * Builds each dialog at scale factors 1 and 2, saves a PNG of what it draws in the working
 * directory, and checks its logical size and that it holds drawn pixels. Each ShotCase pairs a
 * name with a factory and the two expected sizes. The parameterised test calls checkShot once per
 * scale, and each call runs the factory again, so each dialog is built while the "scalefactor"
 * property holds that scale. PrintTo and the name generator turn the case name into the test name.
 */
#include "KsProgressDlg.h"
#include "KsTipDialog.h"
#include "KsTipOnlyDialog.h"
#include "WidgetTestSupport.h"

#include <QDir>
#include <QTest>

#include <functional>
#include <memory>

#include <ostream>

#include <gtest/gtest.h>

namespace {

struct ShotCase
{
    const char *name;
    std::function<std::unique_ptr<QWidget>()> make;
    QSize sizeAtOne;
    QSize sizeAtTwo;
};

// Grabs the shown dialog, keeps the picture beside the test as an artefact and checks it.
void checkShot(const ShotCase &c, double scale, const QSize &expected)
{
    // Set before make() so the dialog is built under this scale; the old value is put back when
    // checkShot returns.
    ScopedAppProperty property("scalefactor", scale);
    std::unique_ptr<QWidget> dialog = c.make();
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    const QImage shot = dialog->grab().toImage();
    // For example, "screenshot_tip_dialog_2.png" at scale 2.0, because QString::arg formats 2.0 as
    // "2".
    const QString file = QDir::current().filePath(QString("screenshot_%1_%2.png").arg(c.name).arg(scale));
    EXPECT_TRUE(shot.save(file)) << file.toStdString();
    // Dividing by devicePixelRatio compares logical sizes, so a high-DPI screen that grabs more
    // pixels still matches.
    EXPECT_EQ(shot.size() / shot.devicePixelRatio(), expected) << c.name << " at " << scale;
    // The expected sizes follow int(base·s)+20, for example 300·2+20 = 620 and 186·2+20 = 392 for
    // the tip dialog.
    EXPECT_EQ(dialog->size(), expected) << c.name << " at " << scale;
    EXPECT_TRUE(looksDrawn(shot)) << c.name << " at " << scale;
}

void PrintTo(const ShotCase &c, std::ostream *os)
{
    *os << c.name;
}

class DialogScreenshots : public ::testing::TestWithParam<ShotCase>
{
};

TEST_P(DialogScreenshots, DrawnAtTheGivenSizeForScalesOneAndTwo)
{
    checkShot(GetParam(), 1.0, GetParam().sizeAtOne);
    checkShot(GetParam(), 2.0, GetParam().sizeAtTwo);
}

INSTANTIATE_TEST_SUITE_P(Dialogs, DialogScreenshots,
    ::testing::Values(ShotCase { "tip_dialog",
                          [] {
                              auto d = std::make_unique<KsTipDialog>();
                              d->setInfo("Save the changes?", "Yes", "No", "Cancel", true);
                              return std::unique_ptr<QWidget>(std::move(d));
                          },
                          QSize(320, 206), QSize(620, 392) },
        ShotCase { "tip_only_dialog",
            [] {
                auto d = std::make_unique<KsTipOnlyDialog>();
                d->setInfo("Notice", "The recording was saved.");
                return std::unique_ptr<QWidget>(std::move(d));
            },
            QSize(428, 220), QSize(836, 420) },
        ShotCase { "progress_dialog",
            [] {
                auto d = std::make_unique<KsProgressDlg>();
                d->setTitle("Exporting");
                return std::unique_ptr<QWidget>(std::move(d));
            },
            QSize(476, 130), QSize(932, 240) }),
    [](const ::testing::TestParamInfo<ShotCase> &info) { return std::string(info.param.name); });

} // namespace
