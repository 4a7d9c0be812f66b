/*
 * Drives the editor's video export end to end. Fixture clips made with ffmpeg are imported through
 * the source-add action and laid on the timeline, then exported with chosen encode settings to
 * whatever target the fake cloud's save dialog answers. A timer-driven ModalWatcher answers each
 * modal dialog and records tip texts and progress dialogs, and Probe reads the result with
 * ffprobe. The tests check output streams, reported user actions and uploads, refused or failing
 * targets, cancelling, and still recordings keeping real picture times. One project and one temp
 * folder, made in SetUpTestSuite, serve the whole suite, and each test resets the fake cloud.
 */
#include "FailOnConnectWarnings.h"
#include "FakeClound.h"
#include "FakeCloundInstance.h"
#include "IKsActionFactory.h"
#include "IKsMediafeed.h"
#include "KsActionGuard.h"
#include "KsActionSourceAdd.h"
#include "KsActionVideoExport.h"
#include "KsProgressDlg.h"
#include "KsTipOnlyDialog.h"
#include "QStringPrinter.h"
#include "RunFfmpeg.h"
#include "ScopedTmpfs.h"

#include <gtest/gtest.h>

#include <functional>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>

namespace {

// The clock KsActionGuard reads. trigger adds 1000 ms before each activation, so no two triggers
// share a time.
int64_t g_exportClockMs = 0;

// A testsrc2 picture and a 440 Hz sine for the given seconds, encoded as H.264 and AAC; the result
// is whether ffmpeg succeeded.
bool makeClip(const QString &path, const QString &size, int rate, int seconds)
{
    const QString duration = QString::number(seconds);
    return ffmpeg(
        { "-f", "lavfi", "-i", QString("testsrc2=size=%1:rate=%2:duration=%3").arg(size).arg(rate).arg(duration), "-f",
            "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=" + duration, "-c:v", "libx264", "-preset",
            "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest", path });
}

// What ffprobe reads of an export: the first video and audio stream and the container.
struct Probe
{
    // On a run past 120 s or a failing ffprobe, the streams stay empty and the duration stays 0,
    // so later checks fail on values and not on missing data.
    explicit Probe(const QString &path)
    {
        QProcess process;
        process.start("ffprobe",
            { "-v", "error", "-count_frames", "-show_entries",
                "stream=codec_type,codec_name,width,height,r_frame_rate,sample_rate,channels,nb_read_frames:"
                "format=duration",
                "-of", "json", path });
        if (!process.waitForFinished(120000) || process.exitCode() != 0)
            return;
        const QJsonObject root = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
        // Each stream is filed by its codec_type: video into video, any other type into audio.
        for (const QJsonValue &stream : root.value("streams").toArray()) {
            const QJsonObject s = stream.toObject();
            (s.value("codec_type").toString() == "video" ? video : audio) = s;
        }
        // ffprobe writes the duration as a JSON string, so it is read as a string and then
        // converted.
        duration = root.value("format").toObject().value("duration").toString().toDouble();
    }
    QJsonObject video, audio;
    double duration = 0;
};

// Answers the modal dialogs the export opens: every tip-only dialog is confirmed and its texts
// kept; the progress dialog is seen, photographed once it moved, and left to the export.
class ModalWatcher
{
public:
    // Modal dialogs run their own event loop, so this 5 ms timer still fires while the export
    // waits inside one.
    ModalWatcher()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { look(); });
        m_timer.start(5);
    }
    QStringList tips;
    int progressShown = 0;
    QString screenshot;

private:
    void look()
    {
        // A tip dialog's non-empty label texts are joined with '|', the same form tip() builds,
        // and the dialog is accepted with done(1).
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *tip = qobject_cast<KsTipOnlyDialog *>(modal)) {
            QStringList texts;
            for (QLabel *label : tip->findChildren<QLabel *>()) {
                if (!label->text().isEmpty())
                    texts << label->text();
            }
            tips << texts.join('|');
            tip->done(1);
        } else if (auto *progress = qobject_cast<KsProgressDlg *>(modal)) {
            // Counting by pointer makes repeated ticks on the same progress dialog count once.
            if (progress != m_lastProgress) {
                m_lastProgress = progress;
                ++progressShown;
            }
            if (!screenshot.isEmpty())
                return;
            for (QLabel *label : progress->findChildren<QLabel *>()) {
                // The first percent label showing more than 0.00% is saved as a picture in the
                // current folder, and only once.
                if (label->text().endsWith('%') && label->text() != "0.00%") {
                    screenshot = QDir::current().filePath("screenshot_editor_export_progress.png");
                    progress->grab().save(screenshot);
                }
            }
        }
    }
    QTimer m_timer;
    QWidget *m_lastProgress = nullptr;
};

// Clicks the progress dialog's cancel button at the export's first progress, then runs then.
// The factory keeps its action for the whole process: the click ends with scope, which the
// test declares after what the click writes.
void cancelAtFirstProgress(
    KsActionVideoExport *action, const QObject &scope, bool &clicked, const std::function<void()> &then = {})
{
    // The clicked flag lets only the first progress signal press the button. then runs inside this
    // slot, before the cancelled export has ended. A failed ASSERT only leaves the lambda.
    QObject::connect(action, &KsActionVideoExport::sgnlProgress, &scope, [&clicked, then] {
        if (clicked)
            return;
        clicked = true;
        auto *progress = qobject_cast<KsProgressDlg *>(QApplication::activeModalWidget());
        ASSERT_NE(progress, nullptr);
        progress->findChild<QPushButton *>()->click();
        if (then)
            then();
    });
}

QString zh(const char *key)
{
    // Texts are looked up in the KsActionVideoExport context, so expected tips match what the
    // loaded translator returns.
    return QCoreApplication::translate("KsActionVideoExport", key);
}

QString tip(const char *title, const char *text)
{
    return zh(title) + '|' + zh(text);
}

// Only size and frame rate vary between tests; bit rates and stereo 48 kHz 16-bit audio are fixed.
EncodeFormats formats(int width, int height, float rate)
{
    EncodeFormats f;
    f.width = width;
    f.height = height;
    f.frameRate = rate;
    f.videoBitRate = 4000;
    f.channels = 2;
    f.sampleRate = 48000;
    f.bitsPerSample = 16;
    f.audioBitRate = 128;
    return f;
}

QStringList actionNames()
{
    // The user action names the fake cloud recorded since its last reset.
    return fakeCloundInstance().actionNames();
}

// One project for the whole suite: a.mp4 (1280x720, 25 fps, 4 s) and b.mp4 (640x480, 15 fps,
// 3 s) imported for real and put back to back on the timeline.
class editor_actions_Export : public ::testing::Test
{
public:
    static void SetUpTestSuite()
    {
        // Static, so the data folder lives until the program ends.
        static QTemporaryDir data;
        qApp->setProperty("data_path", data.path());
        // The editor's own texts, so that the kept picture shows what a user reads.
        static QTranslator translator;
        ASSERT_TRUE(translator.load(":/TavoZebEdit_zh_CN.qm"));
        qApp->installTranslator(&translator);
        // A key that comes back untranslated means the translation file did not load.
        ASSERT_NE(zh("ID_EXPORTING"), "ID_EXPORTING");
        s_dir = new QTemporaryDir;
        ASSERT_TRUE(makeClip(fixture("a.mp4"), "1280x720", 25, 4));
        ASSERT_TRUE(makeClip(fixture("b.mp4"), "640x480", 15, 3));
        ASSERT_TRUE(QDir().mkpath(fixture("out")));
        // The clock is set before the first trigger, so every action sees the test clock.
        KsActionGuard::setClock([] { return g_exportClockMs; });
        f()->toReleaseAllSource();
        f()->newProject();

        auto *add
            = static_cast<KsActionSourceAdd *>(f()->getActionSourceAdd({ fixture("a.mp4"), fixture("b.mp4") }, false));
        QMap<QString, std::shared_ptr<IKsMediafeed>> created;
        QObject scope;
        QObject::connect(add, &KsActionSourceAdd::sourceCreated, &scope,
            [&](QString id, std::shared_ptr<IKsMediafeed> source) { created.insert(id, source); });
        // Import runs asynchronously, so the event loop is spun for up to 60 s until both sources
        // are made.
        trigger(add);
        ASSERT_TRUE(QTest::qWaitFor([&] { return created.size() == 2; }, 60000));
        // The path map gives each fixture's source id, and created gives the source for that id.
        const auto ids = f()->getSourcePathMap();
        // Added at the end, a fills 0 to 4 s and b 4 to 7 s, which is why the exports below last 7
        // s.
        trigger(f()->getActionVideoAdd(created.value(ids.value(fixture("a.mp4"))), INT64_MAX / 2));
        trigger(f()->getActionVideoAdd(created.value(ids.value(fixture("b.mp4"))), INT64_MAX / 2));
        ASSERT_TRUE(f()->canExportVideo());
    }
    static void TearDownTestSuite()
    {
        // The clock goes back to its default and the fixture folder is deleted with its files.
        KsActionGuard::setClock({});
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override
    {
        tavoFailOnConnectWarnings();
        ASSERT_NE(s_dir, nullptr);
        // Clearing the fake cloud drops the previous test's answers, actions and uploads.
        fakeCloundInstance().reset();
    }

    static IKsActionFactory *f() { return IKsActionFactory::getInstance(); }
    static void trigger(QAction *action)
    {
        g_exportClockMs += 1000;
        action->activate(QAction::Trigger);
    }
    static QString fixture(const QString &name) { return s_dir->filePath(name); }
    // Exports to the path the save dialog answers; returns when the export has ended.
    static KsActionVideoExport *exportTo(const QString &target, const EncodeFormats &settings)
    {
        // The answer must be set before the trigger, because the save dialog is asked during it;
        // an empty answer means no target was chosen.
        fakeCloundInstance().saveFileNameAnswer = target;
        auto *action = static_cast<KsActionVideoExport *>(f()->getActionVideoExport(settings));
        trigger(action);
        return action;
    }

    static QTemporaryDir *s_dir;
};

QTemporaryDir *editor_actions_Export::s_dir = nullptr;

TEST_F(editor_actions_Export, ExportsTheTimelineToAnMp4WithTheChosenSettings)
{
    ModalWatcher modals;
    int progressMax = 0;
    QAction *action = f()->getActionVideoExport(formats(1280, 720, 25));
    // This scope object ends the connection with the test, while the action lives on.
    QObject scope; // the action outlives the test
    QObject::connect(static_cast<KsActionVideoExport *>(action), &KsActionVideoExport::sgnlProgress, &scope,
        [&](int permille) { progressMax = std::max(progressMax, permille); });
    const QString out = fixture("out/x.mp4");
    exportTo(out, formats(1280, 720, 25));

    // Progress is in permille, so a finished export reaches 1000.
    EXPECT_EQ(progressMax, 1000);
    EXPECT_EQ(modals.progressShown, 1);
    EXPECT_EQ(modals.tips, QStringList({ tip("ID_EXPORT_OK", "ID_EXPORT_OK_TIP") }));
    // The project always has a title object, empty until the user writes one.
    EXPECT_EQ(actionNames(), QStringList({ "id_export_video", "id_export_succeed" }));
    EXPECT_EQ(fakeCloundInstance().userActions().value(0).second.value("font-count").toInt(), 0);
    EXPECT_EQ(fakeCloundInstance().lastSaveDialog(),
        QStringList({ zh("ID_EXPORT_VIDEO"), "ID_MY_DOCUMENTS", "Video Files(*.mp4)", f()->getProjectStatus().name, "1",
            "1", "0" }));
    EXPECT_TRUE(fakeCloundInstance().uploads().isEmpty());
    EXPECT_FALSE(modals.screenshot.isEmpty()) << "the progress dialog was never seen moving";

    const Probe probe(out);
    EXPECT_EQ(probe.video.value("codec_name").toString(), "h264");
    EXPECT_EQ(probe.video.value("width").toInt(), 1280);
    EXPECT_EQ(probe.video.value("height").toInt(), 720);
    EXPECT_EQ(probe.video.value("r_frame_rate").toString(), "25/1");
    // 7 s at 25 pictures a second gives 175 pictures, give or take one.
    EXPECT_NEAR(probe.video.value("nb_read_frames").toString().toInt(), 175, 1);
    EXPECT_EQ(probe.audio.value("codec_name").toString(), "aac");
    EXPECT_EQ(probe.audio.value("sample_rate").toString(), "48000");
    EXPECT_EQ(probe.audio.value("channels").toInt(), 2);
    EXPECT_NEAR(probe.duration, 7.0, 0.05);
}

TEST_F(editor_actions_Export, SecondExportUsesAFreshEncoderTheLastSettingsAndReportsTheTitle)
{
    // This title stays in the shared project for every later export in the suite.
    trigger(f()->getActionTitleChanged("课程导出", QColor(255, 0, 0), QRect(-40, -30, 300, 50), 30, "Microsoft YaHei"));
    // The reset comes after the title action, so only the export's own events are counted.
    fakeCloundInstance().reset();
    ModalWatcher modals;
    const QString out = fixture("out/y.mp4");
    exportTo(out, formats(640, 360, 15));

    EXPECT_EQ(modals.tips, QStringList({ tip("ID_EXPORT_OK", "ID_EXPORT_OK_TIP") }));
    const auto events = fakeCloundInstance().userActions();
    ASSERT_EQ(events.size(), 2);
    EXPECT_EQ(events.at(0).first, "id_export_video");
    const QJsonObject title = events.at(0).second;
    // The count 4 matches the four characters of the title text, and the position is the box's x
    // and y.
    EXPECT_EQ(title.value("font-count").toInt(), 4);
    EXPECT_EQ(title.value("font-size").toInt(), 30);
    EXPECT_EQ(title.value("font-color").toString(), "#ff0000");
    EXPECT_EQ(title.value("font-pos").toString(), "-40,-30");
    EXPECT_EQ(events.at(1).first, "id_export_succeed");

    const Probe probe(out);
    // These settings differ from the first test's, and the output follows them.
    EXPECT_EQ(probe.video.value("width").toInt(), 640);
    EXPECT_EQ(probe.video.value("height").toInt(), 360);
    EXPECT_EQ(probe.video.value("r_frame_rate").toString(), "15/1");
    EXPECT_NEAR(probe.duration, 7.0, 0.1);
}

TEST_F(editor_actions_Export, CloudTargetIsWrittenInAPrivateFolderAndQueuedForUpload)
{
    // The process id keeps the name apart from other runs that share the temp folder.
    const QString name = QString("tavo-export-test-%1.mp4").arg(QCoreApplication::applicationPid());
    const QString planted = QDir(QDir::tempPath()).filePath(name);
    const QString victim = fixture("victim.txt");
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("keep me");
    }
    QFile::remove(planted);
    // A link with the export's file name is placed in the shared temp folder and points at a file
    // of the test; the export must not write through it.
    ASSERT_TRUE(QFile::link(victim, planted));

    ModalWatcher modals;
    exportTo("/wpan/f/" + name, formats(1280, 720, 25));

    EXPECT_TRUE(modals.tips.isEmpty()) << modals.tips.join(';').toStdString();
    EXPECT_EQ(actionNames(), QStringList({ "id_export_video", "id_export_succeed" }));
    const auto uploads = fakeCloundInstance().uploads();
    ASSERT_EQ(uploads.size(), 1);
    ASSERT_EQ(uploads.at(0).size(), 1);
    const QString index = uploads.at(0).firstKey();
    // The upload index is nine digits, and the factory knows it as an upload id.
    EXPECT_TRUE(QRegularExpression("^\\d{9}$").match(index).hasMatch()) << index.toStdString();
    EXPECT_TRUE(f()->hasUploadId(index));
    EXPECT_EQ(fakeCloundInstance().uploadRetryFlags(), QList<bool>({ true }));
    const QString local = uploads.at(0).first().first;
    EXPECT_EQ(uploads.at(0).first().second, "/wpan/f/" + name);
    const QFileInfo file(local);
    EXPECT_EQ(file.fileName(), name);
    // The local copy is written in a folder of its own, not in the shared temp folder.
    EXPECT_NE(file.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_GT(file.size(), 100000) << "the export stays for the upload";
    // That folder must grant neither group nor others read access, nor others write access.
    EXPECT_EQ(QFileInfo(file.absolutePath()).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteOther),
        QFileDevice::Permissions());

    QFile victimFile(victim);
    ASSERT_TRUE(victimFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(victimFile.readAll(), QByteArray("keep me"));
    // The link and the private folder lie outside the fixture folder, so they are removed by hand.
    QFile::remove(planted);
    QDir(file.absolutePath()).removeRecursively();
}

TEST_F(editor_actions_Export, CloudNamesThatCouldLeaveThePrivateFolderAreReplaced)
{
    const struct
    {
        const char *remote, *local;
    } cases[] = {
        { "/wpan/f/lesson.mp4", "lesson.mp4" },
        { "/wpan/f/..", "export.mp4" },
        { "/wpan/f/.", "export.mp4" },
        { "/wpan/f/", "export.mp4" },
        { "/wpan/f/a\\..\\b.mp4", "export.mp4" },
        { "/wpan/f/a\nb.mp4", "export.mp4" },
    };
    // A plain name is kept; in every other case here, a name that is empty, a dot, two dots, holds
    // a backslash path or a newline becomes export.mp4.
    for (const auto &c : cases)
        EXPECT_EQ(KsActionVideoExport::cloudExportName(c.remote), c.local) << c.remote;
}

TEST_F(editor_actions_Export, CancelDeletesThePartialFileAndReportsNoSuccess)
{
    ModalWatcher modals;
    auto *action = static_cast<KsActionVideoExport *>(f()->getActionVideoExport(formats(1280, 720, 25)));
    bool clicked = false;
    QObject scope;
    cancelAtFirstProgress(action, scope, clicked);
    const QString out = fixture("out/cancelled.mp4");
    exportTo(out, formats(1280, 720, 25));

    ASSERT_TRUE(clicked);
    // The partial file must be gone within 10 s, and still gone 100 ms later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(out); }, 10000)) << "the partial file stays";
    QTest::qWait(100);
    EXPECT_FALSE(QFile::exists(out));
    // The cancel click is reported in place of success, with no tip and no upload.
    EXPECT_EQ(actionNames(), QStringList({ "id_export_video", "id_click_exporting_cancel" }));
    EXPECT_TRUE(modals.tips.isEmpty()) << modals.tips.join(';').toStdString();
    EXPECT_TRUE(fakeCloundInstance().uploads().isEmpty());
}

TEST_F(editor_actions_Export, TargetsThatCannotBeWrittenOrAreSourcesFailWithoutExport)
{
    QFile plain(fixture("plain.txt"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    ASSERT_TRUE(QFile::link(fixture("b.mp4"), fixture("out/link-to-b.mp4")));
    // The bytes of a.mp4 before any export, compared at the end to show no case wrote into it.
    const QByteArray aBefore = [&] {
        QFile a(fixture("a.mp4"));
        return a.open(QIODevice::ReadOnly) ? a.readAll() : QByteArray();
    }();

    const QString noFolder = zh("ID_EXPORT_FAIL_NO_FOLDER").arg(fixture("plain.txt"));
    const struct
    {
        QString target;
        QString tip;
    } cases[] = {
        { fixture("a.mp4"), tip("ID_EXPORT_VIDEO", "ID_EXPORT_FAIL_TIP") }, // an imported source, by its text
        { fixture("out/../a.mp4"), tip("ID_EXPORT_VIDEO", "ID_EXPORT_FAIL_TIP") }, // the same, spelled otherwise
        { fixture("out/link-to-b.mp4"), tip("ID_EXPORT_VIDEO", "ID_EXPORT_FAIL_TIP") }, // a clip's file, by a link
        { fixture("plain.txt/x.mp4"), zh("ID_EXPORT_VIDEO") + '|' + noFolder }, // below a regular file
    };
    // Each case gets a reset cloud, its own watcher and its own done counter.
    for (const auto &[target, expectedTip] : cases) {
        SCOPED_TRACE(target.toStdString());
        fakeCloundInstance().reset();
        ModalWatcher modals;
        int done = 0;
        QAction *action = f()->getActionVideoExport(formats(1280, 720, 25));
        QObject scope;
        QObject::connect(
            static_cast<KsActionVideoExport *>(action), &KsActionVideoExport::actionDone, &scope, [&] { ++done; });
        exportTo(target, formats(1280, 720, 25));
        // The short wait lets queued signals arrive before the counts are read.
        QTest::qWait(50);
        EXPECT_EQ(modals.tips, QStringList({ expectedTip }));
        // A refused target fails before any progress dialog shows and without actionDone.
        EXPECT_EQ(modals.progressShown, 0);
        EXPECT_EQ(done, 0);
        EXPECT_FALSE(actionNames().contains("id_export_succeed"));
        EXPECT_TRUE(fakeCloundInstance().uploads().isEmpty());
    }
    QFile a(fixture("a.mp4"));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), aBefore) << "a source was overwritten";
}

TEST_F(editor_actions_Export, NoTargetChosenEndsTheActionAndStartsNothing)
{
    ModalWatcher modals;
    int done = 0;
    auto *action = static_cast<KsActionVideoExport *>(f()->getActionVideoExport(formats(1280, 720, 25)));
    QObject scope;
    QObject::connect(action, &KsActionVideoExport::actionDone, &scope, [&] { ++done; });
    exportTo(QString(), formats(1280, 720, 25));
    // With no target chosen the action ends once and reports no user action at all, not even the
    // export start.
    EXPECT_EQ(done, 1);
    EXPECT_EQ(modals.progressShown, 0);
    EXPECT_TRUE(modals.tips.isEmpty());
    EXPECT_TRUE(actionNames().isEmpty());
}

// A mostly still recording, as the recorder writes it (25 pictures a second while the screen
// moves, about 5 while it stands still), imported and exported on its own: every exported
// picture is the source picture showing at that time.
class editor_actions_ExportStill : public editor_actions_Export
{
public:
    // This hides the base suite setup, so only the still recording is made and imported. The
    // inherited TearDownTestSuite deletes this fixture folder.
    static void SetUpTestSuite()
    {
        static QTemporaryDir data;
        qApp->setProperty("data_path", data.path());
        s_dir = new QTemporaryDir;
        // Luma 60 x the picture's time in seconds; 5 pictures a second from 1 s to 3 s.
        ASSERT_TRUE(ffmpeg({ "-f", "lavfi", "-i",
            "color=c=gray:size=320x240:rate=25:duration=4,geq=lum='60*T':cb=128:cr=128,"
            "select='lt(t\\,1)+gte(t\\,3)+not(mod(n\\,5))'",
            "-f", "lavfi", "-i", "sine=frequency=440:sample_rate=44100:duration=4", "-fps_mode", "vfr", "-c:v",
            "libx264", "-preset", "ultrafast", "-pix_fmt", "yuv420p", "-c:a", "aac", "-shortest",
            fixture("still.mp4") }));
        ASSERT_TRUE(QDir().mkpath(fixture("out")));
        KsActionGuard::setClock([] { return g_exportClockMs; });
        f()->toReleaseAllSource();
        f()->newProject();
        auto *add = static_cast<KsActionSourceAdd *>(f()->getActionSourceAdd({ fixture("still.mp4") }, false));
        std::shared_ptr<IKsMediafeed> created;
        QObject scope;
        QObject::connect(add, &KsActionSourceAdd::sourceCreated, &scope,
            [&](QString, std::shared_ptr<IKsMediafeed> source) { created = source; });
        trigger(add);
        ASSERT_TRUE(QTest::qWaitFor([&] { return created != nullptr; }, 60000));
        trigger(f()->getActionVideoAdd(created, INT64_MAX / 2));
        ASSERT_TRUE(f()->canExportVideo());
    }
};

TEST_F(editor_actions_ExportStill, PicturesKeepTheirRealTimes)
{
    ModalWatcher modals;
    const QString out = fixture("out/still.mp4");
    exportTo(out, formats(1280, 720, 25));
    ASSERT_EQ(modals.tips.size(), 1);
    const Probe probe(out);
    // At 25 pictures a second, 4 s of export gives 100 pictures.
    EXPECT_NEAR(probe.duration, 4.0, 0.1) << "as long as the recording";
    EXPECT_NEAR(probe.video.value("nb_read_frames").toString().toInt(), 100, 2);

    // The grey in the middle of every exported picture, one byte each (full range).
    QProcess decode;
    // The 16 by 16 crop sits in the middle of the picture, and scaling it to one pixel averages it
    // to one grey byte.
    decode.start("ffmpeg",
        { "-v", "error", "-i", out, "-vf", "crop=16:16,scale=1:1", "-f", "rawvideo", "-pix_fmt", "gray", "-" });
    ASSERT_TRUE(decode.waitForFinished(120000));
    const QByteArray greys = decode.readAllStandardOutput();
    ASSERT_GE(greys.size(), 95);
    int checked = 0;
    for (int k = 0; k < greys.size(); ++k) {
        // Exported pictures are 40 ms apart at 25 a second.
        const qint64 ms = k * 40;
        // The still part, away from the moments where one source picture follows another.
        if (ms < 1000 || ms >= 3000 || ms % 200 == 0)
            continue;
        // The source picture showing is the last one on a 200 ms step. At 1240 ms that is the 1.2
        // s picture, luma 72, which becomes (72 − 16) × 255 / 219 ≈ 65 in full range.
        const double shownSeconds = (ms / 200 * 200) / 1000.0;
        const double expected = (60.0 * shownSeconds - 16.0) * 255.0 / 219.0;
        EXPECT_NEAR(uchar(greys[k]), expected, 5.0) << "exported picture " << k << " at " << ms << " ms";
        ++checked;
    }
    // Pictures at 1000 to 2960 ms are 50, less the 10 on 200 ms steps, leaving 40.
    EXPECT_EQ(checked, 40);
}

} // namespace

// A full disk, a read-only place and a missing folder each get their own words, and no half
// file stays behind; a missing folder is made, as a user expects.
TEST_F(editor_actions_Export, FailuresSayWhyAndAMissingFolderIsMade)
{
    // Neither new nor deeper exists yet, so the export has to make both.
    const QString made = fixture("out/new/deeper/made.mp4");
    {
        ModalWatcher modals;
        exportTo(made, formats(640, 360, 25));
        EXPECT_EQ(modals.tips, QStringList({ tip("ID_EXPORT_OK", "ID_EXPORT_OK_TIP") }));
        EXPECT_GT(QFileInfo(made).size(), 0);
    }

    ScopedTmpfs full(fixture("full"), "size=256k");
    ScopedTmpfs readOnly(fixture("readonly"), "ro,size=64k");
    // Without the right to mount, the failure cases are skipped, after the missing-folder case has
    // already run.
    if (!full.mounted() || !readOnly.mounted())
        GTEST_SKIP() << "no right to mount a small file system here";
    const struct
    {
        QString target;
        QString tip;
        // How many progress dialogs the case shows: a full disk fails while writing, after its
        // dialog appeared, and a read-only place fails before one.
        int progress;
    } cases[] = {
        { fixture("full/x.mp4"), tip("ID_EXPORT_VIDEO", "ID_EXPORT_FAIL_DISK_FULL"), 1 },
        { fixture("readonly/x.mp4"),
            zh("ID_EXPORT_VIDEO") + '|' + zh("ID_EXPORT_FAIL_NO_PERMISSION").arg(fixture("readonly")), 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        ModalWatcher modals;
        exportTo(c.target, formats(1280, 720, 25));
        // The tip is waited for, up to 10 s, before it is compared.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !modals.tips.isEmpty(); }, 10000));
        EXPECT_EQ(modals.tips, QStringList({ c.tip }));
        EXPECT_EQ(modals.progressShown, c.progress);
        EXPECT_FALSE(QFile::exists(c.target)) << "a half file stays";
    }
}

// Export clicked again while the cancelled one is still ending runs once that one has ended.
TEST_F(editor_actions_Export, ExportClickedWhileThePreviousIsEndingFollowsIt)
{
    ModalWatcher modals;
    auto *action = static_cast<KsActionVideoExport *>(f()->getActionVideoExport(formats(640, 360, 25)));
    const QString first = fixture("out/first.mp4"), second = fixture("out/second.mp4");
    bool clicked = false;
    QObject scope;
    // Inside the first progress slot, after the cancel click, the next answer is set and export is
    // triggered again.
    cancelAtFirstProgress(action, scope, clicked, [&] {
        // The cancelled run has not reported its end yet: the click comes in between.
        fakeCloundInstance().saveFileNameAnswer = second;
        trigger(action);
    });
    exportTo(first, formats(640, 360, 25));
    ASSERT_TRUE(clicked);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !modals.tips.isEmpty(); }, 120000));
    // Only the second run ends in a success tip; the cancelled file is gone and the second one is
    // written.
    EXPECT_EQ(modals.tips, QStringList({ tip("ID_EXPORT_OK", "ID_EXPORT_OK_TIP") }));
    EXPECT_FALSE(QFile::exists(first));
    EXPECT_GT(QFileInfo(second).size(), 0);
}
