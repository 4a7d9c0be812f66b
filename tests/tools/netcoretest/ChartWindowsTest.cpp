/*
 * Checks the question-statistics chart widgets and windows on screen. Chart, item and bar sizes
 * scale with both the scale factor and the chart scale, and scroll bar style text scales with the
 * factor. The big statistics window has fixed sizes, doubles a given scroll position, picks
 * close-button pictures by title colour, drags only with the left button and closes on release.
 * The last test shows the mini window handing its scroll position to a KsChartTest host, which
 * opens the big window at twice that position. Mouse input is delivered synchronously through
 * send, and screenshots are saved for inspection.
 */
#include "KsChart.h"
#include "KsChartItemWidget.h"
#include "KsChartTest.h"
#include "KsPageTitleRect.h"
#include "KsQuestionStatistic.h"
#include "KsQuestionStatisticMiniWindow.h"
#include "KsScrollArea.h"
#include "LogCapture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

QVariantMap chartParams(double s, double c)
{
    // The two scale numbers are passed as text, the way the widgets read their parameters.
    return QVariantMap { { "color", "#00B266" }, { "hoverColor", "#009F5B" }, { "pressColor", "#009F5B" },
        { "disableColor", "#99E0C1" }, { "scalefactor", QString::number(s) }, { "chartscale", QString::number(c) } };
}

// Where the screenshots go: ctest's working folder keeps them after the run.
void screenshot(QWidget *widget, const QString &name)
{
    // The folder is made relative to the current working folder; grab renders the widget itself,
    // with no screen capture.
    QDir().mkpath(QStringLiteral("artefacts"));
    EXPECT_TRUE(widget->grab().save(QStringLiteral("artefacts/") + name + QStringLiteral(".png")))
        << name.toStdString();
}

void send(QWidget *to, QEvent::Type type, Qt::MouseButton button, QPoint local, QPoint global)
{
    // A move carries the held button (Qt drops button-less moves to widgets without tracking).
    const Qt::MouseButton changed = type == QEvent::MouseMove ? Qt::NoButton : button;
    // A release reports no buttons held, while a press or move reports the given button as held.
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent event(type, local, global, changed, held, Qt::NoModifier);
    QCoreApplication::sendEvent(to, &event);
}

TEST(ChartTest, SizesFollowTheScaleFactorAndTheChartScale)
{
    const struct
    {
        double s, c;
        QSize chart, item, tallestBar;
    } cases[] = {
        { 1, 1, { 300, 238 }, { 60, 200 }, { 20, 150 } }, { 1, 2, { 600, 476 }, { 120, 400 }, { 40, 300 } },
        { 1.5, 1, { 450, 357 }, { 90, 300 }, { 30, 225 } },
        { 1.25, 1, { 375, 297 }, { 75, 250 }, { 25, 187 } }, // 297.5 and 187.5 truncated
    };
    // Sizes are the scale-1 values times s·c. For example s=1.25 makes the chart 300×238 become
    // 375×297.5, stored as 297.
    for (const auto &c : cases) {
        SCOPED_TRACE(QString("s=%1 c=%2").arg(c.s).arg(c.c).toStdString());
        KsChart chart(chartParams(c.s, c.c));
        // Even empty data builds five option items.
        chart.setData(QJsonObject());
        chart.show();
        // Processing events lets the layout settle before any size is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(chart.size(), c.chart);
        const QList<KsChartItemWidget *> items = chart.findChildren<KsChartItemWidget *>();
        ASSERT_EQ(items.size(), 5);
        QSize tallest;
        QList<int> baseLines;
        QStringList options;
        for (KsChartItemWidget *item : items) {
            EXPECT_EQ(item->size(), c.item);
            QWidget *bar = item->findChild<QWidget *>("chartBar");
            ASSERT_NE(bar, nullptr);
            if (bar->height() > tallest.height())
                tallest = bar->size();
            options << item->findChild<QLabel *>("chartOption")->text();
            // Bar bottoms are collected only at chart scale 1, mapped into chart coordinates.
            if (c.c == 1)
                baseLines << bar->mapTo(&chart, QPoint(0, bar->height())).y();
        }
        EXPECT_EQ(tallest, c.tallestBar);
        EXPECT_EQ(options, QStringList({ "A", "B", "C", "D", QString::fromUtf8("未作答") }));
        // One base line for every bar.
        for (int y : baseLines)
            EXPECT_EQ(y, baseLines.first());
    }
}

TEST(ChartTest, ScrollBarsAreThinAndRoundedByTheScaleFactor)
{
    // 1.5 gives 12 px with a 6 px radius and 1.25 gives 10 px with 5 px: both are 8 px times the
    // factor, with a radius of half that.
    const QString vertical = KsScrollArea::verticalBarStyle(1.5);
    EXPECT_TRUE(vertical.contains("width:12px") && vertical.contains("border-radius:6px")) << vertical.toStdString();
    const QString horizontal = KsScrollArea::horizontalBarStyle(1.25);
    EXPECT_TRUE(horizontal.contains("height:10px") && horizontal.contains("border-radius:5px"))
        << horizontal.toStdString();
    // Arrow buttons of size 0: never shown.
    EXPECT_TRUE(vertical.contains("height:0px") && horizontal.contains("width:0px"));
}

class StatisticWindowTest : public ::testing::Test
{
protected:
    QPoint pressPoint(KsPageTitleRect *title) const
    {
        // The press point in the inner strip, mapped into title coordinates, is the grab offset a
        // drag keeps under the cursor.
        QWidget *inner = title->findChild<QWidget *>("titleInner");
        return inner->mapTo(title, QPoint(30, 10));
    }
};

TEST_F(StatisticWindowTest, BigWindowHasItsSizesAndScrollsToTwiceThePosition)
{
    KsQuestionStatistic window(chartParams(1, 2));
    // The scroll position comes as text; with chart scale 2 the window scrolls to 200.
    window.setData(QJsonObject { { "scrollpos", "100" } });
    window.show();
    // Waiting for exposure makes the sizes final before they are read.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.size(), QSize(1202, 800));
    EXPECT_EQ(window.titleRect()->size(), QSize(1202, 52));
    EXPECT_EQ(window.scrollArea()->size(), QSize(1190, 726));
    EXPECT_EQ(window.scrollArea()->verticalScrollBar()->value(), 200);
    // Masking the two hints must leave both set: 0x800 | 0x400 in Qt's flag values.
    EXPECT_EQ(int(window.windowFlags() & (Qt::FramelessWindowHint | Qt::BypassWindowManagerHint)), 0x0C00);
    EXPECT_EQ(window.findChildren<KsChart *>().size(), 20);
    EXPECT_EQ(window.getScaleFactor(), 1.0);
    EXPECT_EQ(window.getParams("titleName"), QString::fromUtf8("答题统计"));
    screenshot(&window, "netcoretest_statistic_big");
}

TEST_F(StatisticWindowTest, CloseButtonSheetFollowsTheTitleColour)
{
    QWidget host;
    KsPageTitleRect title(1, &host);
    const struct
    {
        const char *color;
        const char *pictures[3];
    } cases[] = {
        { "#333333",
            { ":/images/pop_top_close.png", ":/images/pop_top_close_hover.png", ":/images/pop_top_close_press.png" } },
        { "#ffffff",
            { ":/images/main_top_close.png", ":/images/main_top_close_press.png",
                ":/images/main_top_close_press.png" } },
        { "#333",
            { ":/images/main_top_close.png", ":/images/main_top_close_press.png",
                ":/images/main_top_close_press.png" } },
    };
    // Captures the text inside each url(...) in the order it appears in the sheet.
    const QRegularExpression url("url\\(([^)]*)\\)");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.color);
        // The short '#333' is not matched as '#333333'; only the full six-digit text picks the pop
        // pictures.
        const QString sheet = title.closeButtonSheet(c.color);
        QStringList found;
        for (auto it = url.globalMatch(sheet); it.hasNext();)
            found << it.next().captured(1);
        EXPECT_EQ(found, QStringList({ c.pictures[0], c.pictures[1], c.pictures[2] }));
        for (const QString &picture : found)
            EXPECT_FALSE(QImage(picture).isNull()) << picture.toStdString() << " is drawn";
    }
}

TEST_F(StatisticWindowTest, TitleStripDragsWithTheLeftButtonOnlyAndClosesOnRelease)
{
    KsQuestionStatistic window(chartParams(1, 1));
    window.setData(QJsonObject());
    // Moving before showing fixes the starting position at (40,30).
    window.move(40, 30);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    KsPageTitleRect *title = window.titleRect();
    QWidget *inner = title->findChild<QWidget *>("titleInner");
    auto *close = title->findChild<QPushButton *>("closeBtn");
    ASSERT_TRUE(inner && close);
    QSignalSpy closes(title, &KsPageTitleRect::sigCloseWindow);
    QSignalSpy over(&window, &KsQuestionStatistic::sigActiveOver);

    // Right button: no drag, no close.
    send(inner, QEvent::MouseButtonPress, Qt::RightButton, QPoint(30, 10), QPoint(70, 40));
    send(inner, QEvent::MouseMove, Qt::RightButton, QPoint(130, 110), QPoint(500, 400));
    send(inner, QEvent::MouseButtonRelease, Qt::RightButton, QPoint(130, 110), QPoint(500, 400));
    send(close, QEvent::MouseButtonPress, Qt::RightButton, QPoint(5, 5), QPoint(900, 40));
    send(close, QEvent::MouseButtonRelease, Qt::RightButton, QPoint(5, 5), QPoint(900, 40));
    EXPECT_EQ(window.pos(), QPoint(40, 30));
    EXPECT_EQ(closes.count(), 0);
    EXPECT_TRUE(window.isVisible());

    // Left button: the window follows the cursor, keeping the grab point under it.
    send(inner, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(30, 10), QPoint(70, 40));
    send(inner, QEvent::MouseMove, Qt::LeftButton, QPoint(130, 110), QPoint(500, 400));
    // Pressed at global (70,40) and moved to (500,400), the window's top-left becomes (500,400)
    // minus the grab point in title coordinates.
    EXPECT_EQ(window.pos(), QPoint(500, 400) - pressPoint(title));
    send(inner, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(130, 110), QPoint(500, 400));
    // A buttonless move after the release must not move the window.
    send(inner, QEvent::MouseMove, Qt::NoButton, QPoint(10, 10), QPoint(10, 10));
    EXPECT_EQ(window.pos(), QPoint(500, 400) - pressPoint(title)) << "no drag after the release";
    EXPECT_EQ(closes.count(), 0);

    send(close, QEvent::MouseButtonPress, Qt::LeftButton, QPoint(5, 5), QPoint(900, 40));
    send(close, QEvent::MouseButtonRelease, Qt::LeftButton, QPoint(5, 5), QPoint(900, 40));
    ASSERT_EQ(closes.count(), 1);
    // The close signal carries true.
    EXPECT_EQ(closes.first().value(0).toBool(), true);
    EXPECT_EQ(over.count(), 1);
    EXPECT_FALSE(window.isVisible());
}

TEST_F(StatisticWindowTest, MiniWindowOpensTheBigWindowAtTwiceItsPosition)
{
    QVariantMap params = chartParams(1, 1);
    KsQuestionStatisticMiniWindow mini(params);
    mini.setData(QJsonObject { { "scrollpos", "120" } });
    mini.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&mini));
    // In the mini window the position is kept as given, not doubled.
    ASSERT_EQ(mini.scrollArea()->verticalScrollBar()->value(), 120);
    screenshot(&mini, "netcoretest_statistic_mini");

    KsChartTest charts(params);
    // QOverload selects the signal's QString overload to connect.
    QObject::connect(&mini, QOverload<QString>::of(&KsQuestionStatisticMiniWindow::sigGotoQuestionStatisticBigWindow),
        &charts, &KsChartTest::sltGotoQuestionStatisticBigWindow);
    QSignalSpy over(&mini, &KsQuestionStatisticMiniWindow::sigActiveOver);
    // Captures log lines written while the close runs.
    LogCapture log;
    // Called directly, as the title's close would call it.
    mini.slotTitleCloseWindow(true);

    EXPECT_EQ(over.count(), 1);
    EXPECT_FALSE(mini.isVisible());
    EXPECT_TRUE(log.contains("KsQuestionStatisticMiniWindow::slotTitleCloseWindow 120")) << log.text().toStdString();
    ASSERT_EQ(charts.windows().size(), 1u);
    KsQuestionStatistic *big = charts.windows().front().get();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(big));
    EXPECT_EQ(big->pos(), QPoint(0, 0));
    // 600×476 is the chart-scale-2 chart size from the sizing test.
    EXPECT_EQ(big->findChild<KsChart *>()->size(), QSize(600, 476));
    // 240 is twice the mini window's 120.
    EXPECT_EQ(big->scrollArea()->verticalScrollBar()->value(), 240);
    screenshot(big, "netcoretest_statistic_big_from_mini");
}

} // namespace
