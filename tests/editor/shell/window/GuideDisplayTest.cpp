// The first-run guide over the editor's main window on the test display, step by step, as the
// teacher sees it (screenshots kept in the artefacts folder).
#include "KsZebEditGuideWidget.h"
#include "KsZebEditMainWindow.h"
#include "PictureCompare.h"
#include "WindowTestSupport.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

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
    for (int step = 1; step <= 5; ++step) {
        QTest::qWait(300); // the compositor paints the translucent guide after it changes
        const QImage shot
            = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_TRUE(shot.save(QDir(artefacts).filePath(QStringLiteral("editor_guide_step%1.png").arg(step))));
        steps.append({ QStringLiteral("step %1").arg(step),
            shot.copy(QRect(picture->mapToGlobal(QPoint(0, 0)), picture->size())) });
        QTest::mouseClick(picture, Qt::LeftButton);
    }
    EXPECT_FALSE(guide->isVisible()) << "the fifth click ends the guide";
    const QStringList faults = PictureCompare::lookAlike(steps, 0.02);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(", ").toStdString();
}
