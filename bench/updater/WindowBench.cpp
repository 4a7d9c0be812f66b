#include "WindowBench.h"

#include "BenchSupport.h"
#include "FakeCloudServer.h"
#include "FakeUpdarro.h"
#include "KsCloudKeys.h"
#include "KsIPC.h"
#include "KsUpdateMainPage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QSettings>
#include <QStackedWidget>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Measured runs per case in silentRun, not counting the warm-up.
const int kRuns = 10;
const int kEvents = 1000;

double percentile(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[std::min(values.size() - 1, size_t(p * values.size()))];
}

// Wraps one event in the "send" form used by the scripts below.
QJsonObject answer(const QJsonObject &event)
{
    return QJsonObject { { "send", event } };
}

// The fake answers every download at once: progress, downloaded, installed.
QJsonObject answeringScript(bool withCheck)
{
    // "$appname" is written literally into the script.
    const QJsonObject msg { { "customField_1", "$appname" } };
    QJsonObject events { { "ID_update_To_Server",
        QJsonArray { answer({ { "eventid", "ID_Server_Progress" }, { "msg", msg }, { "progess", 50 } }),
            answer({ { "eventid", "ID_Server_Finished" }, { "msg", msg }, { "result", true } }),
            answer({ { "eventid", "ID_Install_Finish" }, { "appname", "$appname" }, { "result", 0 } }) } } };
    // Adds a version-check answer naming 2.1.0 and two references. The reference list travels as a
    // JSON text inside a string field, not as a nested object.
    if (withCheck) {
        const QJsonArray refs { QJsonObject { { "firewareurl", "https://127.0.0.1/RefB.exe" }, { "firewarename", "B" },
                                    { "version", "1" } },
            QJsonObject {
                { "firewareurl", "https://127.0.0.1/RefA.exe" }, { "firewarename", "A" }, { "version", "1" } } };
        const QString reference = QString::fromUtf8(QJsonDocument(
            QJsonObject { { "data", QJsonObject { { "firewarename", "Bench" }, { "reference", refs } } } })
                                                        .toJson());
        events.insert("ID_Update_New_Version",
            QJsonArray { answer({ { "eventid", "ID_Check_Finish" }, { "appname", "$appname" }, { "version", "2.1.0" },
                { "reference", reference } }) });
    }
    return QJsonObject { { "events", events } };
}

// Failure to open is silent; the caller gets no result.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

void prepareProgram(const QString &t, const QString &cloud)
{
    const QString bin = QCoreApplication::applicationDirPath();
    for (const char *sub : { "app", "root/Pendra/Updarro/nginx-1.16.0", "sys/Pendra", "install", "runtime" })
        QDir().mkpath(t + '/' + sub);
    // QFile::copy does not overwrite, so copies already present in t are kept as they are.
    QFile::copy(bin + "/TavoSoftwareUpdate", t + "/app/TavoSoftwareUpdate");
    QFile::copy(bin + "/libKsIPC.so", t + "/app/libKsIPC.so");
    QFile::copy(bin + "/fakeupdarro", t + "/root/Pendra/Updarro/Updarro");
    QFile::copy(bin + "/libKsIPC.so", t + "/root/Pendra/Updarro/libKsIPC.so");
    QFile::copy(bin + "/updater_bench_standin", t + "/root/Pendra/Updarro/nginx-1.16.0/nginx");
    for (const QString &ini : { t + "/root/Pendra/Updarro/ServerVersion.ini", t + "/install/ServerVersion.ini" })
        QSettings(ini, QSettings::IniFormat).setValue("versionInformation/update_version", "1.0");
    QSettings app(t + "/app/app-version.ini", QSettings::IniFormat);
    app.setValue("versionInformation/productmodel", "TavoZeb");
    // 2.0.9 is the installed version; silentRun's cloud offers 2.1.0 first and 2.0.9 for the
    // reference.
    app.setValue("versionInformation/version", "2.0.9");
    app.setValue("versionInformation/updateHost", cloud);
    QSettings(t + "/sys/Pendra/TavoZeb.conf", QSettings::IniFormat).setValue("InstallPath", t + "/install");
    // The probe address matches the open /probe route that silentRun sets on the fake cloud.
    QSettings(t + "/sys/Pendra/Netcore.conf", QSettings::IniFormat)
        .setValue("openUrlSites", QStringList { cloud + "probe" });
    QFile::setPermissions(t + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The check-free script: here the version check goes to the cloud over HTTP, and the fake
    // service only answers downloads.
    writeFile(t + "/script.json", QJsonDocument(answeringScript(false)).toJson());
}

// One wall time in ms per run; exitZero counts runs that finished in time, exited normally and
// returned 0.
struct RunFigures
{
    std::vector<double> ms;
    int exitZero = 0;
};

RunFigures runs(const QString &program, const QProcessEnvironment &env, const QString &argument, int count)
{
    RunFigures figures;
    for (int i = 0; i < count; ++i) {
        QProcess process;
        process.setProcessEnvironment(env);
        QElapsedTimer wall;
        wall.start();
        process.start(program, { argument });
        // A run that hangs is recorded at about 30000 ms and does not count toward exitZero.
        const bool done = process.waitForFinished(30000);
        figures.ms.push_back(wall.nsecsElapsed() / 1e6);
        figures.exitZero += done && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 ? 1 : 0;
    }
    return figures;
}

} // namespace

void WindowBench::silentRun(const QString &t)
{
    fakecloud::Keys keys;
    keys.sessionKeys = { { "phpclient", KsCloudKeys::phpClientKey().toStdString() } };
    fakecloud::Options options;
    options.logRequests = false;
    fakecloud::FakeCloudServer cloud(keys, options);
    if (!cloud.start()) {
        std::printf("silent run: the fake cloud did not start\n");
        return;
    }
    fakecloud::Route open;
    open.checkAuth = false;
    // Any method on /probe is answered without checking authorization.
    cloud.setRoute("*", "/probe", open);
    const QJsonArray refs { QJsonObject { { "firewareurl", "https://127.0.0.1/RefB.exe" }, { "firewarename", "B" },
                                { "version", "1" } },
        QJsonObject { { "firewareurl", "https://127.0.0.1/RefA.exe" }, { "firewarename", "A" }, { "version", "1" } } };
    const QJsonObject reply { { "success", true },
        { "data",
            QJsonObject { { "firewareurl", "https://127.0.0.1/TavoZeb_2.1.exe" }, { "firewarename", "Tavo Zeb" },
                { "version", "2.1.0" }, { "reference", refs } } } };
    cloud.setReply("GET", "/api/firewares/upwarenew", 200, QJsonDocument(reply).toJson().toStdString());
    // Prepared only after the cloud starts, because its base URL goes into the settings files.
    prepareProgram(t, QString::fromStdString(cloud.baseUrl()));

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TAVO_PROGRAMDATA", t + "/root");
    env.insert("TAVO_SYSTEM_SETTINGS", t + "/sys");
    env.insert("XDG_RUNTIME_DIR", t + "/runtime");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("TAVO_FAKE_UPDARRO_SCRIPT", t + "/script.json");
    // A text lost while the service joins its line would otherwise hold a run for ten minutes.
    env.insert("TAVO_UPDATER_WAIT_MS", "5000,5000,5000");
    const QJsonObject property { { "appname", "BenchApp" }, { "autoupdate", false },
        { "versionInfoFilePath", t + "/app/app-version.ini" }, { "regeditversion", "V2.0.9" } };
    // The program's argument is the base64 of {"property":{...}}.
    const QString argument
        = QString::fromLatin1(QJsonDocument(QJsonObject { { "property", property } }).toJson().toBase64());

    // The warm-up run's time is discarded.
    runs(t + "/app/TavoSoftwareUpdate", env, argument, 1); // warm-up: starts the service programs
    const RunFigures full = runs(t + "/app/TavoSoftwareUpdate", env, argument, kRuns);
    // Reference: the same program where nothing needs updating (the cloud's version is the installed one).
    QJsonObject same = reply;
    // value() returns a copy, so the nested object is changed and inserted back; only data.version
    // changes, to match app-version.ini.
    QJsonObject data = same.value("data").toObject();
    data.insert("version", "2.0.9");
    same.insert("data", data);
    cloud.setReply("GET", "/api/firewares/upwarenew", 200, QJsonDocument(same).toJson().toStdString());
    const RunFigures reference = runs(t + "/app/TavoSoftwareUpdate", env, argument, kRuns);
    std::printf("silent run: %d runs (exit 0: %d), median %.0f ms from start to exit with two references and the "
                "main installed (target < 1500)\n",
        kRuns, full.exitZero, BenchSupport::median(full.ms));
    std::printf("silent run reference: nothing to install, median %.0f ms (exit 0: %d); ratio %.2f\n",
        BenchSupport::median(reference.ms), reference.exitZero,
        BenchSupport::median(full.ms) / std::max(BenchSupport::median(reference.ms), 1e-6));
}

namespace {

// The longest lateness of a 10 ms timer while the event loop runs until done() holds.
template <typename Done> double longestStallMs(Done done, int limitMs)
{
    // Lateness is the gap between ticks minus the 10 ms interval. Example: a 12.5 ms gap gives 2.5
    // ms. worst starts at 0, so early ticks never count below zero. The loop stops at limitMs even
    // when done() never holds, so callers check their condition again afterwards.
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    double worst = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        worst = std::max(worst, (now - last) / 1e6 - 10.0);
        last = now;
    });
    tick.start(10);
    // AllEvents with a 5 ms bound returns without waiting, so the loop polls done() often.
    while (!done() && clock.elapsed() < limitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return worst;
}

} // namespace

void WindowBench::guiThread(const QString &t)
{
    // A private runtime folder for the IPC objects created below; the environment variable is set
    // before any of them exists.
    QDir().mkpath(t + "/gui-runtime");
    QFile::setPermissions(t + "/gui-runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(t + "/gui-runtime"));
    // Set as properties on the application object before either page is built.
    for (const auto &p :
        std::initializer_list<std::pair<const char *, QVariant>> { { "autoupdate", false }, { "newupdate", false },
            { "productmodel", "TavoZeb" }, { "buildversion", "2.0.9" }, { "regeditversion", "V2.0.9" },
            { "projectName", "Tavo Zeb" }, { "style", "1" }, { "scalefactor", 2.0 }, { "host", "https://127.0.0.1/" } })
        qApp->setProperty(p.first, p.second);

    // Idle reference: the same timer with nothing else to do for a second.
    const double idle = longestStallMs([] { return false; }, 1000);

    // The whole silent flow over the IPC line, the window built at scale 2.0 inside it.
    FakeUpdarro fake(answeringScript(true));
    // The service end of the line. Received texts go to the fake, and the fake's replies go back
    // out through the same object.
    KsIPC serviceSide(23336, true);
    QObject::connect(&serviceSide, &KsIPC::sigRecvInfo, &fake, &FakeUpdarro::receiveText);
    QObject::connect(
        &fake, &FakeUpdarro::sendText, &serviceSide, [&](const QString &text) { serviceSide.sentInfo(text); });
    // Counts download requests; the printed figure is this count.
    int installs = 0;
    QObject::connect(&fake, &FakeUpdarro::requestReceived, [&](const QJsonObject &request) {
        installs += request.value("eventid").toString() == "ID_update_To_Server" ? 1 : 0;
    });
    double flowStall = 0;
    bool ended = false;
    {
        // The page is scoped so that it is destroyed before the second part builds its own.
        KsUpdateMainPage page(2.0);
        // Queued with a zero timer, setParam runs inside the measuring loop, so its cost shows in
        // the stall figure.
        QTimer::singleShot(0, [&] { page.setParam(QJsonObject()); });
        flowStall = longestStallMs([&] { return page.isClosing(); }, 10000);
        // false when the 10 s limit ended the wait first.
        ended = page.isClosing();
    }
    std::printf("GUI thread: longest 10 ms timer lateness %.1f ms over a silent flow at scale 2.0 (%s, %d downloads; "
                "target < 50); idle reference %.1f ms\n",
        flowStall, ended ? "ended" : "NOT ENDED", installs, idle);

    // Events to the handler: progress texts from the service side until the label shows each.
    qApp->setProperty("autoupdate", true);
    // This fake answers only the version check, so downloads get no scripted progress; the loop
    // below sends progress itself.
    FakeUpdarro quiet(QJsonObject { { "events",
        QJsonObject { { "ID_Update_New_Version",
            answeringScript(true).value("events").toObject().value("ID_Update_New_Version") } } } });
    // Without disconnecting, every request would also reach the first fake and get its scripted
    // answers.
    QObject::disconnect(&serviceSide, nullptr, &fake, nullptr);
    QObject::connect(&serviceSide, &KsIPC::sigRecvInfo, &quiet, &FakeUpdarro::receiveText);
    QObject::connect(
        &quiet, &FakeUpdarro::sendText, &serviceSide, [&](const QString &text) { serviceSide.sentInfo(text); });
    KsUpdateMainPage page(1.0);
    page.setParam(QJsonObject());
    auto *stack = page.findChild<QStackedWidget *>("pageStack");
    longestStallMs([&] { return stack->currentIndex() == 6; }, 10000);
    // Invoked by name, so the slot must exist under this name; otherwise invokeMethod returns
    // false and nothing happens.
    QMetaObject::invokeMethod(&page, "slotClickedDownloadNow", Q_ARG(bool, false));
    longestStallMs([&] { return quiet.receivedCount("ID_update_To_Server") > 0; }, 10000);
    QLabel *percent = page.findChild<QLabel *>("percentLabel");
    // The application name of the last request received, so that the progress texts address this
    // page.
    const QString appName = quiet.received().last().value("property").toObject().value("appname").toString();
    std::vector<double> latencies;
    std::vector<double> bare;
    // A second endpoint on the same port, a bare receiver that only stores the last text.
    KsIPC probe(23336, true);
    QString lastBare;
    QObject::connect(&probe, &KsIPC::sigRecvInfo, [&](const QString &text) { lastBare = text; });
    for (int i = 0; i < kEvents; ++i) {
        // Cycles 1 to 98. Example: i = 97 gives 98 and i = 98 gives 1. Each value differs from the
        // previous one, so the wait cannot end on the label's old text.
        const int value = i % 98 + 1;
        const QString text = FakeUpdarro::encode(QJsonObject { { "eventid", "ID_Server_Progress" },
            { "msg", QJsonObject { { "customField_1", appName } } }, { "progess", value } });
        // Example: value 37 expects the label text "37%".
        const QString expected = QString("%1%").arg(value);
        QElapsedTimer wall;
        wall.start();
        serviceSide.sentInfo(text);
        // A label that never updates stops the wait after 2 s, and that case is recorded as about
        // 2000 ms.
        while (percent->text() != expected && wall.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        latencies.push_back(wall.nsecsElapsed() / 1e6);
        // Reference: the same text to a bare receiver on the line.
        wall.restart();
        // Appending i makes every reference text unique, so lastBare cannot match an earlier
        // iteration.
        serviceSide.sentInfo(text + QString::number(i));
        while (lastBare != text + QString::number(i) && wall.elapsed() < 2000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        bare.push_back(wall.nsecsElapsed() / 1e6);
    }
    std::printf("events: %d progress events from the service side to the window's label, p50 %.2f ms, p99 %.2f ms "
                "(target < 5); bare line reference p50 %.2f ms, p99 %.2f ms\n",
        kEvents, percentile(latencies, 0.5), percentile(latencies, 0.99), percentile(bare, 0.5),
        percentile(bare, 0.99));
}
