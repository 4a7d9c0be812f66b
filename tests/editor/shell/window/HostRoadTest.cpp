// The recorder's road into the editor on the test display: the real library, real media, the
// timeline and the export from the navigation bar, answered like a user would.
#include "FakeClound.h"
#include "IKsActionFactory.h"
#include "IKsCompClip.h"
#include "IKsCompEffect.h"
#include "IKsMediafeed.h"
#include "IKsNleProject.h"
#include "ITavoZebEdit.h"
#include "KsActionGuard.h"
#include "KsActionVideoExport.h"
#include "KsNavigateBar.h"
#include "KsTabWidget.h"
#include "KsTitleWidget.h"
#include "KsVideoItemWidget.h"
#include "KsZebComboTrackWidget.h"
#include "KsZebEditAreaWidget.h"
#include "KsZebEditExportSettingDlg.h"
#include "KsZebEditMainWindow.h"
#include "KsZebEditPanelWidget.h"
#include "KsZebEditSettingsData.h"
#include "KsZebEffectWidget.h"
#include "KsZebPageTurningWidget.h"
#include "KsZebPreviewAreaWidget.h"
#include "KsZebTimeLineWidget.h"
#include "KsZebTrackSliceWidget.h"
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
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <mutex>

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
    p.start(QStringLiteral("ffprobe"), { "-v", "error", "-show_streams", "-show_format", "-of", "json", path });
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

// One frame at a time (seconds) of a file as packed RGB24 at the given size.
QByteArray frameAt(const QString &path, double seconds, QSize size)
{
    QProcess p;
    p.start(QStringLiteral("ffmpeg"),
        { "-hide_banner", "-loglevel", "error", "-ss", QString::number(seconds, 'f', 3), "-i", path, "-frames:v", "1",
            "-vf", QString("scale=%1:%2").arg(size.width()).arg(size.height()), "-f", "rawvideo", "-pix_fmt", "rgb24",
            "-" });
    p.waitForFinished(60000);
    return p.readAllStandardOutput();
}

// PSNR in dB of two RGB24 frames of the given width over a rectangle (infinite when equal).
double psnr(const QByteArray &x, const QByteArray &y, int width, const QRect &r)
{
    if (x.size() != y.size() || x.isEmpty())
        return -1;
    double sum = 0;
    for (int row = r.top(); row <= r.bottom(); ++row) {
        for (int col = r.left() * 3; col < (r.right() + 1) * 3; ++col) {
            const int i = (row * width) * 3 + col;
            const double d = double(uchar(x.at(i))) - double(uchar(y.at(i)));
            sum += d * d;
        }
    }
    const double mse = sum / (double(r.width()) * r.height() * 3);
    return mse == 0 ? INFINITY : 10 * std::log10(255.0 * 255.0 / mse);
}

template <class W> W *waitForWidget(std::function<W *()> find, int timeoutMs = 10000)
{
    W *found = nullptr;
    QTest::qWaitFor([&] { return (found = find()) != nullptr; }, timeoutMs);
    return found;
}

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
    // Both tiles double-clicked, A first: each lands at the play-head, which follows the added clip.
    KsTabWidget *materials = window->materials();
    int added = 0;
    for (const QString &path : { a, b }) {
        KsVideoItemWidget *tile = nullptr;
        for (KsVideoItemWidget *t : materials->findChildren<KsVideoItemWidget *>())
            if (t->filePath() == path)
                tile = t;
        ASSERT_NE(tile, nullptr) << path.toStdString();
        userStep();
        QTest::mouseDClick(tile, Qt::LeftButton, Qt::NoModifier, tile->rect().center());
        // On the track before the next one comes, so that the order is the clicks' order.
        ++added;
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return window->editArea()->comboTrack()->track()->slices().size() == added; }, 10000))
            << path.toStdString();
    }
    const int64_t duration = f->getProject()->getDuration();
    EXPECT_NEAR(double(duration), 7000000.0, 80000.0);
    KsZebTrackSliceWidget *first = window->editArea()->comboTrack()->track()->slices().first();
    ASSERT_EQ(first->clip()->getFileUrl(), a) << "A first, B after it";

    // The cross-fade picked in the add button at the junction of A and B.
    KsZebEffectWidget *junction = first->marker();
    ASSERT_NE(junction, nullptr);
    ASSERT_TRUE(junction->isVisible());
    QString picked;
    QObject scope; // a menu that never opened is not looked for later
    QTimer::singleShot(0, &scope, [&] {
        QMenu *menu = waitForWidget<QMenu>([] { return qobject_cast<QMenu *>(QApplication::activePopupWidget()); });
        if (!menu)
            return;
        for (QAction *action : menu->actions()) {
            if (action->data().toInt() == 3) {
                picked = action->text();
                QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
                return;
            }
        }
        menu->close();
    });
    userStep();
    QTest::mouseClick(junction, Qt::LeftButton, Qt::NoModifier, junction->rect().center());
    EXPECT_EQ(picked, QCoreApplication::translate("KsZebEffectWidget", "ID_EFFECT_INOUT"));
    QList<std::shared_ptr<IKsCompEffect>> effects;
    f->getProject()->getEffects(effects);
    ASSERT_EQ(effects.size(), 1);
    EXPECT_EQ(effects.first()->getEffType(), IKsCompEffect::EffType_Alpha);
    EffectTimes fade;
    effects.first()->getTimes(&fade);
    EXPECT_EQ(fade.duration, 2000000);
    EXPECT_NEAR(double(f->getProject()->getDuration()), double(duration), 1.0) << "a cross-fade keeps the length";

    // A title typed on the title page, in the top-left corner.
    QTest::mouseClick(materials->findChild<QPushButton *>(QStringLiteral("m_pbTitle")), Qt::LeftButton);
    KsTitleWidget *title = materials->titleWidget();
    ASSERT_TRUE(QTest::qWaitFor([&] { return title->isVisible(); }, 2000));
    auto *text = title->findChild<QTextEdit *>(QStringLiteral("m_teText"));
    ASSERT_NE(text, nullptr);
    text->setFocus();
    QTest::keyClicks(text, QStringLiteral("Lesson one"));
    QTest::mouseClick(title->findChild<QPushButton *>(QStringLiteral("m_pbTL")), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            return window->navigateBar()->exportAction()->isEnabled()
                && window->editArea()->panel()->button(4)->isEnabled();
        },
        10000));
    EXPECT_TRUE(window->navigateBar()->exportAction()->isEnabled());
    EXPECT_TRUE(window->editArea()->panel()->button(4)->isEnabled());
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
    auto *exporter = dynamic_cast<QObject *>(f)->findChild<KsActionVideoExport *>();
    ASSERT_NE(exporter, nullptr);
    const EncodeFormats &got = exporter->formats();
    EXPECT_EQ(
        (std::vector<double> { double(got.width), double(got.height), double(got.frameRate), double(got.videoBitRate),
            double(got.channels), double(got.sampleRate), double(got.bitsPerSample), double(got.audioBitRate) }),
        (std::vector<double> { 1280, 720, 25, 2000, 2, 44100, 16, 192 }));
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

    // Pictures: the title sits in A's top-left corner and leaves the opposite one alone; inside
    // the cross-fade the picture is neither A's nor B's.
    const QSize hd(1280, 720);
    // Frame 24 is a key frame of the export, so the export's own loss stays small there.
    const QByteArray outA = frameAt(out, 0.96, hd), ownA = frameAt(a, 0.96, hd);
    const QRect topLeft(0, 0, 240, 96), bottomRight(1280 - 240, 720 - 96, 240, 96);
    EXPECT_LT(psnr(outA, ownA, 1280, topLeft), 26.0) << "the title's corner";
    EXPECT_GT(psnr(outA, ownA, 1280, bottomRight), 30.0) << "the opposite corner";
    // Half-way through the cross-fade: far from A's own picture and from B's (a still picture,
    // as the export shows it after the fade), close to their mean.
    const double mid = (fade.proj_start + fade.duration / 2) / 1e6;
    const QByteArray blend = frameAt(out, mid, hd), fromA = frameAt(a, mid, hd), fromB = frameAt(out, 6.5, hd);
    ASSERT_EQ(fromA.size(), blend.size());
    ASSERT_EQ(fromB.size(), blend.size());
    QByteArray mean(blend.size(), 0);
    for (int i = 0; i < mean.size(); ++i)
        mean[i] = char((uchar(fromA.at(i)) + uchar(fromB.at(i)) + 1) / 2);
    const QRect whole(0, 0, 1280, 720);
    EXPECT_LT(psnr(blend, fromA, 1280, whole), 20.0);
    EXPECT_LT(psnr(blend, fromB, 1280, whole), 20.0);
    EXPECT_GT(psnr(blend, mean, 1280, whole), 25.0);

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

namespace {

// The debug lines written while it lives, by their first word. Other threads write too (the
// media sources' open threads), hence the lock.
class DebugLines
{
public:
    DebugLines()
    {
        {
            std::lock_guard<std::mutex> lock(s_mutex);
            s_lines.clear();
        }
        m_previous = qInstallMessageHandler(&DebugLines::keep);
    }
    ~DebugLines() { qInstallMessageHandler(m_previous); }
    int count(const QString &first) const
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        return s_lines.filter(QRegularExpression("^" + first + "\\b")).size();
    }

private:
    static void keep(QtMsgType, const QMessageLogContext &, const QString &text)
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        s_lines << text;
    }
    static std::mutex s_mutex;
    static QStringList s_lines;
    QtMessageHandler m_previous;
};

std::mutex DebugLines::s_mutex;
QStringList DebugLines::s_lines;

} // namespace

// On the 1920x1080 test display: the normal size is four fifths of the primary screen, centred
// on it, with the tiles laid out at once; maximised, they are laid out again once the new size is
// known.
TEST(HostRoad, NormalSizeIsCentredFourFifthsAndMaximisingLaysTheTilesOutAgain)
{
    prepareEditorProcess();
    KsZebEditMainWindow w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    {
        DebugLines lines;
        w.onFullNormalClicked(true);
        EXPECT_EQ(lines.count("KsTabWidget::reLayoutVideos"), 1);
    }
    EXPECT_EQ(w.geometry().size(), QSize(int(screen.width() * 0.8), int(screen.height() * 0.8)));
    EXPECT_LE((w.geometry().center() - screen.center()).manhattanLength(), 1);
    {
        DebugLines lines;
        w.onFullNormalClicked(false);
        EXPECT_TRUE(w.isMaximized());
        EXPECT_EQ(lines.count("KsTabWidget::reLayoutVideos"), 0) << "not before the size is applied";
        EXPECT_TRUE(QTest::qWaitFor([&] { return lines.count("KsTabWidget::reLayoutVideos") == 1; }, 5000));
    }
}
