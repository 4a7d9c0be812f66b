// The recorder program as a user meets it, on the test display and sound server: start, a
// full-screen recording through the main window's buttons and the stop hot key, the file and
// its row, the usage events, the updater's argument and the single-instance hand-over.
#include "KsZebMainWidget.h"
#include "ProgramTestTools.h"
#include "ScopedEnv.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <iostream>

#include "ControllerFakes.h"

namespace {

// Keeps the screen changing, as a recording expects; a still screen yields almost no frames.
class AnimatedScreen : public QWidget
{
public:
    // A frameless window over the top 1920 by 600 pixels; each timer tick advances m_frame and
    // asks for a repaint, so successive grabs of the screen differ.
    AnimatedScreen()
    {
        setWindowFlags(Qt::FramelessWindowHint);
        setGeometry(0, 0, 1920, 600);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            ++m_frame;
            update();
        });
        // A 40 ms interval gives 25 repaints a second for as long as the widget lives.
        m_timer.start(40);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // The hue moves 7 degrees a frame and wraps at 360, so frame 52 gives hue 364 % 360 = 4;
        // the white square moves 23 pixels a frame and wraps across the width.
        p.fillRect(rect(), QColor::fromHsv((m_frame * 7) % 360, 200, 200));
        p.fillRect((m_frame * 23) % width(), 100, 120, 120, Qt::white);
    }

private:
    QTimer m_timer;
    int m_frame = 0;
};

// Returns the path of the first file under root, searched through subfolders and including hidden
// ones, whose name matches pattern, or an empty string when none does; with several matches the
// iterator's order decides which one is returned.
QString findFile(const QString &root, const QString &pattern)
{
    QDirIterator it(root, { pattern }, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    return it.hasNext() ? it.next() : QString();
}

} // namespace

class RecorderProgramTest : public ::testing::Test
{
protected:
    // Builds a temporary home and application folder so that the program's settings, recordings
    // and updater argument land where the test can inspect them and are removed with the fixture.
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid() && app.isValid());
        // A private application folder: the program, its libraries, a stand-in updater that
        // keeps its argument.
        const QDir bin(QStringLiteral(TAVO_BIN_DIR));
        ASSERT_TRUE(QFile::copy(bin.filePath("TavoZeb"), app.filePath("TavoZeb")));
        // Libraries are linked, not copied, so the application folder holds the program, its
        // libraries and the updater script side by side.
        for (const QString &lib : bin.entryList({ "lib*.so" }, QDir::Files))
            ASSERT_TRUE(QFile::link(bin.filePath(lib), app.filePath(lib)));
        QFile updater(app.filePath("TavoSoftwareUpdate"));
        ASSERT_TRUE(updater.open(QIODevice::WriteOnly));
        // The script writes its first argument, unchanged and without a newline, to the file named
        // by TAVO_TEST_UPDATER_ARG, which the test later decodes.
        updater.write("#!/bin/sh\nprintf '%s' \"$1\" > \"$TAVO_TEST_UPDATER_ARG\"\n");
        updater.close();
        // Without ExeOwner the program could not run the script and no argument file would appear.
        updater.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

        programData = home.filePath("programdata");
        // No first-use guide over the buttons.
        QSettings settings(programData + "/Pendra/TavoZeb/cfg/settings.ini", QSettings::IniFormat);
        // The settings file lies under programData, the same folder handed to the program through
        // TAVO_PROGRAMDATA below.
        settings.setValue("Setting/RectGuideVisible", "false");
        settings.sync();

        // Starts from the test's own environment, then points HOME and the XDG folders into the
        // temporary home so the program reads and writes only there.
        env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("TAVO_PROGRAMDATA", programData);
        env.insert("XDG_CONFIG_HOME", home.filePath(".config"));
        env.insert("XDG_DATA_HOME", home.filePath(".local/share"));
        env.insert("XDG_CACHE_HOME", home.filePath(".cache"));
        env.insert("TAVO_TEST_UPDATER_ARG", home.filePath("updater-arg.txt"));
        // Removed so the child uses Qt's default platform plugin rather than whatever the test
        // runner was given, and appears on the display the screenshots grab.
        env.remove("QT_QPA_PLATFORM");
        // A project file holding an empty JSON object, passed as the argument of each second
        // start.
        project = home.filePath("lesson.KSWK");
        QFile file(project);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{}");
        // Created up front so screenshots and the log can be saved even when an early step fails.
        QDir().mkpath(QStringLiteral(TAVO_CONTROLLER_ARTEFACTS));
    }

    void TearDown() override
    {
        // Asks the program to end first and waits up to 10 s, killing it only after that, so its
        // last output still reaches the saved log.
        if (recorder.state() != QProcess::NotRunning) {
            recorder.terminate();
            if (!recorder.waitForFinished(10000)) {
                recorder.kill();
                recorder.waitForFinished(5000);
            }
        }
        // The program's own log stays beside the screenshots.
        QFile file(QStringLiteral(TAVO_CONTROLLER_ARTEFACTS "/recorder.log"));
        if (file.open(QIODevice::WriteOnly))
            file.write(log().toUtf8());
    }

    // readAll drains the process's buffer, so each call appends only new output to m_log; any
    // other readAll on recorder would take text away from this log.
    QString log()
    {
        m_log += QString::fromUtf8(recorder.readAll());
        return m_log;
    }

    bool logHas(const QString &text) { return log().contains(text); }

    // A second start of the program with the given arguments; its exit code.
    int secondStart(const QStringList &arguments)
    {
        QProcess second;
        second.setProcessEnvironment(env);
        second.setProcessChannelMode(QProcess::MergedChannels);
        second.start(app.filePath("TavoZeb"), arguments);
        // Waits up to 15 s; -1 marks a hang and -2 a crash, so neither is mistaken for a real exit
        // code.
        if (!second.waitForFinished(15000)) {
            second.kill();
            second.waitForFinished();
            return -1;
        }
        return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -2;
    }

    // grabWindow(0) grabs the whole primary screen, not one window.
    QImage screenshot() const { return QGuiApplication::primaryScreen()->grabWindow(0).toImage(); }

    QTemporaryDir home;
    QTemporaryDir app;
    QString programData;
    QString project;
    QProcessEnvironment env;
    QProcess recorder;
    QString m_log;
};

// Drives the whole program through the real display: it shows the animated strip, builds a twin of
// the main window to learn where the buttons sit, starts the program, and checks each stage from
// the screen, from the program's merged log and from the files it writes; two timings are printed
// as figures.
TEST_F(RecorderProgramTest, FullScreenRecordingStoppedByHotKeyAndHandOver)
{
    AnimatedScreen animation;
    animation.show();

    // Where the buttons lie in the program's main window: the same window built here.
    qApp->setProperty("scalefactor", 1.0);
    qApp->setProperty("ID_RECT_GUIDE_VISIBLE", false);
    // A copy of the program's main window, built in the test with a fake commander, used only to
    // read its size and the positions of its buttons.
    FakeMainWidgetCommander view;
    KsZebMainWidget twin(&view, 1.0);
    // Laid out as when shown, without appearing on the screen.
    twin.setAttribute(Qt::WA_DontShowOnScreen);
    twin.show();
    const QSize mainSize = twin.size();
    // The window is taken as horizontally centred on a 1920-pixel-wide screen, so a 600-pixel-wide
    // window starts at x 660; the vertical expression works out to y 720.
    const QPoint mainPos((1920 - mainSize.width()) / 2, 1080 * 720 / 1080);
    auto centreOf = [&](const char *name) {
        auto *button = twin.findChild<QPushButton *>(QLatin1String(name));
        // Maps the button's centre into window coordinates and then onto the screen; a missing
        // button yields (-1, -1), which the ASSERT_GE checks below reject.
        return button ? mainPos + button->mapTo(&twin, button->rect().center()) : QPoint(-1, -1);
    };
    const QPoint fullScreen = centreOf("full_screen");
    const QPoint record = centreOf("record_btn");
    ASSERT_GE(fullScreen.x(), 0);
    ASSERT_GE(record.x(), 0);

    recorder.setProcessEnvironment(env);
    recorder.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer clock;
    clock.start();
    recorder.start(app.filePath("TavoZeb"), QStringList());
    ASSERT_TRUE(recorder.waitForStarted(10000));

    // Visible: the main window's dark tool bar is on the screen where the program puts it.
    QWidget *toolBarWidget = twin.findChild<QWidget *>("toolBar");
    ASSERT_NE(toolBarWidget, nullptr);
    // A point 8 pixels into the tool bar, in window coordinates, so adding mainPos gives its place
    // on the screen.
    const QPoint inWindow = toolBarWidget->mapTo(&twin, QPoint(8, 8));
    const QColor toolBar("#222222");
    // Polls for up to 20 s until that screen pixel is exactly #222222; any other colour, even a
    // close one, keeps waiting.
    const bool visible = waitUntil([&] { return screenshot().pixelColor(mainPos + inWindow) == toolBar; }, 20000);
    if (!visible)
        screenshot().save(QStringLiteral(TAVO_CONTROLLER_ARTEFACTS "/not_visible.png"));
    ASSERT_TRUE(visible) << "expected " << toolBar.name().toStdString() << " at " << (mainPos + inWindow).x() << ","
                         << (mainPos + inWindow).y() << " found "
                         << screenshot().pixelColor(mainPos + inWindow).name().toStdString() << "\n"
                         << log().toStdString();
    std::cout << "[ figures ] start to visible main window: " << clock.elapsed() << " ms" << std::endl;
    QTest::qWait(300);
    screenshot()
        .copy(QRect(mainPos - QPoint(20, 20), mainSize + QSize(40, 40)))
        .save(QStringLiteral(TAVO_CONTROLLER_ARTEFACTS "/main_window.png"));
    // The usage event name is matched with its quotes so that a longer name containing it does not
    // count.
    EXPECT_TRUE(logHas("\"app_launch\""));

    // The updater got its one argument, Base64 of the JSON with the automatic update off.
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(env.value("TAVO_TEST_UPDATER_ARG")); }, 5000));
    QFile argFile(env.value("TAVO_TEST_UPDATER_ARG"));
    ASSERT_TRUE(argFile.open(QIODevice::ReadOnly));
    // The file holds Base64 text that decodes to JSON; unreadable input gives an empty object, so
    // the checks below fail instead of crashing.
    const QJsonObject command = QJsonDocument::fromJson(QByteArray::fromBase64(argFile.readAll())).object();
    EXPECT_EQ(command.value("property").toObject().value("appname").toString(), "TavoZeb");
    ASSERT_TRUE(command.value("property").toObject().contains("autoupdate"));
    EXPECT_FALSE(command.value("property").toObject().value("autoupdate").toBool());

    // Full screen, record: the count-down, then the recording.
    ASSERT_TRUE(runTool(
        "xdotool", { "mousemove", QString::number(fullScreen.x()), QString::number(fullScreen.y()), "click", "1" }));
    // Each click is confirmed by a log line before the next click is sent.
    ASSERT_TRUE(waitUntil([&] { return logHas("onShowFullScreenWidget"); }, 5000)) << log().toStdString();
    ASSERT_TRUE(
        runTool("xdotool", { "mousemove", QString::number(record.x()), QString::number(record.y()), "click", "1" }));
    // Allows up to 15 s for the count-down to finish and the recording to begin.
    ASSERT_TRUE(waitUntil([&] { return logHas("KsZebMainUIController::onCountDownFinished"); }, 15000))
        << log().toStdString();
    EXPECT_TRUE(logHas("\"id_click_record\""));
    QTest::qWait(1500);
    screenshot().save(QStringLiteral(TAVO_CONTROLLER_ARTEFACTS "/recording_control_bar.png"));

    // While recording a second start only restores the windows.
    EXPECT_EQ(secondStart({ project }), 0);
    // The second start exits with 0, yet the running program logs that it refuses the project, and
    // the editor's openProject must not appear.
    EXPECT_TRUE(waitUntil([&] { return logHas("kswk not allowed to open."); }, 5000)) << log().toStdString();
    EXPECT_FALSE(logHas("TavoZebEdit::openProject"));
    QTest::qWait(1000);

    // The stop hot key; the file is written, listed and stored.
    const QString recordings = home.filePath("Documents/Corvisa/TavoZeb");
    // Restarted here so the second figure measures from the stop hot key until the file is listed.
    clock.restart();
    // Ctrl+F9 is sent to the display as a whole, not to one window.
    ASSERT_TRUE(runTool("xdotool", { "key", "ctrl+F9" }));
    ASSERT_TRUE(waitUntil([&] { return logHas("\"id_record\""); }, 15000)) << log().toStdString();
    const QString mp4 = findFile(recordings, "*.mp4");
    ASSERT_FALSE(mp4.isEmpty()) << log().toStdString();
    // Either of the two log lines is accepted as proof that the file reached the list.
    ASSERT_TRUE(waitUntil([&] { return logHas("KsFileListWidget::onFileAdded") || logHas("sgnlFileAdded"); }, 10000))
        << log().toStdString();
    std::cout << "[ figures ] stop hot key to file listed: " << clock.elapsed() << " ms" << std::endl;

    QProcess probe;
    // ffprobe prints the codec name of each stream, one per line; the file must hold an h264 video
    // stream and an aac audio stream.
    probe.start("ffprobe", { "-v", "error", "-show_entries", "stream=codec_name", "-of", "csv=p=0", mp4 });
    ASSERT_TRUE(probe.waitForFinished(20000));
    const QString streams = QString::fromUtf8(probe.readAllStandardOutput());
    EXPECT_TRUE(streams.contains("h264")) << streams.toStdString();
    EXPECT_TRUE(streams.contains("aac")) << streams.toStdString();

    const QString dbPath = findFile(recordings, "ZebData.db");
    ASSERT_FALSE(dbPath.isEmpty());
    {
        // A named connection leaves the default one alone; the inner scope ends every QSqlDatabase
        // copy before removeDatabase below.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "recorder_program_test");
        db.setDatabaseName(dbPath);
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        ASSERT_TRUE(query.exec("SELECT * FROM ZebData"));
        int rows = 0;
        bool found = false;
        while (query.next()) {
            ++rows;
            for (int i = 0; i < query.record().count(); ++i)
                found |= query.value(i).toString().contains(QFileInfo(mp4).completeBaseName());
        }
        // Exactly one row: the recording is stored once, not twice.
        EXPECT_EQ(rows, 1);
        EXPECT_TRUE(found);
        db.close();
    }
    QSqlDatabase::removeDatabase("recorder_program_test");

    EXPECT_TRUE(logHas("\"video_type\":\"fullscreen,\"")) << log().toStdString();

    // Not recording any more: the hand-over opens the project in the editor.
    EXPECT_EQ(secondStart({ project }), 0);
    EXPECT_TRUE(waitUntil([&] { return logHas("TavoZebEdit::openProject"); }, 5000)) << log().toStdString();
    // After handing over, the first program is still running.
    EXPECT_EQ(recorder.state(), QProcess::Running);
}
