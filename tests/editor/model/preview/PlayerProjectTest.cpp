#include "PlayerFakes.h"
#include "PreviewMedia.h"
#include "Releaser.h"

#include <FakeFrameSource.h>

#include <IKsCompClip.h>
#include <IKsCompTrack.h>
#include <IKsNleProject.h>
#include <KsFsPlayer.h>
#include <SdlScreenHeadless.h>

#include <QDir>
#include <QProcess>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// Last: Xlib's macros (None, Bool) clash with what the headers above declare.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

namespace {

// Power of one frequency in 16-bit mono samples (Goertzel).
double tonePower(const QByteArray &pcm, int rate, double frequency)
{
    const auto *samples = reinterpret_cast<const int16_t *>(pcm.constData());
    const int count = pcm.size() / 2;
    const double coefficient = 2 * std::cos(2 * M_PI * frequency / rate);
    double s1 = 0, s2 = 0;
    for (int i = 0; i < count; ++i) {
        const double s0 = samples[i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    return (s1 * s1 + s2 * s2 - coefficient * s1 * s2) / std::max(count, 1);
}

// The screen rectangle as the X server has it (not Qt's backing store).
QImage grabFromServer(const QRect &rect)
{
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

// Forwards to a source and notes the pictures it gave and the times sound was asked for.
class NotingSource : public IKsFrameSource
{
public:
    explicit NotingSource(std::shared_ptr<IKsFrameSource> inner)
        : m_inner(std::move(inner))
    { }
    int getVideoFrame(int64_t time, std::shared_ptr<IKsVideoFrame> &out) override
    {
        const int result = m_inner->getVideoFrame(time, out);
        if (result >= 0 && out)
            ++pictures;
        return result;
    }
    int getAudioFrame(int64_t start, int64_t duration, std::shared_ptr<IKsAudioFrame> &out) override
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_soundTimes.push_back(start);
        }
        return m_inner->getAudioFrame(start, duration, out);
    }
    int setVideoFormat(const VideoFormat *format) override { return m_inner->setVideoFormat(format); }
    int setAudioFormat(const AudioFormat *format) override { return m_inner->setAudioFormat(format); }
    int64_t getDuration() override { return m_inner->getDuration(); }
    std::vector<int64_t> soundTimes()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_soundTimes;
    }

    std::atomic<int> pictures { 0 };

private:
    std::shared_ptr<IKsFrameSource> m_inner;
    std::mutex m_mutex;
    std::vector<int64_t> m_soundTimes;
};

// A player with the real renders over a project of one clip of the 1280x720 test file.
class editor_preview_PlayerProject : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SdlScreenHeadless::setEnabled(true);
        SdlScreenHeadless::reset();
        const QString path = PreviewMedia::testFile(3);
        ASSERT_FALSE(path.isEmpty());
        feed = PreviewMedia::open(path);
        ASSERT_TRUE(feed);
        auto clip = IKsCompClip::create();
        const ClipTimes times { 0, 3000000, 0 };
        clip->setTimes(&times);
        clip->setFileUrl(path);
        clip->setSource(feed);
        project = IKsNleProject::create();
        project->insertTrack(0)->setClips({ clip });
        player.reset(static_cast<KsFsPlayer *>(IKsFsPlayer::create()));
    }
    void TearDown() override
    {
        player.reset();
        SdlScreenHeadless::setEnabled(false);
    }

    void setUpPlayer(void *window, std::shared_ptr<IKsFrameSource> source = nullptr)
    {
        player->setRenderWindow(window);
        player->setCallBack(&callback);
        player->setRenders(IKsAudioRender::create(), IKsVideoRender::create());
        player->setFrameSource(source ? std::move(source) : project);
    }

    // The pump has taken the seek; the render thread shows its picture some time later.
    void seekAndSettle(int64_t ms)
    {
        player->seek(ms, false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return callback.lastProgress.load() == ms && player->isPaused(); }, 10000));
    }

    std::shared_ptr<IKsMediafeed> feed;
    std::shared_ptr<IKsNleProject> project;
    RecordingCallback callback;
    std::unique_ptr<KsFsPlayer, Releaser> player;
};

} // namespace

TEST_F(editor_preview_PlayerProject, PlaysToItsEndWithPicturesAndTheTone)
{
    QProcess parec;
    parec.start(QStringLiteral("parec"),
        { "-d", "tavo_null.monitor", "--raw", "--format=s16le", "--rate=48000", "--channels=1", "--latency-msec=20" });
    ASSERT_TRUE(parec.waitForStarted());
    auto noting = std::make_shared<NotingSource>(project);
    setUpPlayer(reinterpret_cast<void *>(uintptr_t(1)), noting);
    ASSERT_EQ(player->start(), 0);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return callback.stops.load() > 0 && SdlScreenHeadless::pictureCount() >= noting->pictures.load(); },
        20000));
    QTest::qWait(500); // the last sound leaves the device
    parec.terminate();
    parec.waitForFinished(5000);
    const QByteArray pcm = parec.readAllStandardOutput();

    EXPECT_EQ(callback.stops.load(), 1);
    EXPECT_TRUE(player->isPaused());
    // The position is that of the last picture fetched, within the last period of the project.
    EXPECT_EQ(player->positionUs(), int64_t(callback.lastProgress.load()) * 1000);
    EXPECT_GE(player->positionUs(), 3000000 - 2 * 40000);
    EXPECT_LE(player->positionUs(), 3000000);
    // Sound for every period, the failing one at the end included.
    std::vector<int64_t> periods;
    for (int64_t t = 0; t <= 3000000; t += 40000)
        periods.push_back(t);
    EXPECT_EQ(noting->soundTimes(), periods);
    // A late cycle leaves out its next picture, so how many come depends on how busy the
    // machine is (the pacing itself is checked against a fake clock): every picture that was
    // fetched is shown, one period at most each.
    const std::vector<int64_t> times = SdlScreenHeadless::pictureTimesUs();
    EXPECT_EQ(int(times.size()), noting->pictures.load());
    EXPECT_GT(times.size(), 0u);
    EXPECT_LE(times.size(), 75u);
    EXPECT_TRUE(std::is_sorted(times.begin(), times.end()));

    ASSERT_GT(pcm.size(), 48000 * 2); // more than a second of sound
    const double tone = tonePower(pcm, 48000, 440);
    EXPECT_GT(tone, 100 * tonePower(pcm, 48000, 1000));
    EXPECT_GT(tone, 100 * tonePower(pcm, 48000, 250));
}

TEST_F(editor_preview_PlayerProject, SeekShowsTheProjectsOwnPicture)
{
    setUpPlayer(reinterpret_cast<void *>(uintptr_t(1)));
    ASSERT_EQ(player->start(), 0);
    seekAndSettle(2000);
    EXPECT_EQ(player->positionUs(), 2000000);
    QImage own;
    ASSERT_EQ(project->getThumbnail(2000000, QSize(1280, 720), &own), 0);
    // Pictures handed over before the seek may still be on their way to the display.
    QTest::qWaitFor([&] { return PreviewMedia::psnr(SdlScreenHeadless::lastPicture(), own) > 40.0; }, 10000);
    const QImage shown = SdlScreenHeadless::lastPicture();
    ASSERT_EQ(shown.size(), QSize(1280, 720));
    EXPECT_GT(PreviewMedia::psnr(shown, own), 40.0);
}

// On the test display as the editor shows it: a native widget, painted by the display layer;
// the picture is read back from the X server, not from Qt's backing store.
TEST_F(editor_preview_PlayerProject, OnX11TheWindowShowsThePicture)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the X11 test display";
    SdlScreenHeadless::setEnabled(false);
    QWidget window;
    window.resize(640, 400);
    QWidget preview(&window);
    preview.setGeometry(0, 0, 640, 360);
    preview.setAttribute(Qt::WA_NativeWindow);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    setUpPlayer(reinterpret_cast<void *>(preview.winId()));
    ASSERT_EQ(player->start(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return callback.lastProgress.load() >= 600; }, 10000));
    seekAndSettle(1000);

    QImage own;
    ASSERT_EQ(project->getThumbnail(1000000, QSize(640, 360), &own), 0);
    const QPoint origin = preview.mapToGlobal(QPoint(0, 0));
    QImage screen;
    // Pictures queued before the seek may still be on their way to the window.
    QTest::qWaitFor(
        [&] {
            screen = grabFromServer(QRect(origin, QSize(640, 360)));
            return PreviewMedia::psnr(screen, own) > 25.0;
        },
        10000);
    screen.save(QDir::current().filePath(QStringLiteral("preview_x11_grab.png")));
    EXPECT_GT(PreviewMedia::psnr(screen, own), 25.0);
}

// Padded RGB32 rows (the fake's line size is rounded up to 64 bytes) reach the display whole.
TEST(editor_preview_VideoRender, PaddedRgbRowsAreRepacked)
{
    SdlScreenHeadless::setEnabled(true);
    SdlScreenHeadless::reset();
    auto render = IKsVideoRender::create();
    render->initDispWnd(reinterpret_cast<void *>(uintptr_t(1)));
    const auto picture = FakeFrameSource::picture(150, 90, 7000);
    ASSERT_NE(picture->linesize[0], 150 * 4);
    render->render(picture.get());
    const QImage shown = SdlScreenHeadless::lastPicture();
    SdlScreenHeadless::setEnabled(false);
    ASSERT_EQ(shown.size(), QSize(150, 90));
    for (int y : { 0, 45, 89 })
        EXPECT_EQ(shown.pixel(149, y), qRgb(y, 255 - y, 7)) << y;
}
