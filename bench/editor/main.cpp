// Editor main window benchmark, driving the real window over a real project.
//   rebuild_ms: a split in a 300-clip project with transitions (the timeline rebuilt from the
//               model), and the slice widgets made for it (target <= 5 ms, <= 2 widgets);
//   zoom_ms, scroll_ms: one zoom step and one 200-pixel scroll with 300 slices (target < 8 ms);
//   export_rt: a 60 s project (two clips, cross-fade, title) exported through the window's
//              export at 1280x720 and 1920x1080 (targets 2.5x and 1.0x real time), against the
//              ffmpeg program making the same cross-faded file in the same run (target: the
//              window at most 1.3 times ffmpeg's wall time).
//
//   editor_bench [seconds-per-clip=30] [timeline]   ("timeline": skip the exports)

#include "FakeClound.h"
#include "FakeCloundInstance.h"
#include "IKsActionFactory.h"
#include "IKsCompClip.h"
#include "IKsCompTrack.h"
#include "IKsMediafeed.h"
#include "IKsNleProject.h"
#include "IKsSelection.h"
#include "KsActionGuard.h"
#include "KsEditorResources.h"
#include "KsNavigateBar.h"
#include "KsTipOnlyDialog.h"
#include "KsZebComboTrackWidget.h"
#include "KsZebEditAreaWidget.h"
#include "KsZebEditExportSettingDlg.h"
#include "KsZebEditMainWindow.h"
#include "KsZebEditPanelWidget.h"
#include "KsZebEditSettingsData.h"
#include "KsZebTrackSliceWidget.h"
#include "KsZebTrackWidget.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QtMessageHandler>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// Fake clock handed to KsActionGuard in main; it moves only when userStep is called, so whatever
// the guard reads from it sees consecutive simulated user actions exactly 1000 ms apart, however
// little real time passed between them.
int64_t g_nowMs = 0;
void userStep()
{
    g_nowMs += 1000;
}

// Runs the ffmpeg program quietly, overwriting outputs without asking, with stderr forwarded so
// its errors still show. It blocks with no timeout and returns true only when the process finished
// and exited with code 0; a program that fails to start gives false.
bool ffmpeg(const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start("ffmpeg", QStringList { "-hide_banner", "-loglevel", "error", "-y" } + args);
    return p.waitForFinished(-1) && p.exitCode() == 0;
}

// Writes a 1280x720, 25 fps test pattern with a sine tone of the given frequency, H.264 with a key
// frame every 25 frames (one a second) and AAC; main passes different tones (440, 660, 550) so the
// clips' sound differs.
bool makeClip(const QString &out, int seconds, int tone)
{
    const QString len = QString::number(seconds);
    return ffmpeg({ "-f", "lavfi", "-i", "testsrc2=s=1280x720:r=25:d=" + len, "-f", "lavfi", "-i",
        QString("sine=frequency=%1:sample_rate=44100:duration=%2").arg(tone).arg(len), "-c:v", "libx264", "-preset",
        "veryfast", "-g", "25", "-pix_fmt", "yuv420p", "-c:a", "aac", out });
}

IKsActionFactory *f()
{
    return IKsActionFactory::getInstance();
}

// Only an opened source counts, so a path that is not imported yet, or is still opening, gives
// null; import polls this until every file has one.
std::shared_ptr<IKsMediafeed> sourceOf(const QString &path)
{
    for (const auto &info : f()->getSourceInfos())
        if (info.path == path && info.opened)
            return info.source;
    return nullptr;
}

// Triggers the source-add action for all files, then runs the event loop in 10 ms slices until
// every file has an opened source or 120 s have passed. The readiness is checked once more at the
// end, so a file that opened during the last slice still counts as imported.
bool import(const QStringList &files)
{
    userStep();
    f()->getActionSourceAdd(files, false)->activate(QAction::Trigger);
    QElapsedTimer waited;
    waited.start();
    auto ready = [&] {
        for (const QString &file : files)
            if (!sourceOf(file))
                return false;
        return true;
    };
    while (!ready() && waited.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return ready();
}

// Answers the export question with OK and the end notice, remembering when the notice showed.
class Answerer
{
public:
    // A 1 ms timer polls the active modal widget. The export settings dialog gets its button named
    // "m_pbOk" clicked; the tip dialog is taken as the end notice, its time in seconds on the
    // given clock is kept, and it is closed with result 1. Being a timer, this fires inside the
    // dialogs' own event loops too.
    explicit Answerer(const QElapsedTimer &clock)
        : m_clock(clock)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *modal = QApplication::activeModalWidget();
            if (auto *dlg = qobject_cast<KsZebEditExportSettingDlg *>(modal)) {
                if (auto *ok = dlg->findChild<QPushButton *>(QStringLiteral("m_pbOk")))
                    ok->click();
            } else if (auto *tip = qobject_cast<KsTipOnlyDialog *>(modal)) {
                doneAt = m_clock.nsecsElapsed() / 1e9;
                tip->done(1);
            }
        });
        m_timer.start(1);
    }
    // Stays -1 when no end notice was seen; main then prints 0 for the real-time figure and the
    // ratio.
    double doneAt = -1;

private:
    // Held by reference, so the clock must outlive the answerer; windowExport keeps both on its
    // stack.
    const QElapsedTimer &m_clock;
    QTimer m_timer;
};

// Writes quality and size into the settings singleton, sets the save-name answer to out, then
// calls onExport. The result is read right after onExport returns, so it holds a time only if the
// end notice showed while onExport was still running, and -1 otherwise.
double windowExport(KsZebEditMainWindow &window, const QString &out, int quality, QSize size)
{
    KsZebEditSettingsData *s = KsZebEditSettingsData::getInstance();
    s->qualityType = quality;
    s->resolution = size;
    fakeCloundInstance().saveFileNameAnswer = out;
    QElapsedTimer wall;
    wall.start();
    Answerer answers(wall);
    userStep();
    window.onExport();
    return answers.doneAt;
}

// Reference encode: a 2 s fade starting at clipSeconds - 2 (offset 28 for 30 s clips, so 28 + 30 =
// 58 s of video), scaled to the job size, with a filled half-transparent red 300x50 box at (20,
// 20), and a 2 s audio cross-fade. Returns wall seconds, or -1 if ffmpeg failed.
double ffmpegExport(
    const QString &a, const QString &b, int clipSeconds, QSize size, const QString &bitRate, const QString &out)
{
    const QString offset = QString::number(clipSeconds - 2);
    const QString scale = QString("scale=%1:%2").arg(size.width()).arg(size.height());
    QElapsedTimer wall;
    wall.start();
    const bool ok = ffmpeg({ "-i", a, "-i", b, "-filter_complex",
        QString("[0:v][1:v]xfade=transition=fade:duration=2:offset=%1,%2,"
                "drawbox=x=20:y=20:w=300:h=50:color=red@0.5:t=fill[v];[0:a][1:a]acrossfade=d=2[a]")
            .arg(offset, scale),
        "-map", "[v]", "-map", "[a]", "-c:v", "libx264", "-b:v", bitRate, "-r", "25", "-c:a", "aac", "-ar", "44100",
        "-b:a", "192k", "-ac", "2", out });
    return ok ? wall.nsecsElapsed() / 1e9 : -1;
}

// CPU time used by the calling thread, in ms; e.g. tv_sec 2 and tv_nsec 500000000 give 2500.
double threadCpuMs()
{
    timespec ts {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Wall time and the GUI thread's own CPU time of one step with the events it posted: on a
// loaded machine the second tells this code's cost apart from waiting for a core.
struct Timing
{
    double wallMs = 0;
    double cpuMs = 0;
    // Orders by wall time only; printFigures sorts the CPU times on their own.
    bool operator<(const Timing &o) const { return wallMs < o.wallMs; }
};

// One processEvents pass after the step lets the events it posted run inside the measurement, so
// deferred work counts too.
template <typename Step> Timing timed(Step step)
{
    QElapsedTimer t;
    const double cpu0 = threadCpuMs();
    t.start();
    step();
    QCoreApplication::processEvents();
    return { t.nsecsElapsed() / 1e6, threadCpuMs() - cpu0 };
}

// Median and maximum of the wall times, and the median CPU time.
void printFigures(const char *name, std::vector<Timing> v, const char *target)
{
    // An empty vector (zoom, when no slider was found) prints nothing instead of indexing past the
    // end.
    if (v.empty())
        return;
    std::vector<double> cpu;
    for (const Timing &t : v)
        cpu.push_back(t.cpuMs);
    std::sort(v.begin(), v.end());
    std::sort(cpu.begin(), cpu.end());
    // The median is element size / 2 after sorting: index 3 of 7 runs, and index 5 of 10, the
    // upper of the two middle values. The CPU median comes from its own sort, so it may belong to
    // a different run than the wall median.
    std::printf("%s %.2f median, %.2f max (target %s); GUI thread CPU %.2f median\n", name, v[v.size() / 2].wallMs,
        v.back().wallMs, target, cpu[cpu.size() / 2]);
}

int sliceWidgets(KsZebEditMainWindow &w)
{
    // findChildren searches recursively, so this counts every slice widget under the combo track.
    return w.editArea()->comboTrack()->findChildren<KsZebTrackSliceWidget *>().size();
}

void timelineFigures(KsZebEditMainWindow &window, const QString &shortClip)
{
    // Starts a new project. Each of the 300 additions places the short clip at the current project
    // end, converted from µs to ms, so the clips follow one another.
    f()->newProject();
    std::shared_ptr<IKsMediafeed> clip = sourceOf(shortClip);
    const int64_t clipUs = clip->getDuration();
    for (int i = 0; i < 300; ++i) {
        userStep();
        window.onAddMediafeed(clip, int(f()->getProject()->getDuration() / 1000));
    }
    // i = 1, 11, ..., 291: 30 transitions, each at the junction ending clip i - 1.
    for (int i = 1; i < 300; i += 10) {
        userStep();
        window.onAddEffect(1, int64_t(i) * clipUs);
    }
    QCoreApplication::processEvents();
    const int slices = window.editArea()->comboTrack()->track()->slices().size();
    std::printf("project: %d clips, %d slice widgets\n", slices, sliceWidgets(window));

    // A split inside the 150th clip, undone after each measurement so every run splits the
    // same project.
    KsZebTrackWidget *track = window.editArea()->comboTrack()->track();
    std::vector<Timing> rebuilds;
    int mostMade = 0;
    for (int i = 0; i < 7; ++i) {
        // Puts the cursor in the middle of the clip at index 150; for a 4 s clip that is 150 * 4 +
        // 2 = 602 s.
        IKsSelection::getInstance()->setCurTimeSilently(uint64_t(150 * clipUs + clipUs / 2));
        // The difference in the track's slicesCreated counter gives the widgets made by this split
        // alone.
        const int before = track->slicesCreated();
        userStep();
        // Only the cut is timed; the undo that restores the project runs outside the measurement.
        rebuilds.push_back(timed([&] { window.onCutSlice(0); }));
        mostMade = std::max(mostMade, track->slicesCreated() - before);
        userStep();
        window.onUndo();
        QCoreApplication::processEvents();
    }
    printFigures("rebuild_ms", rebuilds, "<= 5");
    std::printf("  slice widgets made by a split: %d at most (target <= 2)\n", mostMade);
    // The timeline's own share of a split: the project's lists and the same lists with the 150th
    // clip made two, handed to the edit area in turn, each with the project length and the new
    // first half selected as the main window does.
    KsClipList list;
    f()->getProject()->getTrack(0)->getClips(list);
    QList<std::shared_ptr<IKsCompEffect>> effectList;
    f()->getProject()->getEffects(effectList);
    const QVector<std::shared_ptr<IKsCompClip>> whole = list.toVector();
    const QVector<std::shared_ptr<IKsCompEffect>> effects = effectList.toVector();
    QVector<std::shared_ptr<IKsCompClip>> split = whole;
    ClipTimes t;
    whole.at(150)->getTimes(&t);
    std::shared_ptr<IKsCompClip> halves[2] = { IKsCompClip::create(), IKsCompClip::create() };
    // Fields are start on the project, duration and start in the file. The second half takes
    // duration - duration / 2, so an odd length loses nothing: 4000001 µs splits into 2000000 and
    // 2000001.
    const ClipTimes halfTimes[2] = { { t.proj_start, t.duration / 2, t.file_start },
        { t.proj_start + t.duration / 2, t.duration - t.duration / 2, t.file_start + t.duration / 2 } };
    for (int h = 0; h < 2; ++h) {
        halves[h]->setSource(whole.at(150)->getSource());
        halves[h]->setFileUrl(whole.at(150)->getFileUrl());
        halves[h]->setTimes(&halfTimes[h]);
    }
    split[150] = halves[0];
    // Inserting after index 150 makes the list one longer, as a real split does.
    split.insert(151, halves[1]);
    KsZebEditAreaWidget *area = window.editArea();
    const int lengthMs = int(f()->getProject()->getDuration() / 1000);
    // Same order of calls the main window uses: clips and effects, then the selection, then the
    // length.
    auto show = [&](const QVector<std::shared_ptr<IKsCompClip>> &clips, const std::shared_ptr<IKsCompClip> &selected) {
        area->updateTimeline(nullptr, clips, effects);
        area->updateSelection(selected, IKsSelection::SelObject_Clip, IKsSelection::SelUI_None);
        area->setTimelineDuration(lengthMs, false);
    };
    std::vector<Timing> own;
    const int createdBefore = track->slicesCreated();
    // Each timed rebuild to the split lists is followed by an untimed one back to the whole lists,
    // so every timed call sees a change.
    for (int i = 0; i < 7; ++i) {
        own.push_back(timed([&] { show(split, halves[0]); }));
        show(whole, whole.at(150));
        QCoreApplication::processEvents();
    }
    printFigures("  timeline_rebuild_ms", own, "<= 5");
    std::printf("  slice widgets made by these rebuilds: %d\n", track->slicesCreated() - createdBefore);
    // Measures a rebuild in which nothing differs from the lists already shown.
    const Timing unchanged = timed([&] { show(whole, whole.at(150)); });
    std::printf("  the same lists again: %.2f ms, GUI thread CPU %.2f ms\n", unchanged.wallMs, unchanged.cpuMs);

    // First slider found under the panel; if there is none the zoom loop does not run and zoom
    // prints nothing.
    QSlider *slider = window.editArea()->panel()->findChild<QSlider *>();
    std::vector<Timing> zoom, scroll;
    for (int i = 0; i < 10 && slider; ++i) {
        // Alternating between 8 and 9 makes every setValue a real change; setting a slider to its
        // current value emits no valueChanged.
        const int level = slider->value() == 8 ? 9 : 8;
        zoom.push_back(timed([&] { slider->setValue(level); }));
    }
    for (int i = 0; i < 10; ++i)
        scroll.push_back(timed([&] { window.editArea()->comboTrack()->onPixelChanged(200 * (i + 1), false); }));
    printFigures("zoom_ms", zoom, "< 8");
    printFigures("scroll_ms", scroll, "< 8");
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Drops all Qt log output so it does not mix with the printed figures.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    // A non-numeric argument gives atoi 0, raised to the minimum of 4.
    const int clipSeconds = argc > 1 ? std::max(4, std::atoi(argv[1])) : 30;
    // The "timeline" flag is read only as the second argument, after the clip length.
    const bool timelineOnly = argc > 2 && QString(argv[2]) == QLatin1String("timeline");
    QTemporaryDir dir;
    QTemporaryDir data;
    // Both temporary folders are deleted when main returns; data is handed to the application as
    // its data path.
    app.setProperty("data_path", data.path());
    app.setProperty("ID_EDIT_GUIDE_VISIBLE", false);
    initEditorResources();
    // Must be set before any action runs, so every action reads the fake clock.
    KsActionGuard::setClock([] { return g_nowMs; });

    const QString a = dir.filePath("A.mp4"), b = dir.filePath("B.mp4"), s = dir.filePath("S.mp4");
    std::printf("writing two %d s 1280x720 clips ...\n", clipSeconds);
    // The 4 s clip S is used only by timelineFigures.
    if (!makeClip(a, clipSeconds, 440) || !makeClip(b, clipSeconds, 660) || !makeClip(s, 4, 550)) {
        std::fprintf(stderr, "could not write the clips\n");
        return 1;
    }
    KsZebEditMainWindow window;
    window.resize(1920, 1080);
    window.show();
    if (!import({ a, b, s })) {
        std::fprintf(stderr, "could not import the clips\n");
        return 1;
    }

    // Two clips, a cross-fade at their junction, a title.
    userStep();
    // B is placed at clipSeconds * 1000 ms, the end of A; the transition below uses the same point
    // in µs, clipSeconds * 1000000.
    window.onAddMediafeed(sourceOf(a), 0);
    userStep();
    window.onAddMediafeed(sourceOf(b), clipSeconds * 1000);
    userStep();
    window.onAddEffect(1, int64_t(clipSeconds) * 1000000);
    userStep();
    f()->getActionTitleChanged("Lesson", QColor(255, 0, 0), QRect(-40, -30, 300, 50), 30, QString())
        ->activate(QAction::Trigger);
    QCoreApplication::processEvents();
    // Project length in seconds; e.g. a 60 s project exported in 24 s is 2.5x real time.
    const double seconds = f()->getProject()->getDuration() / 1e6;
    std::printf("project %.2f s\n", seconds);

    const struct
    {
        int quality;
        QSize size;
        const char *bitRate;
        double targetRt;
    } jobs[] = { { 1, QSize(1280, 720), "2000k", 2.5 }, { 0, QSize(1920, 1080), "4000k", 1.0 } };
    for (const auto &job : jobs) {
        // Skips only the exports; timelineFigures still runs.
        if (timelineOnly)
            break;
        const double wall = windowExport(window, dir.filePath("w.mp4"), job.quality, job.size);
        // Each job overwrites w.mp4 and f.mp4 from the previous job.
        const double reference = ffmpegExport(a, b, clipSeconds, job.size, job.bitRate, dir.filePath("f.mp4"));
        std::printf("export_rt %dx%d: %.2fx real time (target >= %.1f); window %.2f s, ffmpeg %.2f s, ratio %.2f "
                    "(target <= 1.3)\n",
            job.size.width(), job.size.height(), wall > 0 ? seconds / wall : 0.0, job.targetRt, wall, reference,
            reference > 0 ? wall / reference : 0.0);
    }

    // Runs after the exports because it replaces the project with a new one.
    timelineFigures(window, s);
    return 0;
}
