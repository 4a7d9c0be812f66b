/*
 * Builds a shared sandbox for the project-action tests. SetUpTestSuite picks one root directory
 * per process: a temporary directory in a normal run, or the one passed in TAVO_PROJECT_CHILD_ROOT
 * when runChild started the process. It then points HOME, XDG_CONFIG_HOME, TAVO_PROGRAMDATA and
 * the data_path property under that root, and in a normal run it generates three media files with
 * the ffmpeg command-line tool. SetUp gives each test a fake clock, an empty project and a cleared
 * cloud stub, and outside a child it also empties the history and the autosave folder. The helpers
 * build a standard project, read project JSON back from the model or from saved files, and rerun
 * this binary filtered to one test.
 */
#include "ProjectFixture.h"

#include "FailOnConnectWarnings.h"
#include "IKsCompClip.h"
#include "IKsMediafeed.h"
#include "IKsNleProject.h"
#include "KsActionGuard.h"
#include "KsHistoryFile.h"
#include "ProjectCloud.h"
#include "TavoPaths.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Fake clock in milliseconds that KsActionGuard reads. SetUp adds 10 000 per test and trigger adds
// 300 per action, so successive triggered actions are 300 ms apart on this clock.
int64_t g_nowMs = 0;
// Empty until the first SetUpTestSuite, which then keeps it for the rest of the process.
QString g_root;

// Adds -y so outputs are overwritten and logs only errors. A process that fails to start, runs
// past 120 s or exits non-zero all give false.
bool ffmpeg(const QStringList &args)
{
    QProcess process;
    process.start("ffmpeg", QStringList { "-hide_banner", "-loglevel", "error", "-y" } + args);
    return process.waitForFinished(120000) && process.exitCode() == 0;
}

// Each file gets a 2 s 440 Hz sine, but -shortest cuts it to the video's length, so a.mp4 and
// c.mp4 last 1 s and b.mp4 lasts 2 s. The && chain stops at the first failed encode.
bool makeMedia(const QString &dir)
{
    const QStringList audio { "-f", "lavfi", "-i", "sine=frequency=440:duration=2" };
    const QStringList encode { "-c:v", "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac",
        "-shortest" };
    return ffmpeg(QStringList { "-f", "lavfi", "-i", "testsrc2=size=160x120:rate=25:duration=1" } + audio + encode
               + QStringList { dir + "/a.mp4" })
        && ffmpeg(QStringList { "-f", "lavfi", "-i", "testsrc=size=160x120:rate=25:duration=2" } + audio + encode
            + QStringList { dir + "/b.mp4" })
        && ffmpeg(QStringList { "-f", "lavfi", "-i", "smptebars=size=160x120:rate=25:duration=1" } + audio + encode
            + QStringList { dir + "/c.mp4" });
}

// readAll gives an empty array for an unreadable file, and invalid JSON gives an empty object, so
// the callers then return empty results instead of failing.
QJsonObject rootOf(const QString &file)
{
    return QJsonDocument::fromJson(ProjectTest::readAll(file)).object();
}

} // namespace

QString ProjectTest::childArg()
{
    return qEnvironmentVariable("TAVO_PROJECT_CHILD");
}

void ProjectTest::SetUpTestSuite()
{
    // Makes the setup run once per process, even when several suites use this fixture.
    if (!g_root.isEmpty())
        return;
    g_root = qEnvironmentVariable("TAVO_PROJECT_CHILD_ROOT");
    const bool child = !g_root.isEmpty();
    if (!child) {
        // Static so the directory lives until the process exits; children never create one and use
        // the parent's.
        static QTemporaryDir dir;
        g_root = dir.path();
    }
    qputenv("HOME", QFile::encodeName(g_root + "/home"));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(g_root + "/home/.config"));
    qputenv("TAVO_PROGRAMDATA", QFile::encodeName(g_root + "/programdata"));
    QDir().mkpath(g_root + "/home/Documents");
    QDir().mkpath(g_root + "/media");
    // Read once, when the factory is made on the first getInstance.
    qApp->setProperty("data_path", g_root + "/data");
    // The autosave folder lies under data_path, so it is created only after the property is set.
    QDir().mkpath(autoSaveDir());
    // Children reuse the media the parent generated instead of encoding it again.
    if (!child) {
        ASSERT_TRUE(makeMedia(g_root + "/media"));
    }
}

void ProjectTest::SetUp()
{
    tavoFailOnConnectWarnings();
    KsActionGuard::setClock([] { return g_nowMs; });
    // Moves the clock 10 s past the previous test's last action.
    g_nowMs += 10000;
    f()->toReleaseAllSource();
    f()->newProject();
    f()->setParentWidget(nullptr);
    projectCloud().reset();
    projectCloud().saveAnswer.clear();
    projectCloud().saveCaptions.clear();
    projectCloud().proposedNames.clear();
    // A child keeps the history files and autosaves already in the shared root; only a normal run
    // clears them.
    if (childArg().isEmpty()) {
        f()->clearHistoryFiles();
        QDir(autoSaveDir()).removeRecursively();
        QDir().mkpath(autoSaveDir());
    }
}

void ProjectTest::TearDown()
{
    // Both clocks go back to empty functions, so the fake time does not leak into later code.
    KsActionGuard::setClock({});
    KsHistoryFile::setClock({});
}

void ProjectTest::trigger(QAction *action)
{
    // activate runs the action's handlers synchronously before the clock moves on.
    action->activate(QAction::Trigger);
    g_nowMs += 300;
}

QString ProjectTest::root()
{
    return g_root;
}

QString ProjectTest::media(const char *name)
{
    return g_root + "/media/" + QString::fromLatin1(name);
}

QString ProjectTest::docs(const QString &name)
{
    return TavoPaths::documentsDir() + "/" + name;
}

QString ProjectTest::autoSaveDir()
{
    return g_root + "/data/Data";
}

QString ProjectTest::autoSaveFile(const QString &name)
{
    return autoSaveDir() + "/" + name + ".kswk.autosave";
}

bool ProjectTest::importAll(const QStringList &files)
{
    // The import may finish later, so this waits up to 30 s for the source count to grow by the
    // number of files, for example from 0 to 3.
    const int before = f()->getSourceInfos().size();
    trigger(f()->getActionSourceAdd(files, false));
    return QTest::qWaitFor([&] { return f()->getSourceInfos().size() == before + files.size(); }, 30000);
}

std::shared_ptr<IKsMediafeed> ProjectTest::sourceOf(const QString &path)
{
    // Exact string match on the path; nullptr when the file was never imported.
    for (const auto &info : f()->getSourceInfos()) {
        if (info.path == path)
            return info.source;
    }
    return nullptr;
}

void ProjectTest::buildProject()
{
    // ASSERT_* in a void helper only returns from this helper, so callers should check
    // HasFatalFailure.
    ASSERT_TRUE(importAll({ media("a.mp4"), media("b.mp4"), media("c.mp4") }));
    for (const char *name : { "a.mp4", "a.mp4", "b.mp4" }) {
        auto source = sourceOf(media(name));
        ASSERT_TRUE(source) << name;
        trigger(f()->getActionVideoAdd(source, INT64_MAX / 2));
    }
    ASSERT_EQ(clips().size(), 3);
    // If the first clip lasts 1 000 000 µs, the alpha effect spans 600 000 to 1 000 000, the last
    // 0.4 s of that clip.
    const int64_t firstEndUs = clips().first()->getDuration();
    trigger(f()->getActionEffectChanged(firstEndUs - 400000, 400000, IKsCompEffect::EffType_Alpha));
    trigger(f()->getActionTitleChanged("课程标题", QColor("#12ab34"), QRect(-60, -40, 300, 50), 36, "Microsoft YaHei"));
}

KsClipList ProjectTest::clips()
{
    KsClipList out;
    // Only track 0 is read; with no track the list is empty.
    if (auto track = f()->getProject()->getTrack(0))
        track->getClips(out);
    return out;
}

bool ProjectTest::allClipsBound()
{
    // Gives true for an empty timeline.
    for (const auto &clip : clips()) {
        if (!clip->getSource())
            return false;
    }
    return true;
}

QByteArray ProjectTest::projectNode()
{
    QJsonObject node;
    // Indented output matches projectNodeOf, so the two can be compared byte for byte; QJsonObject
    // keeps its keys sorted on both sides.
    f()->getProject()->getJSONObj(node);
    return QJsonDocument(node).toJson(QJsonDocument::Indented);
}

QByteArray ProjectTest::projectNodeOf(const QString &file)
{
    return QJsonDocument(rootOf(file).value("project").toObject()).toJson(QJsonDocument::Indented);
}

QByteArray ProjectTest::readAll(const QString &file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
}

QStringList ProjectTest::sourceFilesOf(const QString &file)
{
    QStringList paths;
    // Paths in file order from source.files; missing members give an empty list.
    for (const QJsonValue &entry : rootOf(file).value("source").toObject().value("files").toArray())
        paths << entry.toObject().value("path").toString();
    return paths;
}

int ProjectTest::runChild(const QString &name, const QString &arg, int timeoutMs)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TAVO_PROJECT_CHILD", arg);
    env.insert("TAVO_PROJECT_CHILD_ROOT", g_root);
    child.setProcessEnvironment(env);
    // The child's stderr goes to this process, so its gtest failures appear in the parent's log.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), { "--gtest_filter=" + name });
    // Returns -1 after killing a child that timed out, -2 when it crashed, and otherwise the
    // child's exit code, which gtest sets non-zero when the filtered test fails.
    if (!child.waitForFinished(timeoutMs)) {
        child.kill();
        child.waitForFinished();
        return -1;
    }
    return child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -2;
}
