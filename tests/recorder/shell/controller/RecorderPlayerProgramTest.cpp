// The recorder program on the test display after a recording: the player opens on the new
// file, Escape pauses and hides it and the main window comes back; the player and the media
// list are kept as pictures.
#include "ControllerFakes.h"
#include "KsZebMainWidget.h"
#include "ProgramTestTools.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <memory>

namespace {

// Keeps the screen changing, as a recording expects.
class MovingPicture : public QWidget
{
public:
    MovingPicture()
    {
        setWindowFlags(Qt::FramelessWindowHint);
        setGeometry(0, 0, 1920, 600);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            ++m_frame;
            update();
        });
        m_timer.start(40);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor::fromHsv((m_frame * 7) % 360, 200, 200));
        p.fillRect((m_frame * 23) % width(), 100, 120, 120, Qt::white);
    }

private:
    QTimer m_timer;
    int m_frame = 0;
};

bool xdotool(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    return tool.waitForFinished(10000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0;
}

bool clickAt(const QPoint &p)
{
    return xdotool({ "mousemove", QString::number(p.x()), QString::number(p.y()), "click", "1" });
}

QImage screenshot()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

QString xdotoolOutput(const QStringList &arguments)
{
    QProcess tool;
    tool.start(QStringLiteral("xdotool"), arguments);
    tool.waitForFinished(10000);
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// The shown top-level windows of a process and their sizes, as X knows them. Without a window
// manager the top-level windows are the root window's children.
QMap<QString, QSize> shownWindowsOf(qint64 pid)
{
    QMap<QString, QSize> shown;
    const QStringList ids
        = xdotoolOutput({ "search", "--onlyvisible", "--maxdepth", "1", "--name", "" }).split('\n', Qt::SkipEmptyParts);
    for (const QString &id : ids) {
        if (xdotoolOutput({ "getwindowpid", id }).trimmed().toLongLong() != pid)
            continue;
        QSize size;
        for (const QString &line : xdotoolOutput({ "getwindowgeometry", "--shell", id }).split('\n')) {
            if (line.startsWith(QLatin1String("WIDTH=")))
                size.setWidth(line.mid(6).toInt());
            else if (line.startsWith(QLatin1String("HEIGHT=")))
                size.setHeight(line.mid(7).toInt());
        }
        shown.insert(id, size);
    }
    return shown;
}

QString largestWindowOf(qint64 pid)
{
    QString best;
    int bestArea = 0;
    const QMap<QString, QSize> shown = shownWindowsOf(pid);
    for (auto it = shown.constBegin(); it != shown.constEnd(); ++it) {
        if (it.value().width() * it.value().height() > bestArea) {
            bestArea = it.value().width() * it.value().height();
            best = it.key();
        }
    }
    return best;
}

} // namespace

class RecorderPlayerProgramTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid() && app.isValid());
        const QDir bin(QStringLiteral(TAVO_BIN_DIR));
        ASSERT_TRUE(QFile::copy(bin.filePath("TavoZeb"), app.filePath("TavoZeb")));
        for (const QString &lib : bin.entryList({ "lib*.so" }, QDir::Files))
            ASSERT_TRUE(QFile::link(bin.filePath(lib), app.filePath(lib)));
        const QString programData = home.filePath("programdata");
        QSettings settings(programData + "/Pendra/TavoZeb/cfg/settings.ini", QSettings::IniFormat);
        settings.setValue("Setting/RectGuideVisible", "false");
        settings.sync();

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("TAVO_PROGRAMDATA", programData);
        env.insert("XDG_CONFIG_HOME", home.filePath(".config"));
        env.insert("XDG_DATA_HOME", home.filePath(".local/share"));
        env.insert("XDG_CACHE_HOME", home.filePath(".cache"));
        env.insert("SDL_AUDIODRIVER", "dummy");
        env.remove("QT_QPA_PLATFORM");
        recorder.setProcessEnvironment(env);
        recorder.setProcessChannelMode(QProcess::MergedChannels);
        QDir().mkpath(QStringLiteral(TAVO_CONTROLLER_ARTEFACTS));
    }

    void TearDown() override
    {
        if (recorder.state() != QProcess::NotRunning) {
            recorder.terminate();
            if (!recorder.waitForFinished(10000)) {
                recorder.kill();
                recorder.waitForFinished(5000);
            }
        }
        QFile file(QStringLiteral(TAVO_CONTROLLER_ARTEFACTS "/recorder_player.log"));
        if (file.open(QIODevice::WriteOnly))
            file.write(log().toUtf8());
    }

    QString log()
    {
        m_log += QString::fromUtf8(recorder.readAll());
        return m_log;
    }
    bool waitLog(const QString &text, int timeoutMs)
    {
        return waitUntil([&] { return log().contains(text); }, timeoutMs);
    }

    // Where the program puts its main window and buttons: the same window built here, off screen.
    void buildTwin()
    {
        qApp->setProperty("scalefactor", 1.0);
        qApp->setProperty("ID_RECT_GUIDE_VISIBLE", false);
        m_twin = std::make_unique<KsZebMainWidget>(&m_view, 1.0);
        m_twin->setAttribute(Qt::WA_DontShowOnScreen);
        m_twin->show();
        m_mainPos = QPoint((1920 - m_twin->width()) / 2, 720);
        QWidget *toolBar = m_twin->findChild<QWidget *>("toolBar");
        ASSERT_NE(toolBar, nullptr);
        m_toolBarPixel = m_mainPos + toolBar->mapTo(m_twin.get(), QPoint(8, 8));
    }
    QPoint centreOf(const char *name) const
    {
        auto *w = m_twin->findChild<QWidget *>(QLatin1String(name));
        return w ? m_mainPos + w->mapTo(m_twin.get(), w->rect().center()) : QPoint(-1, -1);
    }
    bool mainWindowShown() const { return screenshot().pixelColor(m_toolBarPixel) == QColor("#222222"); }

    // Starts the program, records a few seconds in full screen and stops: the player starts.
    void recordIntoThePlayer()
    {
        recorder.start(app.filePath("TavoZeb"), QStringList());
        ASSERT_TRUE(recorder.waitForStarted(10000));
        ASSERT_TRUE(waitUntil([this] { return mainWindowShown(); }, 20000)) << log().toStdString();
        ASSERT_TRUE(clickAt(centreOf("full_screen")));
        ASSERT_TRUE(waitLog("onShowFullScreenWidget", 5000)) << log().toStdString();
        ASSERT_TRUE(clickAt(centreOf("record_btn")));
        ASSERT_TRUE(waitLog("KsZebMainUIController::onCountDownFinished", 15000)) << log().toStdString();
        QTest::qWait(2500);
        ASSERT_TRUE(xdotool({ "key", "ctrl+F9" }));
        ASSERT_TRUE(waitLog("KsAVPlayWidget::onAVStarted", 20000)) << log().toStdString();
    }

    QTemporaryDir home;
    QTemporaryDir app;
    QProcess recorder;
    QString m_log;
    FakeMainWidgetCommander m_view;
    std::unique_ptr<KsZebMainWidget> m_twin;
    QPoint m_mainPos;
    QPoint m_toolBarPixel;
};

TEST_F(RecorderPlayerProgramTest, EscapeInThePlayerAfterARecordingBringsBackTheMainWindow)
{
    MovingPicture animation;
    animation.show();

    ASSERT_NO_FATAL_FAILURE(buildTwin());
    const QPoint mediaList = centreOf("main_file_btn");
    ASSERT_GE(mediaList.x(), 0);
    // The player opens on the new recording and plays it.
    ASSERT_NO_FATAL_FAILURE(recordIntoThePlayer());
    QTest::qWait(800);
    screenshot().save(QStringLiteral(TAVO_CONTROLLER_ARTEFACTS "/program_player.png"));
    EXPECT_FALSE(mainWindowShown());

    ASSERT_TRUE(xdotool({ "key", "Escape" }));
    EXPECT_TRUE(waitUntil([this] { return mainWindowShown(); }, 10000)) << log().toStdString();
    // The log file may reach the disk a moment after the window is back.
    EXPECT_TRUE(waitLog("KsZebMainUIController::onFileListFinished", 5000)) << log().toStdString();
    EXPECT_FALSE(log().contains("\"id_videoplay_exit\""));
    EXPECT_EQ(recorder.state(), QProcess::Running);

    // The media list, as the user opens it next.
    ASSERT_TRUE(clickAt(mediaList));
    ASSERT_TRUE(waitLog("KsFileListWidget::showEvent", 10000)) << log().toStdString();
    QTest::qWait(500);
    screenshot().save(QStringLiteral(TAVO_CONTROLLER_ARTEFACTS "/program_media_list.png"));
}

TEST_F(RecorderPlayerProgramTest, EditFromThePlayerOpensTheEditorWithTheRecording)
{
    MovingPicture animation;
    animation.show();
    ASSERT_NO_FATAL_FAILURE(buildTwin());
    ASSERT_NO_FATAL_FAILURE(recordIntoThePlayer());
    QTest::qWait(500);

    // The player's edit button, where the centred player shows it on the 1920x1080 display.
    ASSERT_TRUE(clickAt(QPoint(1292, 787)));
    ASSERT_TRUE(waitLog("TavoZebEdit::addSourceFiles", 10000)) << log().toStdString();
    const QString recordings = home.filePath("Documents/Corvisa/TavoZeb");
    EXPECT_TRUE(log().contains(recordings)) << log().toStdString();
    EXPECT_TRUE(waitLog("KsVideoWidget::onSetMediafeed", 15000)) << log().toStdString();
    QTest::qWait(1000);
    screenshot().save(QStringLiteral(TAVO_CONTROLLER_ARTEFACTS "/program_editor.png"));
    EXPECT_EQ(recorder.state(), QProcess::Running);

    // The guide is sized for the maximised window, which no window manager makes here: its close
    // button lies right of the window, so the guide is stepped through to its end instead.
    const QString settingsPath = home.filePath("programdata/Pendra/TavoZeb/cfg/settings.ini");
    for (int step = 1; step <= 5; ++step) {
        ASSERT_TRUE(clickAt(QPoint(800, 500)));
        QTest::qWait(300);
    }
    EXPECT_TRUE(waitUntil(
        [&] {
            QSettings settings(settingsPath, QSettings::IniFormat);
            return settings.value("Setting/EditGuideVisible").toString() == QLatin1String("false");
        },
        5000));
    EXPECT_EQ(recorder.state(), QProcess::Running);
}

TEST_F(RecorderPlayerProgramTest, EditFromTheMediaListRowOpensTheEditorWhoseCloseBringsBackTheRecorder)
{
    MovingPicture animation;
    animation.show();
    ASSERT_NO_FATAL_FAILURE(buildTwin());
    ASSERT_NO_FATAL_FAILURE(recordIntoThePlayer());
    QTest::qWait(500);
    ASSERT_TRUE(xdotool({ "key", "Escape" }));
    ASSERT_TRUE(waitUntil([this] { return mainWindowShown(); }, 10000)) << log().toStdString();

    // The media list, centred on the 1920x1080 display: its one row, then its edit button.
    ASSERT_TRUE(clickAt(centreOf("main_file_btn")));
    ASSERT_TRUE(waitLog("KsFileListWidget::showEvent", 10000)) << log().toStdString();
    QTest::qWait(500);
    ASSERT_TRUE(clickAt(QPoint(774, 377)));
    QTest::qWait(500);
    screenshot().save(QStringLiteral(TAVO_CONTROLLER_ARTEFACTS "/program_media_list_selected.png"));
    ASSERT_TRUE(clickAt(QPoint(736, 700)));
    ASSERT_TRUE(waitLog("TavoZebEdit::addSourceFiles", 10000)) << log().toStdString();
    const QString recordings = home.filePath("Documents/Corvisa/TavoZeb");
    ASSERT_TRUE(waitLog("KsVideoWidget::onSetMediafeed", 15000)) << log().toStdString();
    const QString text = log();
    const int added = text.indexOf("TavoZebEdit::addSourceFiles");
    EXPECT_LT(added, text.indexOf("KsVideoWidget::onSetMediafeed"));
    EXPECT_TRUE(text.mid(added, text.indexOf('\n', added) - added).contains(recordings))
        << "the recording's own path goes to the editor";

    // No window manager maximises the editor here; the test does, so that its guide (sized for the
    // whole screen) shows whole, with its close button at the picture's top right.
    const QString editorWindow = largestWindowOf(recorder.processId());
    ASSERT_FALSE(editorWindow.isEmpty());
    ASSERT_TRUE(xdotool({ "windowmove", editorWindow, "0", "0" }));
    ASSERT_TRUE(xdotool({ "windowsize", editorWindow, "1920", "1080" }));
    QTest::qWait(1000);
    screenshot().save(QStringLiteral(TAVO_CONTROLLER_ARTEFACTS "/program_editor_from_list.png"));
    const QString settingsPath = home.filePath("programdata/Pendra/TavoZeb/cfg/settings.ini");
    auto guideSeen = [&] {
        QSettings settings(settingsPath, QSettings::IniFormat);
        return settings.value("Setting/EditGuideVisible").toString() == QLatin1String("false");
    };
    EXPECT_FALSE(guideSeen());
    ASSERT_TRUE(clickAt(QPoint(1491, 242)));
    EXPECT_TRUE(waitUntil(guideSeen, 5000));
    QTest::qWait(500);
    screenshot().save(QStringLiteral(TAVO_CONTROLLER_ARTEFACTS "/program_editor_guide_closed.png"));
    // The recorder's main window is known by its size; it stays away while the editor is open.
    auto recorderShown = [&] { return shownWindowsOf(recorder.processId()).values().contains(m_twin->size()); };
    EXPECT_FALSE(recorderShown());

    // The editor's own close button. Opening a recording for editing is no edit, so nothing is
    // asked: the editor goes and the recorder comes back.
    ASSERT_TRUE(clickAt(QPoint(1899, 18)));
    EXPECT_TRUE(waitLog("KsZebMainUIController::onEditWindowClosed", 5000)) << log().toStdString();
    EXPECT_TRUE(waitUntil([&] { return !shownWindowsOf(recorder.processId()).contains(editorWindow); }, 5000));
    EXPECT_TRUE(waitUntil(recorderShown, 10000));
    screenshot().save(QStringLiteral(TAVO_CONTROLLER_ARTEFACTS "/program_editor_closed.png"));
    EXPECT_EQ(recorder.state(), QProcess::Running);
}
