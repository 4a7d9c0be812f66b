// Preview controls figures, printed beside a reference measured in the same run:
//  - preview_cpu_pct: CPU of the whole process, in % of one core, while the preview widget plays
//    a 1280x720 25 fps project of two clips with a transition and a title on the headless
//    display (target < 60), with the share of periods that showed a picture (target >= 95 %),
//    beside `ffmpeg -re` decoding the same two clips joined into one file to null;
//  - progress_handover_pct: the GUI thread's CPU while progress reports arrive at 25 Hz from
//    another thread, less its CPU over the same time without reports (target < 1);
//  - title_lag_ms: 100 keystrokes at 20 per second in the title page, each change repainting
//    the paused preview; how long after the last keystroke its picture is shown (measured only).
// Prints figures only; nothing is asserted. Usage: preview_widget_bench [work-folder]
// Sound goes to the default PulseAudio sink; SDL_AUDIODRIVER=dummy plays nowhere.

#include "BenchSupport.h"

#include <IKsActionFactory.h>
#include <IKsCompClip.h>
#include <IKsCompEffect.h>
#include <IKsCompTrack.h>
#include <IKsMediafeed.h>
#include <IKsNleProject.h>
#include <KsFrameFormats.h>
#include <KsTitleWidget.h>
#include <KsZebPreviewAreaWidget.h>
#include <SdlScreenHeadless.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <sys/resource.h>
#include <time.h>

#include <atomic>
#include <cstdio>
#include <thread>

namespace {

constexpr int kClipSeconds = 6;
constexpr int kFrameMs = 40;

bool ffmpeg(const QStringList &args)
{
    QProcess process;
    process.start("ffmpeg", QStringList { "-hide_banner", "-loglevel", "error", "-y" } + args);
    if (!process.waitForFinished(1200000) || process.exitCode() != 0) {
        std::fprintf(stderr, "ffmpeg failed: %s\n", process.readAllStandardError().constData());
        return false;
    }
    return true;
}

bool generate720(const QString &out, int seconds)
{
    if (QFileInfo::exists(out))
        return true;
    return ffmpeg({ "-f", "lavfi", "-i", QString("testsrc2=s=1280x720:r=25:d=%1").arg(seconds), "-f", "lavfi", "-i",
        QString("sine=frequency=440:sample_rate=48000:duration=%1").arg(seconds), "-c:v", "libx264", "-preset",
        "veryfast", "-g", "50", "-pix_fmt", "yuv420p", "-c:a", "aac", "-ac", "2", "-shortest", out });
}

class OpenWaiter : public IKsMediafeed::ICallBack
{
public:
    void error(int, const char *) override { }
    void onStoped(bool good) override
    {
        ok = good;
        done = true;
    }
    void onProgress(int, int) override { }
    std::atomic<bool> done { false };
    std::atomic<bool> ok { false };
};

std::shared_ptr<IKsMediafeed> openMedia(const QString &path)
{
    auto feed = IKsMediafeed::create();
    const VideoFormat video;
    AudioFormat audio;
    audio.freq = 48000;
    feed->setVideoFormat(&video);
    feed->setAudioFormat(&audio);
    OpenWaiter waiter;
    if (feed->open(QFile::encodeName(path).constData(), &waiter) != 0)
        return nullptr;
    QTest::qWaitFor([&] { return waiter.done.load(); }, 60000);
    feed->stop();
    return waiter.ok ? feed : nullptr;
}

std::shared_ptr<IKsCompClip> clip(const std::shared_ptr<IKsMediafeed> &feed, const QString &path, int64_t start)
{
    auto c = IKsCompClip::create();
    const ClipTimes times { start, int64_t(kClipSeconds) * 1000000, 0 };
    c->setTimes(&times);
    c->setFileUrl(path);
    c->setSource(feed);
    return c;
}

double threadCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// ffmpeg reading the file at its own rate and decoding to nothing: CPU in % of one core.
double ffmpegRealTimePct(const QString &file)
{
    const double before = BenchSupport::cpuSeconds(RUSAGE_CHILDREN);
    QElapsedTimer wall;
    wall.start();
    if (!ffmpeg({ "-re", "-i", file, "-f", "null", "-" }))
        return -1;
    return 100.0 * (BenchSupport::cpuSeconds(RUSAGE_CHILDREN) - before) / (wall.nsecsElapsed() / 1e9);
}

} // namespace

int main(int argc, char **argv)
{
    // The editor logs to its file; the terminal would cost more than the work measured.
    qputenv("QT_LOGGING_RULES", "*.debug=false");
    QApplication app(argc, argv);
    QTemporaryDir scratch;
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : scratch.path();
    const QString a = dir + "/preview_a.mp4", b = dir + "/preview_b.mp4", joined = dir + "/preview_joined.mp4";
    if (!generate720(a, kClipSeconds) || !generate720(b, kClipSeconds))
        return 1;
    if (!QFileInfo::exists(joined)
        && !ffmpeg({ "-i", a, "-i", b, "-filter_complex", "[0:v][0:a][1:v][1:a]concat=n=2:v=1:a=1[v][a]", "-map",
            "[v]", "-map", "[a]", "-c:v", "libx264", "-preset", "veryfast", "-c:a", "aac", joined }))
        return 1;
    auto feedA = openMedia(a), feedB = openMedia(b);
    if (!feedA || !feedB)
        return 1;

    // The editor's own project: what the title page changes and the preview shows.
    IKsActionFactory *factory = IKsActionFactory::getInstance();
    std::shared_ptr<IKsNleProject> project = factory->getProject();
    std::shared_ptr<IKsCompTrack> track = project->getTrack(0) ? project->getTrack(0) : project->insertTrack(0);
    track->setClips({ clip(feedA, a, 0), clip(feedB, b, int64_t(kClipSeconds) * 1000000) });
    auto fade = IKsCompEffect::create();
    fade->setEffType(IKsCompEffect::EffType_Alpha);
    const EffectTimes fadeTimes { int64_t(kClipSeconds - 1) * 1000000, 1000000 };
    fade->setTimes(&fadeTimes);
    project->setEffects({ fade });
    factory->getActionTitleChanged("第一课 Lesson one", QColor("#FFBE00"), QRect(-50, -50, 0, 0), 48, "Microsoft YaHei")
        ->trigger();

    SdlScreenHeadless::setEnabled(true);
    SdlScreenHeadless::reset();
    QWidget window;
    window.resize(960, 640);
    auto *preview = new KsZebPreviewAreaWidget(&window);
    preview->setGeometry(0, 0, 960, 640);
    window.show();

    // 1. The whole project played through the widget.
    QEventLoop loop;
    QObject::connect(preview, &KsZebPreviewAreaWidget::sigPlayerReachEnd, &loop, &QEventLoop::quit);
    preview->playMediafeed(project, KsZebPreviewAreaWidget::WholeProject, 0);
    QTest::qWait(300);
    SdlScreenHeadless::reset();
    const double cpuBefore = BenchSupport::cpuSeconds(RUSAGE_SELF);
    QElapsedTimer wall;
    wall.start();
    preview->findChild<QPushButton *>("av_play")->click();
    QTimer::singleShot(2 * kClipSeconds * 1000 + 10000, &loop, &QEventLoop::quit);
    loop.exec();
    const double seconds = wall.nsecsElapsed() / 1e9;
    const double cpuPct = 100.0 * (BenchSupport::cpuSeconds(RUSAGE_SELF) - cpuBefore) / seconds;
    const double shownPct = 100.0 * SdlScreenHeadless::pictureCount() / (2 * kClipSeconds * 1000 / kFrameMs);
    const double ffmpegPct = ffmpegRealTimePct(joined);
    std::printf("preview_cpu_pct %.1f (target < 60) frames_shown_pct %.1f (target >= 95) over %.1f s; "
                "ffmpeg -re decode to null %.1f %%\n",
        cpuPct, shownPct, seconds, ffmpegPct);

    // 2. Progress reports at 25 Hz from another thread, as the pump makes them.
    preview->seekCurFrameSource(0, false);
    QTest::qWait(300);
    const double idleBefore = threadCpuMs();
    QElapsedTimer idle;
    idle.start();
    QTest::qWait(5000);
    const double idlePct = 100.0 * (threadCpuMs() - idleBefore) / idle.elapsed();
    std::atomic<bool> stop { false };
    const double guiBefore = threadCpuMs();
    QElapsedTimer handover;
    handover.start();
    std::thread pump([&] {
        int ms = 0;
        while (!stop) {
            ms += kFrameMs;
            preview->onProgress(ms);
            std::this_thread::sleep_for(std::chrono::milliseconds(kFrameMs));
        }
    });
    QTest::qWait(10000);
    stop = true;
    pump.join();
    const double handoverPct = 100.0 * (threadCpuMs() - guiBefore) / handover.elapsed();
    std::printf("progress_handover_pct %.3f (target < 1): GUI thread %.3f %% with the reports, %.3f %% idle\n",
        handoverPct - idlePct, handoverPct, idlePct);

    // 3. Typing a title: every change repaints the paused preview.
    KsTitleWidget page;
    page.resize(600, 700);
    page.show();
    QAction *title = factory->getActionTitleChanged(QString(), QColor(), QRect(), 0, QString());
    QObject::connect(title, &QAction::triggered, preview, [preview] { preview->repaintRender(); });
    QTextEdit *text = page.textEdit();
    text->clear();
    int typed = 0;
    QElapsedTimer lastKey;
    QTimer typist;
    QObject::connect(&typist, &QTimer::timeout, [&] {
        QTest::keyClick(text, char('a' + typed % 26));
        lastKey.start();
        if (++typed == 100)
            typist.stop();
    });
    typist.start(50);
    QTest::qWaitFor([&] { return typed == 100; }, 20000);
    const int picturesAtLastKey = SdlScreenHeadless::pictureCount();
    QTest::qWaitFor([&] { return SdlScreenHeadless::pictureCount() > picturesAtLastKey; }, 5000);
    const qint64 lagMs = SdlScreenHeadless::pictureCount() > picturesAtLastKey ? lastKey.elapsed() : -1;
    std::printf("title_lag_ms %lld (measured only; -1: no picture after the last keystroke)\n",
        static_cast<long long>(lagMs));

    delete preview;
    SdlScreenHeadless::setEnabled(false);
    return 0;
}
