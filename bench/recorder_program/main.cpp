// Starts the recorder program TavoZeb (from this program's folder) in a temporary home, N
// times, and prints per round: milliseconds from the start to the main window on the screen,
// and from the stop hot key (Ctrl+F9, through xdotool) to the recording listed in the media
// list. Each round records full screen for two seconds after the count-down.
//
// Usage: bench_recorder_program [rounds=3]   (on an X display with a sound server, no other
// recorder running; scripts/test-env.sh gives both)

#include "IKsMainWidgetCommander.h"
#include "KsZebMainWidget.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The main window of this program is only measured, never driven.
class NoCommander : public IKsMainWidgetCommander
{
public:
    // Each query answers an empty list or a fixed result, so the twin built in main needs no audio
    // devices, camera or login.
    QMap<int, QMap<QString, QString>> getAudioDeviceList() override { return {}; }
    QString getDefaultMicrophone() const override { return QString(); }
    void setAudioDevices(const QStringList &) override { }
    QVector<KsCameraEntry> getCameraFullNameList() override { return {}; }
    bool selectCamera(const KsCameraEntry &) override { return false; }
    bool startPreviewCamera() override { return false; }
    bool stopPreviewCamera() override { return true; }
    void showLogin(QWidget *) override { }
    bool logout() override { return true; }
};

// Polls done, handling this process's events for up to 10 ms and then sleeping 5 ms between polls.
// It returns false once more than timeoutMs has passed. With a predicate that never holds, as
// after the count-down, it is a plain wait that keeps events flowing.
bool waitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    return true;
}

void xdotool(const QStringList &arguments)
{
    // Blocks until xdotool exits; its exit code is ignored.
    QProcess::execute("xdotool", arguments);
}

void click(const QPoint &at)
{
    // Moves the pointer to absolute screen coordinates and presses the left button there.
    xdotool({ "mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1" });
}

struct Round
{
    // -1 marks a step that timed out; these values still enter the sorted medians.
    qint64 visibleMs = -1;
    qint64 listedMs = -1;
};

Round runRound(const QPoint &probe, const QPoint &fullScreen, const QPoint &record)
{
    Round round;
    // Each round gets a fresh home, so no settings or recordings carry over; it is removed on
    // return, after the recorder object is destroyed.
    QTemporaryDir home;
    // Turns the guide off before start, the same choice main makes for the twin, so the two
    // windows lay out alike.
    QSettings settings(home.filePath("pd/Pendra/TavoZeb/cfg/settings.ini"), QSettings::IniFormat);
    settings.setValue("Setting/RectGuideVisible", "false");
    settings.sync();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", home.path());
    env.insert("TAVO_PROGRAMDATA", home.filePath("pd"));
    env.insert("XDG_CONFIG_HOME", home.filePath(".config"));
    env.insert("XDG_DATA_HOME", home.filePath(".local/share"));

    QProcess recorder;
    recorder.setProcessEnvironment(env);
    // Output and errors arrive merged, so logHas sees both.
    recorder.setProcessChannelMode(QProcess::MergedChannels);
    QString log;
    // Each call appends the output that arrived since the last one, so a line split across reads
    // still matches; the whole log is kept for the failure dump.
    auto logHas = [&](const char *text) {
        log += QString::fromUtf8(recorder.readAll());
        return log.contains(QLatin1String(text));
    };
    // Grabs the whole screen on each poll and reads the pixel at probe.
    auto pixel = [&] { return QGuiApplication::primaryScreen()->grabWindow(0).toImage().pixelColor(probe); };
    const QColor toolBar("#222222");

    QElapsedTimer clock;
    clock.start();
    recorder.start(QCoreApplication::applicationDirPath() + "/TavoZeb", QStringList());
    // The window counts as visible when the probe pixel turns exactly the toolbar colour; the time
    // includes process start.
    if (waitFor([&] { return pixel() == toolBar; }, 20000))
        round.visibleMs = clock.elapsed();

    click(fullScreen);
    // The result of this wait is ignored, and record is clicked even if full-screen mode never
    // logged.
    waitFor([&] { return logHas("onShowFullScreenWidget"); }, 5000);
    click(record);
    if (waitFor([&] { return logHas("KsZebMainUIController::onCountDownFinished"); }, 15000)) {
        waitFor([] { return false; }, 2000);
        // Restarted here so listedMs counts only from the hot key to the file-added log line.
        clock.restart();
        xdotool({ "key", "ctrl+F9" });
        if (waitFor([&] { return logHas("KsFileListWidget::onFileAdded"); }, 15000))
            round.listedMs = clock.elapsed();
    }
    // Only the last 3000 characters of the log are printed.
    if (round.listedMs < 0)
        std::fprintf(stderr, "round failed; the program's log:\n%s\n", qPrintable(log.right(3000)));
    // Asks the recorder to end, and kills it if it is still running after 10 s.
    recorder.terminate();
    if (!recorder.waitForFinished(10000)) {
        recorder.kill();
        recorder.waitForFinished(5000);
    }
    return round;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // An argument that is not a positive number becomes 1, since atoi gives 0 on text.
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 3;

    // Where the program puts its main window and buttons: the same window laid out here.
    app.setProperty("scalefactor", 1.0);
    app.setProperty("ID_RECT_GUIDE_VISIBLE", false);
    NoCommander commander;
    KsZebMainWidget twin(&commander, 1.0);
    // show() lays the twin out without putting it on screen, so its size and child geometry can be
    // read.
    twin.setAttribute(Qt::WA_DontShowOnScreen);
    twin.show();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // Assumes the program centres its window horizontally and puts its top at 720/1080 of the
    // screen height; example: a 1920x1080 screen and an 800-wide twin give origin (560, 720).
    const QPoint origin((screen.width() - twin.width()) / 2, screen.height() * 720 / 1080);
    auto centre = [&](const char *name) {
        auto *button = twin.findChild<QPushButton *>(QLatin1String(name));
        // A missing button gives QPoint() without the origin, so the click would land at the
        // screen's top-left corner.
        return button ? origin + button->mapTo(&twin, button->rect().center()) : QPoint();
    };
    QWidget *toolBar = twin.findChild<QWidget *>("toolBar");
    // Without a toolbar the probe falls back to the origin itself.
    const QPoint probe = origin + (toolBar ? toolBar->mapTo(&twin, QPoint(8, 8)) : QPoint());
    const QPoint fullScreen = centre("full_screen");
    const QPoint record = centre("record_btn");
    twin.hide();

    std::printf("round  start-to-visible-ms  stop-to-listed-ms\n");
    std::vector<qint64> visible;
    std::vector<qint64> listed;
    for (int i = 0; i < rounds; ++i) {
        const Round r = runRound(probe, fullScreen, record);
        std::printf("%5d  %19lld  %17lld\n", i + 1, (long long)r.visibleMs, (long long)r.listedMs);
        std::fflush(stdout);
        visible.push_back(r.visibleMs);
        listed.push_back(r.listedMs);
    }
    // After sorting, the middle element is the median: index 1 for three rounds, the upper middle
    // for an even count; failed rounds (-1) sort first and pull it down.
    std::sort(visible.begin(), visible.end());
    std::sort(listed.begin(), listed.end());
    std::printf("median start-to-visible: %lld ms (target under 2000)\n", (long long)visible[visible.size() / 2]);
    std::printf("median stop-to-listed:   %lld ms (target under 1000)\n", (long long)listed[listed.size() / 2]);
    return 0;
}
