/*
 * Tests for the count-down overlay. KsZebCountDownWidget holds a KsAnimatedWidget that advances
 * one picture per onTimeOut call. The tests tick it by hand or by its own timer, count the
 * completion and exit signals, and check how picture size and hint font follow the area given to
 * setMovieRect.
 */
#include "KsAnimatedWidget.h"
#include "KsZebCountDownWidget.h"
#include "OverlayTestSupport.h"

#include <QDir>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Child labels are looked up by object name; findChild returns null when no such label exists.
QLabel *picture(KsAnimatedWidget *movie)
{
    return movie->findChild<QLabel *>(QStringLiteral("pictureLabel"));
}

QLabel *hint(KsAnimatedWidget *movie)
{
    return movie->findChild<QLabel *>(QStringLiteral("textLabel"));
}

TEST(CountDown, CompletesExactlyOnceAfterTheSeventyFifthPicture)
{
    KsZebCountDownWidget countDown(1.0);
    KsAnimatedWidget *movie = countDown.animatedWidget();
    ASSERT_EQ(movie->frameCount(), 75);
    QSignalSpy complete(&countDown, &KsZebCountDownWidget::sigToComplete);
    // Run twice to show that a finished movie can be started again and completes once more. The
    // spy's count is cumulative across runs.
    for (int run = 0; run < 2; ++run) {
        countDown.startMovie();
        EXPECT_TRUE(movie->isRunning());
        // The first picture shows at the first tick, not at the start.
        for (int i = 0; i < 74; ++i)
            movie->onTimeOut();
        EXPECT_EQ(complete.size(), run);
        ASSERT_FALSE(picture(movie)->pixmap(Qt::ReturnByValue).isNull());
        // The 75th tick completes the movie and stops it.
        movie->onTimeOut();
        EXPECT_EQ(complete.size(), run + 1);
        EXPECT_FALSE(movie->isRunning());
    }
}

TEST(CountDown, RealTimerRunsTheMovieToItsEndOnce)
{
    KsZebCountDownWidget countDown(1.0);
    QSignalSpy complete(&countDown, &KsZebCountDownWidget::sigToComplete);
    countDown.startMovie();
    // Allows up to 10 s for the real timer to finish, then 200 ms to show that no second
    // completion follows.
    ASSERT_TRUE(complete.wait(10000));
    EXPECT_FALSE(complete.wait(200));
    EXPECT_EQ(complete.size(), 1);
}

TEST(CountDown, LoopingMovieStartsAgainInsteadOfEnding)
{
    QTemporaryDir dir;
    for (int i = 0; i < 3; ++i) {
        QPixmap pixmap(8, 8);
        pixmap.fill(Qt::red);
        ASSERT_TRUE(pixmap.save(dir.filePath(QString("f%1.png").arg(i))));
    }
    // Three pictures and seven ticks pass the end twice, yet no sigToExit is emitted.
    KsAnimatedWidget movie(QRect(0, 0, 100, 100), dir.path(), QSize(8, 8), 20, 1, 1.0);
    QSignalSpy exit(&movie, &KsAnimatedWidget::sigToExit);
    movie.startMovie();
    for (int i = 0; i < 7; ++i)
        movie.onTimeOut();
    EXPECT_EQ(exit.size(), 0);
    EXPECT_TRUE(movie.isRunning());
}

TEST(CountDown, EmptyFolderEndsAtTheFirstTick)
{
    QTemporaryDir dir;
    KsAnimatedWidget movie(QRect(0, 0, 100, 100), dir.path(), QSize(8, 8), 20, 0, 1.0);
    QSignalSpy exit(&movie, &KsAnimatedWidget::sigToExit);
    movie.startMovie();
    // With no pictures in the folder, the first tick ends the movie at once.
    movie.onTimeOut();
    EXPECT_EQ(exit.size(), 1);
    EXPECT_FALSE(movie.isRunning());
}

struct SizeCase
{
    double scale;
    QSize area;
    QSize picture;
    int fontPixels;
};

TEST(CountDown, SmallAreasShrinkPictureAndTextTogether)
{
    // A 400 x 150 area gets a 150 x 150 picture and a 10-pixel font. The full 1920 x 1080 screen
    // at scale 1 gets 300 x 300 and 20.
    const SizeCase cases[] = {
        { 1.0, { 400, 150 }, { 150, 150 }, 10 },
        { 2.0, { 800, 300 }, { 300, 300 }, 20 },
        { 1.0, { 1920, 1080 }, { 300, 300 }, 20 },
        { 1.0, { 200, 400 }, { 200, 200 }, 20 },
    };
    for (const SizeCase &c : cases) {
        KsZebCountDownWidget countDown(c.scale);
        countDown.setMovieRect(QRect(QPoint(10, 20), c.area));
        KsAnimatedWidget *movie = countDown.animatedWidget();
        EXPECT_EQ(countDown.geometry(), QRect(QPoint(10, 20), c.area));
        EXPECT_EQ(movie->frameSize(), c.picture) << c.area.width() << "x" << c.area.height();
        EXPECT_EQ(picture(movie)->size(), c.picture);
        EXPECT_EQ(hint(movie)->font().pixelSize(), c.fontPixels) << c.area.width() << "x" << c.area.height();
    }
}

TEST(CountDown, HintFollowsTheStopShortcutAtPositioning)
{
    KsZebCountDownWidget countDown(1.0);
    {
        // The hint is the text key followed by the stopShortCut property read when setMovieRect
        // runs. Leaving this scope restores the property before the second positioning.
        ScopedAppProperty stop("stopShortCut", QStringLiteral("Ctrl+Alt+S"));
        countDown.setMovieRect(QRect(0, 0, 800, 600));
        EXPECT_EQ(hint(countDown.animatedWidget())->text(), QStringLiteral("ID_ANIMATED_TEXTCtrl+Alt+S"));
    }
    ScopedAppProperty stop("stopShortCut", QStringLiteral("F10"));
    countDown.setMovieRect(QRect(0, 0, 800, 600));
    EXPECT_EQ(hint(countDown.animatedWidget())->text(), QStringLiteral("ID_ANIMATED_TEXTF10"));
}

} // namespace
