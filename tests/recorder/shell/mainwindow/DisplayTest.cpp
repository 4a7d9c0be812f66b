// The window on the test display: its picture through the compositor, and the window over
// the real commander with the test sound server and the virtual camera.
#include "FakeClound.h"
#include "FakeCloundInstance.h"
#include "FakeMainCommander.h"
#include "KsMasterCommander.h"
#include "KsToolButton.h"
#include "KsZebMainWidget.h"
#include "KsZebRecGuideWidget.h"
#include "PictureCompare.h"
#include "ScopedEnv.h"
#include "ScreenSettle.h"
#include "SoundWidget.h"
#include "TavoPaths.h"
#include "VolumeDisplayer.h"

#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QVector>

#include <iostream>
#include <memory>

namespace {

int pactlLoad(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("pactl"), QStringList { QStringLiteral("load-module") } + args);
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        return -1;
    bool ok = false;
    const int index = p.readAllStandardOutput().trimmed().toInt(&ok);
    return ok ? index : -1;
}

bool pactlUnload(int index)
{
    return QProcess::execute(QStringLiteral("pactl"), { QStringLiteral("unload-module"), QString::number(index) }) == 0;
}

// A sound server event that reaches the window's device watcher.
void pokeDevices()
{
    const int module = pactlLoad({ QStringLiteral("module-null-sink"),
        QStringLiteral("sink_name=tavo_mw_poke_%1").arg(QCoreApplication::applicationPid()) });
    if (module >= 0)
        pactlUnload(module);
}

SoundWidget *soundWidget(KsZebMainWidget &w, const char *name)
{
    return qobject_cast<SoundWidget *>(w.findChild<QPushButton *>(name)->parentWidget());
}

// A private home: settings, recordings and the data folder of the recorder.
struct TestHome
{
    QTemporaryDir dir;
    ScopedEnv home { "HOME", dir.path().toUtf8() };
    ScopedEnv config { "XDG_CONFIG_HOME", (dir.path() + "/.config").toUtf8() };
    ScopedEnv programData { "TAVO_PROGRAMDATA", (dir.path() + "/ProgramData").toUtf8() };
};

// Guide pages are told apart by at least this share of their pixels.
constexpr double kPagesDiffer = 0.05;

// The window as the screen shows it (through the compositor).
QImage grabFrame(const QWidget &window)
{
    const QRect frame = window.frameGeometry();
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// Saves the picture in the artefacts folder and gives it back.
QImage keep(const QImage &shot, const QString &name)
{
    QDir().mkpath(QStringLiteral(TAVO_MAINWINDOW_ARTEFACTS));
    const QString path = QDir(QStringLiteral(TAVO_MAINWINDOW_ARTEFACTS)).filePath(name);
    EXPECT_TRUE(shot.save(path)) << path.toStdString();
    return shot;
}

} // namespace

TEST(MainWindowDisplayTest, ScreenshotThroughTheCompositorIsNotBlank)
{
    TestHome home;
    qApp->setProperty("ID_RECT_GUIDE_VISIBLE", false);
    FakeMainCommander commander;
    commander.audio[0] = { { "mic-a", "A" }, { "mic-b", "B" } };
    commander.audio[1] = { { "speaker", "S" } };
    commander.defaultMicrophone = "mic-a";
    commander.cameras = { camera("A", "/dev/video0", 0), camera("B", "/dev/video1", 1) };
    QTranslator translator;
    ASSERT_TRUE(translator.load(":/TavoZeb_zh_CN.qm"));
    QCoreApplication::installTranslator(&translator);
    KsZebMainWidget window(&commander, 1.0);
    QCoreApplication::removeTranslator(&translator);
    window.move(200, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.findChild<QPushButton *>("full_screen")->click();

    // The title bar's and the tool bar's own colours are on screen once the compositor has
    // painted the translucent window, some time after it maps.
    const QPoint title = window.findChild<QWidget *>("titleBar")->mapTo(&window, QPoint(200, 5));
    const QPoint tools = window.findChild<QWidget *>("toolBar")->mapTo(&window, QPoint(5, 60));
    auto barsShown = [&](const QImage &shot) {
        return shot.size() == window.frameGeometry().size() && QColor(shot.pixel(title)) == QColor("#333333")
            && QColor(shot.pixel(tools)) == QColor("#222222");
    };
    const QImage shot
        = keep(ScreenSettle::grabUntil([&] { return grabFrame(window); }, barsShown), QStringLiteral("mainwindow.png"));
    ASSERT_EQ(shot.size(), window.frameGeometry().size());
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2)
            colours.insert(shot.pixel(x, y));
    EXPECT_GT(colours.size(), 20) << "a blank picture";
    EXPECT_EQ(QColor(shot.pixel(title)), QColor("#333333"));
    EXPECT_EQ(QColor(shot.pixel(tools)), QColor("#222222"));
}

// The first-use guide over the window, page by page, as the teacher sees it (screenshots kept):
// neither page is blank and the two differ.
TEST(MainWindowDisplayTest, GuideShowsItsTwoPagesOverTheWindow)
{
    TestHome home;
    qApp->setProperty("ID_RECT_GUIDE_VISIBLE", true);
    qApp->setProperty("scalefactor", 1.0);
    FakeMainCommander commander;
    commander.audio[0] = { { "mic-a", "A" } };
    commander.audio[1] = { { "speaker", "S" } };
    commander.defaultMicrophone = "mic-a";
    QTranslator translator;
    ASSERT_TRUE(translator.load(":/TavoZeb_zh_CN.qm"));
    QCoreApplication::installTranslator(&translator);
    KsZebMainWidget window(&commander, 1.0);
    window.move(200, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    KsZebRecGuideWidget *guide = window.recGuide();
    ASSERT_NE(guide, nullptr);
    ASSERT_TRUE(guide->isVisible());

    PictureCompare::Named pages;
    QVector<QImage> earlier;
    for (int page = 1; page <= 2; ++page) {
        // The compositor paints the translucent window some time after it changes.
        QImage shot;
        const QImage part = ScreenSettle::grabChanged(
            [&] {
                shot = grabFrame(window);
                return shot.copy(QRect(guide->mapTo(&window, QPoint(0, 0)), guide->size()));
            },
            earlier, kPagesDiffer);
        keep(shot, QStringLiteral("guide_page%1.png").arg(page));
        pages.append({ QStringLiteral("page %1").arg(page), part });
        earlier.append(part);
        if (page == 1)
            guide->findChild<QPushButton *>("NEXTBTN")->click();
    }
    QCoreApplication::removeTranslator(&translator);
    const QStringList faults = PictureCompare::lookAlike(pages, kPagesDiffer);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(", ").toStdString();
}

TEST(MainWindowDisplayTest, RealCommanderDrivesSourcesMetersCamerasAndGuide)
{
    TestHome home;
    ScopedEnv virtualCamera("TAVO_VIRTUAL_CAMERA", "1");
    qApp->setProperty("ID_RECT_GUIDE_VISIBLE", true);
    qApp->setProperty("scalefactor", 1.0);

    KsMasterCommander commander;
    KsZebMainWidget window(&commander, 1.0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    // Shown once: the got-it button stores the key and the guide stays away after that.
    KsZebRecGuideWidget *guide = window.recGuide();
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(guide->isVisible());
    guide->findChild<QPushButton *>("KNOWBTN")->click();
    {
        QSettings file(TavoPaths::settingsFile(), QSettings::IniFormat);
        file.setIniCodec("GBK");
        EXPECT_EQ(file.value("Setting/RectGuideVisible").toString(), QString("false"));
    }
    window.hide();
    window.show();
    EXPECT_FALSE(guide->isVisible());

    // Full screen, then record.
    QSignalSpy start(&window, &KsZebMainWidget::sigToStartRecord);
    window.findChild<QPushButton *>("full_screen")->click();
    window.findChild<QPushButton *>("record_btn")->click();
    EXPECT_EQ(start.count(), 1);

    // The microphone's meter follows the sine source. With the system sound muted and the
    // microphone switched off and on again, the preview runs on the microphone alone, so
    // every level report is the microphone's.
    const QString defaultMic = commander.getDefaultMicrophone();
    ASSERT_FALSE(defaultMic.isEmpty());
    ASSERT_EQ(soundWidget(window, "microphone")->deviceId(), defaultMic);
    window.findChild<QPushButton *>("audio")->click();
    window.findChild<QPushButton *>("microphone")->click();
    window.findChild<QPushButton *>("microphone")->click();
    ASSERT_EQ(window.selectedAudioDevices(), QStringList { defaultMic });
    VolumeDisplayer *micMeter = soundWidget(window, "microphone")->meter();
    QStringList levelIds;
    QList<int> micLevels;
    QObject::connect(&commander, &KsMasterCommander::sigVolumeChanged, [&](const QString &id, const int &per) {
        levelIds << id;
        if (id == soundWidget(window, "microphone")->deviceId())
            micLevels << per;
    });
    ASSERT_TRUE(waitUntil([&] { return micLevels.size() >= 3; })) << levelIds.join(',').toStdString();
    EXPECT_EQ(micMeter->level(), qBound(0, micLevels.last(), 100));
    QStringList shown;
    for (int level : micLevels)
        shown << QString::number(level);
    std::cout << "microphone levels: " << shown.join(' ').toStdString() << std::endl;

    // A second source makes the list button appear.
    const QString second = QStringLiteral("tavo_mw_src_%1").arg(QCoreApplication::applicationPid());
    const int module = pactlLoad({ QStringLiteral("module-sine-source"), "source_name=" + second });
    ASSERT_GE(module, 0);
    QPushButton *listButton = window.findChild<QPushButton *>("MicroPhoneListBtn");
    ASSERT_TRUE(waitUntil([&] { return listButton->isVisible(); }));

    // Choose it, then unplug it: the smallest remaining id takes over and its levels arrive.
    QAction choose;
    choose.setData(second);
    window.onMenuMicroPhoneTriggered(&choose);
    ASSERT_EQ(soundWidget(window, "microphone")->deviceId(), second);
    ASSERT_TRUE(waitUntil([&] { return levelIds.contains(second); }));
    ASSERT_TRUE(pactlUnload(module));
    ASSERT_TRUE(waitUntil([&] { return soundWidget(window, "microphone")->deviceId() != second; }));
    const QString remaining = soundWidget(window, "microphone")->deviceId();
    EXPECT_FALSE(remaining.isEmpty());
    EXPECT_TRUE(commander.getAudioDeviceList().value(0).contains(remaining));
    levelIds.clear();
    ASSERT_TRUE(waitUntil([&] { return levelIds.contains(remaining); }));

    // The camera list follows the virtual camera.
    auto *cameraTool = qobject_cast<KsToolButton *>(window.findChild<QPushButton *>("camera")->parentWidget());
    EXPECT_TRUE(cameraTool->isEnabled());
    {
        ScopedEnv noCamera("TAVO_VIRTUAL_CAMERA", "0");
        pokeDevices();
        ASSERT_TRUE(waitUntil([&] { return !cameraTool->isEnabled(); }));
    }
    pokeDevices();
    ASSERT_TRUE(waitUntil([&] { return cameraTool->isEnabled(); }));
}
