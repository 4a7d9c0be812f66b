/*
 * Drives KsZebPreviewAreaWidget on an X11 display with a generated 3 s clip. The tests load source
 * videos, single-clip projects and transition movies, then check play and pause, the step buttons,
 * the end of a project, full screen, volume and the empty state. Pixels are read from the X
 * server, and video counts as shown once a sample of the render area holds more than 50 colours.
 * KsActionGuard reads g_nowMs, which tests move by hand, so the guard's handling of quick repeat
 * clicks is deterministic. Position reports are injected through onProgress; settle() first lets
 * the post-seek delay, during which reports are dropped, run out.
 */
#include "FailOnConnectWarnings.h"
#include "FakeClound.h"
#include "FakeCloundInstance.h"
#include "IKsCompClip.h"
#include "IKsCompTrack.h"
#include "IKsNleProject.h"
#include "KsActionGuard.h"
#include "KsFsPlayer.h"
#include "KsSlider.h"
#include "KsSliderWidget.h"
#include "KsZebPreviewAreaWidget.h"
#include "PreviewMedia.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

// Last: Xlib's macros (None, Bool) clash with what the headers above declare.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// The fake millisecond clock moves only when a test moves it: each SetUp adds 10 s and each
// click() 1 s, so ordinary clicks are far apart.
int64_t g_nowMs = 5000000;

// The rectangle as the X server shows it (the player draws past Qt's backing store).
QImage grabFromServer(const QRect &rect)
{
    // Opens its own connection for each grab; with no display the result is a null image, which
    // counts as no video.
    Display *display = XOpenDisplay(nullptr);
    if (!display)
        return QImage();
    XImage *grab = XGetImage(display, DefaultRootWindow(display), rect.x(), rect.y(), unsigned(rect.width()),
        unsigned(rect.height()), AllPlanes, ZPixmap);
    QImage screen;
    if (grab) {
        screen = QImage(rect.size(), QImage::Format_RGB32);
        for (int y = 0; y < rect.height(); ++y)
            for (int x = 0; x < rect.width(); ++x)
                screen.setPixel(x, y, 0xff000000u | uint32_t(XGetPixel(grab, x, y)));
        XDestroyImage(grab);
    }
    XCloseDisplay(display);
    return screen;
}

int colourCount(const QImage &image)
{
    QSet<QRgb> colours;
    // Samples every second pixel in both directions, a quarter of the area, which is enough to
    // pass the 50-colour threshold when video shows.
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    return colours.size();
}

std::shared_ptr<IKsNleProject> projectOf(const std::shared_ptr<IKsMediafeed> &feed, const QString &path, int64_t us)
{
    auto clip = IKsCompClip::create();
    // The clip is given a length of us microseconds: 3000000 covers the whole 3 s file, 1000000
    // its first second.
    const ClipTimes times { 0, us, 0 };
    clip->setTimes(&times);
    clip->setFileUrl(path);
    clip->setSource(feed);
    auto project = IKsNleProject::create();
    // One track at index 0 holding the single clip.
    project->insertTrack(0)->setClips({ clip });
    return project;
}

class editor_preview_Area : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        // The 3 s clip is made or reused once for the whole suite; an empty path fails the suite
        // before any test.
        s_path = PreviewMedia::testFile(3);
        ASSERT_FALSE(s_path.isEmpty());
    }

protected:
    void SetUp() override
    {
        // Other platforms are skipped because the pixel checks go through Xlib.
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs the X11 test display";
        tavoFailOnConnectWarnings();
        fakeCloundInstance().reset();
        // The guard reads the fake clock until TearDown gives it back an empty function.
        KsActionGuard::setClock([] { return g_nowMs; });
        g_nowMs += 10000;
        // Each test opens its own feed of the shared file.
        feed = PreviewMedia::open(s_path);
        ASSERT_TRUE(feed);
        host.resize(960, 640);
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        preview = new KsZebPreviewAreaWidget(&host);
        layout->addWidget(preview);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }
    void TearDown() override
    {
        // The preview is destroyed before the guard's clock is cleared.
        delete preview;
        KsActionGuard::setClock({});
    }
    KsFsPlayer *player() const { return static_cast<KsFsPlayer *>(preview->player()); }
    QPushButton *button(const char *name) const { return preview->findChild<QPushButton *>(name); }
    // The first horizontal KsSlider is taken as the position slider.
    KsSlider *position() const
    {
        for (KsSlider *slider : preview->findChildren<KsSlider *>())
            if (slider->orientation() == Qt::Horizontal)
                return slider;
        return nullptr;
    }
    // Of the labels named m_pTimeLabel, the elapsed one is the one whose text ends in "/ ".
    QString elapsed() const
    {
        for (QLabel *label : preview->findChildren<QLabel *>("m_pTimeLabel"))
            if (label->text().endsWith("/ "))
                return label->text();
        return QString();
    }
    QImage shown() const
    {
        QWidget *render = preview->renderWidget();
        return grabFromServer(QRect(render->mapToGlobal(QPoint(0, 0)), render->size()));
    }
    bool showsVideo() const
    {
        // Polls for up to 10 s; a blank or flat render area has far fewer than 50 colours.
        return QTest::qWaitFor([this] { return colourCount(shown()) > 50; }, 10000);
    }
    // Lets the reports of the last seek arrive and be dropped, then ends the settle wait.
    void settle()
    {
        // 100 ms for reports in flight to arrive and be dropped; if the settle timer still runs,
        // restarting it at 0 fires it at once, and the wait until it stops is capped at 2 s.
        QTest::qWait(100);
        auto *timer = preview->findChild<QTimer *>("m_tmDelayRecvSeek");
        if (timer->isActive()) {
            timer->start(0);
            QTest::qWaitFor([timer] { return !timer->isActive(); }, 2000);
        }
    }
    // A position report of the player, as its pump thread makes it.
    void report(int ms)
    {
        // Called on the test thread, then events are processed so that any queued updates land
        // before the test checks.
        preview->onProgress(ms);
        QCoreApplication::processEvents();
    }
    void waitPosition(int64_t ms)
    {
        // The player counts microseconds, so a wait for 990 ms checks for 990000.
        EXPECT_TRUE(QTest::qWaitFor([&] { return player()->positionUs() == ms * 1000; }, 10000))
            << "at " << player()->positionUs() << " us, not " << ms << " ms";
    }
    void click(const char *name)
    {
        // Moving the clock 1 s before each click keeps it clear of the guard, which drops a click
        // 150 ms after an accepted one but takes one 200 ms after.
        g_nowMs += 1000;
        button(name)->click();
    }

    static QString s_path;
    std::shared_ptr<IKsMediafeed> feed;
    QWidget host;
    KsZebPreviewAreaWidget *preview = nullptr;
};

QString editor_preview_Area::s_path;

} // namespace

TEST_F(editor_preview_Area, SourceShowsItsFramePlaysAndStepsTwoSeconds)
{
    // Loaded as a source at 0 ms; its duration is the 3 s of the file.
    preview->playMediafeed(feed, KsZebPreviewAreaWidget::SourceVideo, 0);
    EXPECT_EQ(preview->durationMs(), 3000);
    EXPECT_TRUE(showsVideo()) << "the render widget shows the source's frame";
    shown().save(QDir::current().filePath("screenshot_preview_source.png"));
    QSignalSpy plays(preview, &KsZebPreviewAreaWidget::sigToPlay);
    click("av_play");
    EXPECT_TRUE(preview->isPlaying());
    ASSERT_TRUE(QTest::qWaitFor([&] { return preview->currentMs() >= 1000; }, 10000));
    EXPECT_GE(position()->value(), 1000);
    // Reports held up on a busy machine come in a burst: the label may be past the first second.
    const QString reached = QStringLiteral("00:00:%1").arg(preview->currentMs() / 1000, 2, 10, QLatin1Char('0'));
    EXPECT_TRUE(elapsed().startsWith(reached)) << elapsed().toStdString() << " at " << preview->currentMs() << " ms";
    // A source plays without sigToPlay; the project test shows where it is sent.
    EXPECT_EQ(plays.count(), 0) << "only the project reports play";
    QWidget shot;
    host.grab().save(QDir::current().filePath("screenshot_preview_controls_playing.png"));

    // A source jumps two seconds and keeps playing.
    click("av_pause");
    EXPECT_FALSE(preview->isPlaying());
    settle();
    // Sent after settle so that it is not dropped as a late report of the load's seek.
    report(2500);
    ASSERT_EQ(preview->currentMs(), 2500);
    // Back jumps two seconds: 2500 ms becomes 500. Forward is expected to reach 3000 ms, the
    // clip's end, and to leave the preview paused.
    click("av_back");
    waitPosition(500);
    click("av_forward");
    EXPECT_FALSE(preview->isPlaying());
    waitPosition(3000);
}

TEST_F(editor_preview_Area, ProjectStepsOneFrameWithTheGuardAndDropsStaleProgress)
{
    auto project = projectOf(feed, s_path, 3000000);
    preview->playMediafeed(project, KsZebPreviewAreaWidget::WholeProject, 0);
    EXPECT_TRUE(showsVideo());
    settle();
    QSignalSpy progress(preview, &KsZebPreviewAreaWidget::sigPlayerProgress);
    QSignalSpy backs(preview, &KsZebPreviewAreaWidget::sigToPlayBackward);
    QSignalSpy forwards(preview, &KsZebPreviewAreaWidget::sigToPlayForward);
    // A project steps one frame, 40 ms at 25 fps: back from 1030 gives 990, back from 30 is held
    // at 0 rather than -10, and forward from 2000 gives 2040.
    report(1030);
    ASSERT_EQ(preview->currentMs(), 1030);
    ASSERT_EQ(progress.count(), 1);
    click("av_back");
    waitPosition(990);
    EXPECT_EQ(backs.count(), 1);
    // 150 ms later: dropped; 200 ms after the accepted one: taken.
    g_nowMs += 150;
    // Clicked directly so that the clock moves only by the amounts above.
    button("av_back")->click();
    EXPECT_EQ(backs.count(), 1);
    g_nowMs += 50;
    button("av_back")->click();
    EXPECT_EQ(backs.count(), 2);

    settle();
    report(30);
    click("av_back");
    waitPosition(0);
    settle();
    report(2000);
    click("av_forward");
    waitPosition(2040);
    EXPECT_EQ(forwards.count(), 1);
    EXPECT_FALSE(preview->isPlaying());

    // Held slider: no report moves the labels; released: they do again.
    settle();
    report(1500);
    // Emitted directly, as a user's press on the slider would emit it.
    emit position()->sigSPressed();
    report(1600);
    EXPECT_EQ(preview->currentMs(), 1500);
    emit position()->sigSReleased();
    report(1700);
    EXPECT_EQ(preview->currentMs(), 1700);
    // For the settle time after a seek, reports of the old position are dropped.
    preview->seekCurFrameSource(200, false);
    report(1800);
    EXPECT_EQ(position()->value(), 200);
    settle();
    report(1900);
    EXPECT_EQ(preview->currentMs(), 1900);
    // The same value twice is handed over once.
    const int before = progress.count();
    // A report equal to the last one handed over does not emit sigPlayerProgress again.
    report(1900);
    EXPECT_EQ(progress.count(), before);
}

TEST_F(editor_preview_Area, ProjectEndShowsTheEndThenRewindsOnce)
{
    auto project = projectOf(feed, s_path, 1000000);
    preview->playMediafeed(project, KsZebPreviewAreaWidget::WholeProject, 0);
    settle();
    QSignalSpy ends(preview, &KsZebPreviewAreaWidget::sigPlayerReachEnd);
    // Every value the slider takes is kept, to show that 1000, the end, appears before the rewind
    // to 0.
    QSignalSpy values(position(), &QSlider::valueChanged);
    click("av_play");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ends.count() == 1; }, 10000));
    bool sawEnd = false;
    for (const auto &v : values)
        sawEnd = sawEnd || v.at(0).toInt() == 1000;
    EXPECT_TRUE(sawEnd) << "the slider shows the end before the rewind";
    EXPECT_FALSE(preview->isPlaying());
    EXPECT_TRUE(QTest::qWaitFor([&] { return preview->currentMs() == 0 && position()->value() == 0; }, 5000));
    // A further 300 ms shows the end is reported once, not again after the rewind.
    QTest::qWait(300);
    EXPECT_EQ(ends.count(), 1);

    // A load during the end hold wins: no rewind and no end report after it.
    click("av_play");
    // The second play either reaches the end at once or is caught during the end hold; only the
    // latter case checks the load.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return ends.count() == 2 || preview->findChild<QTimer *>("m_tmEndHold")->isActive(); }, 10000));
    if (preview->findChild<QTimer *>("m_tmEndHold")->isActive()) {
        // A load during the hold cancels the pending rewind and end report and leaves the source
        // in place.
        preview->playMediafeed(feed, KsZebPreviewAreaWidget::SourceVideo, 500);
        QTest::qWait(200);
        EXPECT_EQ(ends.count(), 1);
        EXPECT_EQ(preview->sourceType(), int(KsZebPreviewAreaWidget::SourceVideo));
    }
}

// Play clicked at once after a load, before the player took the load's seek: it still plays.
TEST_F(editor_preview_Area, PlayRightAfterALoadPlaysToTheEnd)
{
    auto project = projectOf(feed, s_path, 1000000);
    QSignalSpy ends(preview, &KsZebPreviewAreaWidget::sigPlayerReachEnd);
    // No settle between load and play, so play arrives before the player has taken the load's
    // seek.
    preview->playMediafeed(project, KsZebPreviewAreaWidget::WholeProject, 0);
    click("av_play");
    EXPECT_TRUE(preview->isPlaying());
    EXPECT_TRUE(QTest::qWaitFor([&] { return ends.count() == 1; }, 10000));
}

TEST_F(editor_preview_Area, TransitionMoviePlaysAtOnceAndAgainWithoutReload)
{
    auto movie = PreviewMedia::open(PreviewMedia::testFile(1));
    ASSERT_TRUE(movie);
    QSignalSpy ends(preview, &KsZebPreviewAreaWidget::sigPlayerReachEnd);
    // A transition movie starts playing on load; loading the same feed again with -1 replays it.
    preview->playMediafeed(movie, KsZebPreviewAreaWidget::TransitionMovie, 700);
    EXPECT_TRUE(preview->isPlaying());
    EXPECT_EQ(preview->durationMs(), 1000);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ends.count() == 1; }, 10000));
    preview->playMediafeed(movie, KsZebPreviewAreaWidget::TransitionMovie, -1);
    EXPECT_TRUE(preview->isPlaying());
    ASSERT_TRUE(QTest::qWaitFor([&] { return ends.count() == 2; }, 10000)) << "played again";
}

TEST_F(editor_preview_Area, FullScreenAndEscapeKeepTheVideoWindow)
{
    preview->playMediafeed(feed, KsZebPreviewAreaWidget::SourceVideo, 1000);
    ASSERT_TRUE(showsVideo());
    // The native window id is kept to show that full screen moves the render window rather than
    // recreating it.
    const WId before = preview->renderWidget()->winId();
    click("av_fullscreen");
    EXPECT_TRUE(preview->isFullScreenShown());
    EXPECT_TRUE(preview->isWindow());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview));
    EXPECT_EQ(preview->renderWidget()->winId(), before);
    // The repaint and the seek make the player draw a frame into the moved window.
    preview->repaintRender();
    preview->seekCurFrameSource(1500, false);
    EXPECT_TRUE(showsVideo()) << "full screen shows the video";
    shown().save(QDir::current().filePath("screenshot_preview_fullscreen.png"));
    EXPECT_EQ(fakeCloundInstance().actionNames().last(), "id_click_preview_max");

    // The key only reaches the preview once it is the active window.
    preview->activateWindow();
    QTest::qWaitForWindowActive(preview);
    QTest::keyClick(preview, Qt::Key_Escape);
    EXPECT_FALSE(preview->isFullScreenShown());
    EXPECT_EQ(preview->parentWidget(), &host);
    EXPECT_EQ(preview->renderWidget()->winId(), before);
    preview->seekCurFrameSource(2000, false);
    EXPECT_TRUE(showsVideo()) << "back in its window the video still shows";
    // Escape while embedded does nothing.
    QTest::keyClick(preview, Qt::Key_Escape);
    EXPECT_EQ(preview->parentWidget(), &host);
}

TEST_F(editor_preview_Area, VolumeZeroShowsMuteAndEmptyPreviewIgnoresButtons)
{
    auto *popup = preview->findChild<KsSliderWidget *>();
    ASSERT_NE(popup, nullptr);
    // The popup's slider and the preview both start at volume 30.
    EXPECT_EQ(popup->m_slider->value(), 30);
    EXPECT_EQ(preview->volume(), 30);
    // Emitted directly, as the popup slider would; at 0 the sound button's style sheet switches to
    // the mute icon, and any other value switches it back.
    emit popup->m_slider->sigSValueChange(0);
    EXPECT_EQ(preview->volume(), 0);
    EXPECT_TRUE(button("av_sound")->styleSheet().contains("av_mute.png"));
    emit popup->m_slider->sigSValueChange(55);
    EXPECT_TRUE(button("av_sound")->styleSheet().contains("av_sound.png"));

    // Nothing loaded: play, steps and pause change nothing.
    QSignalSpy plays(preview, &KsZebPreviewAreaWidget::sigToPlay);
    click("av_play");
    click("av_forward");
    // With nothing loaded, pause and the buttons leave the preview idle and emit no sigToPlay.
    preview->pause(true);
    EXPECT_FALSE(preview->isPlaying());
    EXPECT_EQ(plays.count(), 0);
    preview->playMediafeed(feed, KsZebPreviewAreaWidget::SourceVideo, 0);
    // reset unloads the feed: the duration and source type go back to 0, and play again does
    // nothing.
    preview->reset();
    EXPECT_EQ(preview->durationMs(), 0);
    EXPECT_EQ(preview->sourceType(), 0);
    click("av_play");
    EXPECT_FALSE(preview->isPlaying());
}
