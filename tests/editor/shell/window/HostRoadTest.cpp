// The recorder's road into the editor on the test display: the real library, real media, the
// timeline and the export from the navigation bar, answered like a user would.
#include "FakeClound.h"
#include "IKsActionFactory.h"
#include "IKsMediafeed.h"
#include "IKsNleProject.h"
#include "ITavoZebEdit.h"
#include "KsActionGuard.h"
#include "KsNavigateBar.h"
#include "KsZebComboTrackWidget.h"
#include "KsTabWidget.h"
#include "KsZebPreviewAreaWidget.h"
#include "KsZebEditAreaWidget.h"
#include "KsZebTimeLineWidget.h"
#include "KsZebPageTurningWidget.h"
#include "KsZebEditExportSettingDlg.h"
#include "KsZebEditMainWindow.h"
#include "KsZebEditPanelWidget.h"
#include "KsZebEditSettingsData.h"
#include "KsZebTrackWidget.h"
#include "ModalAnswerer.h"
#include "WindowTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

bool ffmpeg(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), QStringList { "-hide_banner", "-loglevel", "error", "-y" } + args);
    return p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

QJsonObject probe(const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("ffprobe"),
        { "-v", "error", "-show_streams", "-show_format", "-of", "json", path });
    p.waitForFinished(60000);
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

QJsonObject stream(const QJsonObject &info, const QString &type)
{
    for (const QJsonValue &s : info.value(QStringLiteral("streams")).toArray())
        if (s.toObject().value(QStringLiteral("codec_type")).toString() == type)
            return s.toObject();
    return QJsonObject();
}

// Clicks a button (OK unless told) in the export settings dialog whenever it is the active modal
// window.
class ExportDialogAnswerer
{
public:
    explicit ExportDialogAnswerer(const QString &button = QStringLiteral("m_pbOk"))
    {
        m_timer.setInterval(50);
        QObject::connect(&m_timer, &QTimer::timeout, [this, button] {
            auto *dlg = qobject_cast<KsZebEditExportSettingDlg *>(QApplication::activeModalWidget());
            if (!dlg || !dlg->isVisible())
                return;
            ++answered;
            if (auto *b = dlg->findChild<QPushButton *>(button))
                b->click();
        });
        m_timer.start();
    }
    int answered = 0;

private:
    QTimer m_timer;
};

} // namespace

TEST(HostRoad, RecordingsAddedByTheHostAreEditedAndExportedFromTheNavigationBar)
{
    prepareEditorProcess();
    cloud().reset();
    QTemporaryDir dir;
    const QString a = dir.filePath("a.mp4");
    const QString b = dir.filePath("b.mp4");
    ASSERT_TRUE(ffmpeg({ "-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=25:duration=4", "-f", "lavfi", "-i",
        "sine=frequency=440:sample_rate=44100:duration=4", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac",
        "-shortest", a }));
    ASSERT_TRUE(ffmpeg({ "-f", "lavfi", "-i", "smptebars=size=640x480:rate=25:duration=3", "-f", "lavfi", "-i",
        "sine=frequency=660:sample_rate=44100:duration=3", "-c:v", "libx264", "-pix_fmt", "yuv420p", "-c:a", "aac",
        "-shortest", b }));

    // A user's actions come apart in time; the repeat guards see them so.
    static int64_t nowMs = 0;
    KsActionGuard::setClock([] { return nowMs; });
    auto userStep = [] { nowMs += 1000; };

    ITavoZebEdit *editor = ITavoZebEdit::getInstance();
    QObject host;
    editor->init(&host);
    qApp->setProperty("ID_EDIT_GUIDE_VISIBLE", false);
    auto *window = qobject_cast<KsZebEditMainWindow *>(editor->mainWindow());
    ASSERT_NE(window, nullptr);
    window->showMaximized();
    // No window manager on the test display: maximising is the test's own job there.
    window->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    // The window fits the screen.
    EXPECT_LE(window->width(), QGuiApplication::primaryScreen()->availableGeometry().width());
    EXPECT_FALSE(editor->checkCrashed());
    editor->addSourceFiles({ a, b });

    IKsActionFactory *f = IKsActionFactory::getInstance();
    auto opened = [f] {
        int n = 0;
        for (const auto &info : f->getSourceInfos())
            n += info.opened && info.source ? 1 : 0;
        return n;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return opened() == 2; }, 30000)) << opened();
    auto sourceOf = [f](const QString &path) {
        for (const auto &info : f->getSourceInfos())
            if (info.path == path)
                return info.source;
        return std::shared_ptr<IKsMediafeed>();
    };
    ASSERT_TRUE(sourceOf(a) && sourceOf(b));
    // A from the start, B after it, as a user drops them.
    userStep();
    window->onAddMediafeed(sourceOf(a), 0);
    userStep();
    window->onAddMediafeed(sourceOf(b), 4000);
    QTest::qWait(200);
    const int64_t duration = f->getProject()->getDuration();
    EXPECT_NEAR(double(duration), 7000000.0, 80000.0);
    EXPECT_TRUE(window->navigateBar()->exportAction()->isEnabled());
    EXPECT_TRUE(window->editArea()->panel()->button(4)->isEnabled());
    EXPECT_EQ(window->editArea()->comboTrack()->track()->slices().size(), 2);
    QDir().mkpath(QStringLiteral(TAVO_WINDOW_ARTEFACTS));
    QGuiApplication::primaryScreen()->grabWindow(0).save(QStringLiteral(TAVO_WINDOW_ARTEFACTS "/editor_host_road.png"));

    // Export from the navigation bar at the middle quality, 1280x720.
    KsZebEditSettingsData *s = KsZebEditSettingsData::getInstance();
    s->qualityType = 1;
    s->resolution = QSize(1280, 720);
    QDir(dir.path()).mkpath(QStringLiteral("out"));
    const QString out = dir.filePath("out/lesson.mp4");
    cloud().saveFileNameAnswer = out;
    // Cancel in the export question ends the export before it starts.
    {
        ExportDialogAnswerer dialog(QStringLiteral("m_pbCancel"));
        userStep();
        window->navigateBar()->exportAction()->trigger();
        EXPECT_EQ(dialog.answered, 1);
    }
    EXPECT_FALSE(cloud().actionNames().contains(QStringLiteral("id_click_timeline_export")));
    EXPECT_TRUE(cloud().lastSaveDialog().isEmpty());
    {
        ExportDialogAnswerer dialog;
        ModalAnswerer tips;
        userStep();
        window->navigateBar()->exportAction()->trigger();
        EXPECT_EQ(dialog.answered, 1);
    }
    ASSERT_TRUE(QFileInfo::exists(out)) << cloud().actionNames().join(',').toStdString();
    const QJsonObject info = probe(out);
    const QJsonObject video = stream(info, "video");
    const QJsonObject audio = stream(info, "audio");
    EXPECT_EQ(video.value("codec_name").toString(), "h264");
    EXPECT_EQ(video.value("width").toInt(), 1280);
    EXPECT_EQ(video.value("height").toInt(), 720);
    EXPECT_EQ(video.value("r_frame_rate").toString(), "25/1");
    EXPECT_EQ(audio.value("codec_name").toString(), "aac");
    EXPECT_EQ(audio.value("sample_rate").toString(), "44100");
    EXPECT_EQ(audio.value("channels").toInt(), 2);
    EXPECT_NEAR(info.value("format").toObject().value("duration").toString().toDouble(), 7.0, 0.04);
    EXPECT_TRUE(cloud().actionNames().contains(QStringLiteral("id_click_timeline_export")));

    // After an edit: "no" to saving and the uploads refused keep the project.
    IKsActionFactory::ProjectStatus status = f->getProjectStatus();
    status.edited = true;
    f->setProjectStatus(status);
    cloud().uploadingAnswer = false;
    {
        ModalAnswerer modals({ 2 });
        EXPECT_FALSE(editor->checkExit());
    }
    EXPECT_NEAR(double(f->getProject()->getDuration()), double(duration), 1.0);
    cloud().uploadingAnswer = true;

    editor->releaseMainWindow();
    editor->init(nullptr);
    KsActionGuard::setClock(KsActionGuard::Clock());
}
