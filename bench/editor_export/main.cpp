// Export action benchmark. A 60 s project (two 30 s 1280x720 25 fps clips with a tone, imported
// through the action factory) is exported at 1280x720 25 fps by the export action, with its
// progress dialog and its end notice, and, as the reference measured in the same run, by the
// export encoder alone on the same project and settings. The runs alternate; medians are
// compared (target: the action at most 1.05 times the encoder alone). Then exports are
// cancelled once a tenth is done, timing the cancel click to the partial file's removal
// (target at most 500 ms).
//
//   editor_export_bench [seconds-per-clip=30] [rounds=2]

#include "FakeClound.h"
#include "FakeCloundInstance.h"
#include "IKsActionFactory.h"
#include "IKsFsEncoder.h"
#include "IKsMediafeed.h"
#include "IKsNleProject.h"
#include "KsActionSourceAdd.h"
#include "KsActionVideoExport.h"
#include "KsProgressDlg.h"
#include "KsTipOnlyDialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtMessageHandler>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

namespace {

// Limits: the export action at most 1.05 times the encoder alone, and a cancel cleared within 500
// ms.
constexpr double kTargetRatio = 1.05;
constexpr double kTargetCancelMs = 500.0;

// Runs ffmpeg quietly with overwrite, stderr forwarded; blocks with no timeout and succeeds only
// on exit code 0.
bool ffmpeg(const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start("ffmpeg", QStringList { "-hide_banner", "-loglevel", "error", "-y" } + args);
    return p.waitForFinished(-1) && p.exitCode() == 0;
}

// Same pattern as the other benchmarks' clips, but with a 48000 Hz tone.
bool makeClip(const QString &out, int seconds, int tone)
{
    const QString len = QString::number(seconds);
    return ffmpeg({ "-f", "lavfi", "-i", "testsrc2=s=1280x720:r=25:d=" + len, "-f", "lavfi", "-i",
        QString("sine=frequency=%1:sample_rate=48000:duration=%2").arg(tone).arg(len), "-c:v", "libx264", "-preset",
        "veryfast", "-g", "25", "-pix_fmt", "yuv420p", "-c:a", "aac", out });
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Only width, height and frame rate are set; the other fields keep EncodeFormats' defaults. The
// encoder alone and the export action both get this value, so they encode the same way.
EncodeFormats settings()
{
    EncodeFormats f;
    f.width = 1280;
    f.height = 720;
    f.frameRate = 25;
    return f;
}

// Only the stop callback is acted on; errors and progress are ignored. The flag is atomic so
// encoderAlone's loop can read it while it is written from the callback.
struct Ended : IKsFsEncoder::ICallBack
{
    void error(int, const char *) override { }
    void onStoped() override { done = true; }
    void onProgress(int) override { }
    std::atomic<bool> done { false };
};

// Feeds the factory's current project straight to a new encoder. The wait sleeps in 2 ms steps
// without running the event loop, so no GUI work adds to the time, which covers start, the wait
// and the release.
double encoderAlone(const QString &out)
{
    Ended cb;
    IKsFsEncoder *encoder = IKsFsEncoder::create();
    encoder->setCallBack(&cb);
    encoder->setFrameSource(IKsActionFactory::getInstance()->getProject());
    encoder->setFormats(settings());
    encoder->setOutputPath(out);
    QElapsedTimer wall;
    wall.start();
    encoder->start();
    while (!cb.done)
        QThread::msleep(2);
    encoder->release();
    return wall.nsecsElapsed() / 1e9;
}

// Confirms the end notice as soon as it shows and remembers when that was.
class NoticeWatcher
{
public:
    // A 1 ms timer checks the active modal widget; when it is the tip dialog, the time on the
    // given clock is kept and the dialog is closed with result 1. Being a timer, it also fires
    // inside the export's own modal loops.
    explicit NoticeWatcher(const QElapsedTimer &clock)
        : m_clock(clock)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto *tip = qobject_cast<KsTipOnlyDialog *>(QApplication::activeModalWidget())) {
                shownAt = m_clock.nsecsElapsed() / 1e9;
                tip->done(1);
            }
        });
        m_timer.start(1);
    }
    double shownAt = -1;

private:
    const QElapsedTimer &m_clock;
    QTimer m_timer;
};

// The shown time is read right after activate returns, so it is -1 unless the notice showed while
// the action was still running.
double actionExport(const QString &out)
{
    fakeCloundInstance().saveFileNameAnswer = out;
    QAction *action = IKsActionFactory::getInstance()->getActionVideoExport(settings());
    QElapsedTimer wall;
    wall.start();
    NoticeWatcher notice(wall);
    action->activate(QAction::Trigger);
    return notice.shownAt;
}

// Cancels once a tenth is done; milliseconds from the click to the partial file being gone.
double cancelledExport(const QString &out)
{
    // The connection uses qApp as its context, so the handler runs on the GUI thread. It acts
    // once, at the first progress of at least 100 per mille (a tenth) while the progress dialog is
    // the active modal widget, and clicks that dialog's first push button.
    fakeCloundInstance().saveFileNameAnswer = out;
    auto *action
        = static_cast<KsActionVideoExport *>(IKsActionFactory::getInstance()->getActionVideoExport(settings()));
    QElapsedTimer sinceClick;
    bool clicked = false;
    auto c = QObject::connect(action, &KsActionVideoExport::sgnlProgress, qApp, [&](int permille) {
        auto *dialog = qobject_cast<KsProgressDlg *>(QApplication::activeModalWidget());
        if (clicked || permille < 100 || !dialog)
            return;
        clicked = true;
        sinceClick.start();
        dialog->findChild<QPushButton *>()->click();
    });
    action->activate(QAction::Trigger);
    // Disconnected before return, since the handler captures this function's locals by reference.
    QObject::disconnect(c);
    // Runs the event loop in 1 ms slices for up to 10 s after the click until the partial file is
    // gone. The result is -1 if no click happened or the file is still there.
    while (clicked && QFile::exists(out) && sinceClick.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    return clicked && !QFile::exists(out) ? sinceClick.nsecsElapsed() / 1e6 : -1;
}

// Collects the sources announced by sourceCreated, keyed by id, waits up to 120 s for both, then
// drops every connection to that signal. The path-to-id map turns each file back into its source,
// and both are added to the project.
bool importProject(const QString &a, const QString &b)
{
    IKsActionFactory *f = IKsActionFactory::getInstance();
    auto *add = static_cast<KsActionSourceAdd *>(f->getActionSourceAdd({ a, b }, false));
    QMap<QString, std::shared_ptr<IKsMediafeed>> created;
    QObject::connect(add, &KsActionSourceAdd::sourceCreated,
        [&](QString id, std::shared_ptr<IKsMediafeed> source) { created.insert(id, source); });
    add->activate(QAction::Trigger);
    QElapsedTimer waited;
    waited.start();
    while (created.size() < 2 && waited.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QObject::disconnect(add, &KsActionSourceAdd::sourceCreated, nullptr, nullptr);
    if (created.size() < 2)
        return false;
    const auto ids = f->getSourcePathMap();
    f->getActionVideoAdd(created.value(ids.value(a)), INT64_MAX / 2)->activate(QAction::Trigger);
    QThread::msleep(250); // the add action ignores a repeat within 200 ms
    f->getActionVideoAdd(created.value(ids.value(b)), INT64_MAX / 2)->activate(QAction::Trigger);
    return f->canExportVideo();
}

} // namespace

int main(int argc, char **argv)
{
    // Without a display or a chosen platform, the offscreen platform lets the windows open anyway.
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) { });
    // Clips are at least 2 s long and there is at least one round, whatever the arguments.
    const int clipSeconds = argc > 1 ? std::max(2, std::atoi(argv[1])) : 30;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2;

    QTemporaryDir dir;
    QTemporaryDir data;
    app.setProperty("data_path", data.path());
    const QString a = dir.filePath("A.mp4"), b = dir.filePath("B.mp4");
    std::printf("writing two %d s 1280x720 clips ...\n", clipSeconds);
    if (!makeClip(a, clipSeconds, 440) || !makeClip(b, clipSeconds, 660) || !importProject(a, b)) {
        std::fprintf(stderr, "could not make the project\n");
        return 1;
    }

    std::vector<double> alone, action;
    // Each round runs the encoder alone first and then the action, with their own files, so any
    // slow spell of the machine tends to hit both.
    for (int i = 0; i < rounds; ++i) {
        alone.push_back(encoderAlone(dir.filePath(QString("alone%1.mp4").arg(i))));
        action.push_back(actionExport(dir.filePath(QString("action%1.mp4").arg(i))));
        std::printf("round %d: encoder alone %.2f s, export action %.2f s\n", i + 1, alone.back(), action.back());
    }
    // A failed action export gives -1 and makes the median non-positive, which the check reports
    // as missed.
    const double ratio = median(action) / median(alone);
    std::printf("export action / encoder alone (medians, reference measured in this run): %.3f; target at most "
                "%.2f: %s\n",
        ratio, kTargetRatio, ratio <= kTargetRatio && median(action) > 0 ? "met" : "MISSED");

    std::vector<double> cancels;
    // Five cancels; the median is the third value after sorting. Failures are -1 and sort first,
    // so up to two failures still leave a real median, while three or more give -1 and a miss.
    for (int i = 0; i < 5; ++i)
        cancels.push_back(cancelledExport(dir.filePath(QString("cancel%1.mp4").arg(i))));
    const double cancelMs = median(cancels);
    std::printf("cancel click to partial file removed: median %.1f ms (worst %.1f ms); target at most %.0f ms: %s\n",
        cancelMs, *std::max_element(cancels.begin(), cancels.end()), kTargetCancelMs,
        cancelMs >= 0 && cancelMs <= kTargetCancelMs ? "met" : "MISSED");
    return 0;
}
