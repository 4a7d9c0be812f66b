// The first-run guide over the editor's main window on the test display, step by step, as the
// teacher sees it (screenshots kept in the artefacts folder).
#include "KsZebEditGuideWidget.h"
#include "KsZebEditMainWindow.h"
#include "PictureCompare.h"
#include "ScreenSettle.h"
#include "WindowTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {
// Steps are told apart by at least this share of their pixels.
constexpr double kMinimumDifference = 0.02;
} // namespace

TEST(GuideDisplay, FiveStepPicturesOverTheWindowAreShownAndDiffer)
{
    prepareEditorProcess();
    qApp->setProperty("ID_EDIT_GUIDE_VISIBLE", true);
    KsZebEditMainWindow window;
    window.setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    KsZebEditGuideWidget *guide = window.guide();
    ASSERT_NE(guide, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([guide] { return guide->isVisible(); }, 5000));
    QWidget *picture = guide->findChild<QWidget *>(QStringLiteral("EDITGUIDE"));
    ASSERT_NE(picture, nullptr);

    const QString artefacts = QStringLiteral(TAVO_WINDOW_ARTEFACTS);
    QDir().mkpath(artefacts);
    PictureCompare::Named steps;
    QVector<QImage> earlier;
    for (int step = 1; step <= 5; ++step) {
        // The compositor paints the translucent guide some time after it changes.
        QImage shot;
        const QImage part = ScreenSettle::grabChanged(
            [&] {
                shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
                return shot.copy(QRect(picture->mapToGlobal(QPoint(0, 0)), picture->size()));
            },
            earlier, kMinimumDifference);
        EXPECT_TRUE(shot.save(QDir(artefacts).filePath(QStringLiteral("editor_guide_step%1.png").arg(step))));
        steps.append({ QStringLiteral("step %1").arg(step), part });
        earlier.append(part);
        QTest::mouseClick(picture, Qt::LeftButton);
    }
    EXPECT_FALSE(guide->isVisible()) << "the fifth click ends the guide";
    const QStringList faults = PictureCompare::lookAlike(steps, kMinimumDifference);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(", ").toStdString();
}
