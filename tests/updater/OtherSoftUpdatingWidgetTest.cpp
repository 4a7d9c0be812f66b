/*
 * Builds KsOtherSoftUpdatingWidget directly at chosen scale factors and checks three things: its
 * window, icon and button sizes scale from 540x380, 72x72 and 88x32; the loaded zh_CN translation
 * reaches its title and button texts; and only a left-button drag moves it, while its button hides
 * it. AppProperties sets the qApp properties the widget reads before each widget is built, and
 * clears them when it leaves scope, so no style or colour carries over into another test.
 */
#include "KsOtherSoftUpdatingWidget.h"
#include "UpdaterResources.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

struct AppProperties
{
    AppProperties(const QString &style, const QString &projectName)
    {
        qApp->setProperty("style", style);
        qApp->setProperty("projectName", projectName);
        qApp->setProperty("defaultColor", "#333333");
        qApp->setProperty("btnDefaultColor", "#53E2FF");
        qApp->setProperty("btnHoverColor", "#53E2FF");
    }
    ~AppProperties()
    {
        for (const char *key : { "style", "projectName", "defaultColor", "btnDefaultColor", "btnHoverColor" })
            qApp->setProperty(key, QVariant());
    }
};

} // namespace

TEST(OtherSoftUpdatingWidgetTest, SizesFollowTheScale)
{
    AppProperties props("3", "P");
    // Sizes are truncated by int(): at 0.8 the window is 432x304 and the button 70x25, because
    // 88*0.8 is 70.4 and 32*0.8 is 25.6.
    for (double scale : { 1.0, 2.0, 0.8 }) {
        KsOtherSoftUpdatingWidget dialog(scale);
        EXPECT_EQ(dialog.size(), QSize(int(540 * scale), int(380 * scale))) << scale;
        EXPECT_EQ(dialog.findChild<QLabel *>("iconLabel")->size(), QSize(int(72 * scale), int(72 * scale)));
        EXPECT_EQ(dialog.findChild<QToolButton *>("knownButton")->size(), QSize(int(88 * scale), int(32 * scale)));
        EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
    }
}

TEST(OtherSoftUpdatingWidgetTest, TextsAreTranslatedAndTheIconIsThere)
{
    initUpdaterResources();
    QTranslator translator;
    ASSERT_TRUE(translator.load(":/translations/TavoSoftwareUpdate_zh_CN.qm"));
    QCoreApplication::installTranslator(&translator);
    // The translator is installed before the widget exists, so any text the widget sets while it
    // is built already goes through it.
    AppProperties props("2", QString());
    KsOtherSoftUpdatingWidget dialog(1.0);
    EXPECT_EQ(dialog.findChild<QLabel *>("titleLabel")->text(), QString::fromUtf8("_检查更新"));
    EXPECT_EQ(dialog.findChild<QToolButton *>("knownButton")->text(), QString::fromUtf8("我知道了"));
    EXPECT_FALSE(dialog.findChild<QLabel *>("iconLabel")->pixmap()->isNull());
    // Removed so that later tests in the same process get untranslated texts.
    QCoreApplication::removeTranslator(&translator);
}

TEST(OtherSoftUpdatingWidgetTest, OnlyALeftDragMovesAndTheButtonCloses)
{
    AppProperties props("1", "P");
    KsOtherSoftUpdatingWidget dialog(1.0);
    dialog.show();
    dialog.move(100, 100);
    const QPoint start = dialog.pos();
    // A right-button press and move by 50,50 must leave the window where it was.
    QTest::mousePress(&dialog, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
    QMouseEvent moveRight(QEvent::MouseMove, QPoint(60, 60), dialog.mapToGlobal(QPoint(60, 60)), Qt::NoButton,
        Qt::RightButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &moveRight);
    QTest::mouseRelease(&dialog, Qt::RightButton, Qt::NoModifier, QPoint(60, 60));
    EXPECT_EQ(dialog.pos(), start);

    QTest::mousePress(&dialog, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QMouseEvent moveLeft(QEvent::MouseMove, QPoint(60, 40), dialog.mapToGlobal(QPoint(60, 40)), Qt::NoButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&dialog, &moveLeft);
    QTest::mouseRelease(&dialog, Qt::LeftButton, Qt::NoModifier, QPoint(60, 40));
    // A left drag from (10,10) to (60,40) moves the window by the same 50,30 offset, so it follows
    // the cursor's movement rather than its position.
    EXPECT_EQ(dialog.pos(), start + QPoint(50, 30));

    QTest::mouseClick(dialog.findChild<QToolButton *>("knownButton"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
}
