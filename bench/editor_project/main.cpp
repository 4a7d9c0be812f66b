// Project file benchmark.
//  1. Ten distinct 1920x1080 H.264 + AAC files are written; a project file names each once on
//     the timeline and in its source list. Opening it (read, every media source opened, clips
//     bound) is timed against "ffprobe -show_streams" run on the same ten files one by one.
//  2. A project of 500 clips over those sources is saved by the save action to its own file, and
//     one autosave tick is run, both on the GUI thread.
//  3. The autosave tick of a 50-clip project (a lesson's size), which runs on the GUI thread,
//     against writing the same bytes to a file with QSaveFile in the same run.
//
//   editor_project_bench [rounds=5]

#include "IKsActionFactory.h"
#include "IKsCompClip.h"
#include "IKsCompTrack.h"
#include "IKsNleProject.h"
#include "KsProjectOpen.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtMessageHandler>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kMediaFiles = 10;
constexpr int kSavedClips = 500;
constexpr int kLessonClips = 50;
// The autosave runs on the GUI thread: it must cost less than one picture of the preview.
constexpr double kLessonTickTargetMs = 40.0;
constexpr double kOpenTargetMs = 3000.0;
constexpr double kSaveTargetMs = 50.0;

bool ffmpeg(const QStringList &args)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start("ffmpeg", QStringList { "-hide_banner", "-loglevel", "error", "-y" } + args);
    return process.waitForFinished(-1) && process.exitCode() == 0;
}

// Distinct content per file, so no source could be shared by accident.
bool makeMedia(const QString &dir, QStringList &files)
{
    for (int i = 0; i < kMediaFiles; ++i) {
        const QString file = QString("%1/m%2.mp4").arg(dir).arg(i, 2, 10, QChar('0'));
        const QString video = QString("testsrc2=size=1920x1080:rate=25:duration=2,hue=h=%1").arg(i * 36);
        if (!ffmpeg({ "-f", "lavfi", "-i", video, "-f", "lavfi", "-i",
                QString("sine=frequency=%1:duration=2").arg(300 + 50 * i), "-c:v", "libx264", "-preset", "ultrafast",
                "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", file }))
            return false;
        files << file;
    }
    return true;
}

QString writeProjectFile(const QString &dir, const QStringList &files)
{
    QJsonArray clips, entries;
    double start = 0;
    for (const QString &file : files) {
        clips.append(QJsonObject { { "type", "clip" }, { "version", "1.0" }, { "proj_start", start },
            { "file_start", 0.0 }, { "duration", 1000000.0 }, { "src_type", "fileurl" }, { "fileurl", file } });
        entries.append(QJsonObject { { "path", file } });
        start += 1000000.0;
    }
    const QJsonObject project { { "type", "nleproj" }, { "version", "1.0" },
        { "tracks", QJsonArray { QJsonObject { { "type", "track" }, { "version", "1.0" }, { "clips", clips } } } },
        { "effs", QJsonArray() } };
    const QString path = dir + "/ten.kswk";
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return QString();
    out.write(QJsonDocument(
        QJsonObject { { "project", project }, { "source", QJsonObject { { "files", entries } } }, { "version", 1 } })
                  .toJson());
    return path;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

IKsActionFactory *factory()
{
    return IKsActionFactory::getInstance();
}

// Opens the project file; the time until sgnlLoadDone, or a negative time when not all clips bound.
double timeOpen(const QString &path)
{
    factory()->toReleaseAllSource();
    factory()->newProject();
    KsProjectOpen reader;
    QEventLoop loop;
    QObject::connect(&reader, &KsProjectOpen::sgnlLoadDone, &loop, &QEventLoop::quit);
    QElapsedTimer t;
    t.start();
    reader.read(path);
    loop.exec();
    const double ms = t.nsecsElapsed() / 1e6;
    QList<std::shared_ptr<IKsCompClip>> clips;
    factory()->getProject()->getTrack(0)->getClips(clips);
    int bound = 0;
    for (const auto &clip : clips)
        bound += clip->getSource() ? 1 : 0;
    return bound == kMediaFiles ? ms : -ms;
}

double timeProbe(const QStringList &files)
{
    QElapsedTimer t;
    t.start();
    for (const QString &file : files) {
        QProcess ffprobe;
        ffprobe.start("ffprobe", { "-v", "error", "-show_streams", file });
        ffprobe.waitForFinished(-1);
    }
    return t.nsecsElapsed() / 1e6;
}

// count clips of 200 ms over the opened sources, back to back.
void fillProject(int count)
{
    QList<std::shared_ptr<IKsCompClip>> opened;
    factory()->getProject()->getTrack(0)->getClips(opened);
    QList<std::shared_ptr<IKsCompClip>> clips;
    for (int i = 0; i < count; ++i) {
        const auto &model = opened.at(i % opened.size());
        auto clip = IKsCompClip::create();
        ClipTimes times;
        times.proj_start = int64_t(i) * 200000;
        times.file_start = 0;
        times.duration = 200000;
        clip->setTimes(&times);
        clip->setFileUrl(model->getFileUrl());
        clip->setSource(model->getSource());
        clips << clip;
    }
    factory()->getProject()->getTrack(0)->setClips(clips);
}

// The autosave tick of a 50-clip project against QSaveFile writing the same bytes.
bool lessonAutoSave(int rounds, const QString &dir)
{
    fillProject(kLessonClips);
    std::vector<double> tick, write;
    const QString autosave = dir + "/data/Data/bench.kswk.autosave";
    for (int i = 0; i < rounds * 4; ++i) {
        QElapsedTimer t;
        t.start();
        QMetaObject::invokeMethod(factory()->getObject(), "onCrashedAutoSave");
        tick.push_back(t.nsecsElapsed() / 1e6);
        QFile written(autosave);
        const QByteArray bytes = written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
        t.restart();
        QSaveFile copy(dir + "/reference.kswk");
        if (copy.open(QIODevice::WriteOnly) && copy.write(bytes) == bytes.size())
            copy.commit();
        write.push_back(t.nsecsElapsed() / 1e6);
    }
    const double tickMs = median(tick), writeMs = median(write);
    std::printf("autosave tick, %d clips median %8.2f ms (first %.2f ms), %.1f kB\n", kLessonClips, tickMs,
        tick.front(), QFile(autosave).size() / 1e3);
    std::printf("QSaveFile of its bytes  median %8.2f ms (reference); ratio %.2f\n", writeMs,
        writeMs > 0 ? tickMs / writeMs : 0.0);
    std::printf("target at most %.0f ms on the GUI thread: %s\n", kLessonTickTargetMs,
        tickMs <= kLessonTickTargetMs ? "met" : "MISSED");
    return QFile::exists(autosave);
}

} // namespace

int main(int argc, char **argv)
{
    // The save adds to the history in Documents: a home of its own keeps the user's list clean.
    QTemporaryDir dir;
    qputenv("HOME", QFile::encodeName(dir.path() + "/home"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir.path() + "/home/.config"));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) {});
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    qApp->setProperty("data_path", dir.path() + "/data");
    QStringList files;
    std::printf("writing %d 1080p files ...\n", kMediaFiles);
    if (!dir.isValid() || !makeMedia(dir.path(), files)) {
        std::fprintf(stderr, "could not write the fixtures\n");
        return 1;
    }
    const QString project = writeProjectFile(dir.path(), files);

    std::vector<double> open, probe;
    bool allBound = true;
    for (int i = 0; i < rounds; ++i) {
        const double ms = timeOpen(project);
        allBound = allBound && ms >= 0;
        open.push_back(std::abs(ms));
        probe.push_back(timeProbe(files));
    }
    const double openMs = median(open), probeMs = median(probe);
    std::printf("open, %d media bound   median %8.1f ms (first %.1f ms) bound=%s\n", kMediaFiles, openMs, open.front(),
        allBound ? "all" : "NOT ALL");
    std::printf("ffprobe x%d             median %8.1f ms (reference)\n", kMediaFiles, probeMs);
    std::printf("ratio %.2f; target at most %.0f ms: %s\n", probeMs > 0 ? openMs / probeMs : 0.0, kOpenTargetMs,
        openMs <= kOpenTargetMs ? "met" : "MISSED");

    fillProject(kSavedClips);
    IKsActionFactory::ProjectStatus status = factory()->getProjectStatus();
    status.name = "bench";
    status.path = dir.path() + "/bench.kswk";
    status.firstSave = false;
    factory()->setProjectStatus(status);
    factory()->getActionProjectSave(); // made when the editor window is built
    // The first save also makes the history file; the median is the steady cost.
    std::vector<double> save, tick;
    for (int i = 0; i < rounds * 4; ++i) {
        QElapsedTimer t;
        t.start();
        factory()->getActionProjectSave()->activate(QAction::Trigger);
        save.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        QMetaObject::invokeMethod(factory()->getObject(), "onCrashedAutoSave");
        tick.push_back(t.nsecsElapsed() / 1e6);
    }
    const bool saved = QFile::exists(status.path) && QFile::exists(dir.path() + "/data/Data/bench.kswk.autosave");
    std::printf("save, %d clips         median %8.2f ms (first %.2f ms) file=%s, %.0f kB\n", kSavedClips, median(save),
        save.front(), saved ? "yes" : "NO", QFile(status.path).size() / 1e3);
    std::printf("autosave tick           median %8.2f ms (first %.2f ms)\n", median(tick), tick.front());
    std::printf("target at most %.0f ms each: %s\n", kSaveTargetMs,
        median(save) <= kSaveTargetMs && median(tick) <= kSaveTargetMs ? "met" : "MISSED");
    const bool lesson = lessonAutoSave(rounds, dir.path());
    factory()->toReleaseAllSource();
    return allBound && saved && lesson ? 0 : 1;
}
