// loginhub_flows_bench: the login dialog's flows through the plug-in, offscreen, against the
// fakecloud program (demo account, scripted scan-code poll).
//   1. 200 account logins (after 20 to warm up) from the account page's signal to the record at
//      the receiver: median and p95; in the same run 200 bare KsCloudOperator::loginProcess to
//      sigInfoMain as the reference, and ours over that.
//   2. The scan-code poll at a 20 ms interval for 10 s: process CPU per answered poll.

#include "BenchSupport.h"
#include "IKsLoginhub.h"
#include "KsCloudKeys.h"
#include "KsCloudOperator.h"
#include "RecordingLoginStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QPluginLoader>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// 200 timed logins follow 20 warm-up ones. Polling every 20 ms for 10 s allows at most 500 polls.
const int kLogins = 200;
const int kWarmup = 20;
const int kPollMs = 20;
const int kPollRunMs = 10000;
const char *const kUser = "13800000000";
const char *const kPassword = "bench pw";

// Runs events until done() holds, checking it before each pass. Returns false once more than
// limitMs milliseconds have passed without it holding.
bool waitUntil(const std::function<bool()> &done, int limitMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return true;
}

// Writes a script for fakecloud holding the keys from KsCloudKeys and one route that answers the
// scan-code poll GET with success and empty data. It then starts fakecloud from this program's
// folder with the demo account and reads the first output line as the port. A failure to write, to
// start or to print a positive port gives an empty string.
QString startServer(QProcess &server, const QTemporaryDir &dir)
{
    const QJsonObject poll { { "method", "GET" }, { "path", "/v1/web/redirect/pcenter" },
        { "json", QJsonObject { { "success", true }, { "data", QJsonObject() } } } };
    const QJsonObject keys { { "session", QJsonObject { { "pcclient", KsCloudKeys::commonKey() } } },
        { "oylaKey", KsCloudKeys::oylaKey() }, { "oylaSecret", KsCloudKeys::oylaSecret() } };
    const QJsonObject script { { "keys", keys }, { "routes", QJsonArray { poll } } };
    QFile file(dir.filePath("script.json"));
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(QJsonDocument(script).toJson());
    file.close();
    // Forwarding the error channel leaves standard output free for the port line.
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QCoreApplication::applicationDirPath() + "/fakecloud",
        { "--config", file.fileName(), "--quiet", "--demo-account", QString(kUser) + ":" + kPassword });
    if (!server.waitForStarted(5000) || !server.waitForReadyRead(5000))
        return QString();
    const int port = server.readLine().trimmed().toInt();
    return port > 0 ? QString("http://127.0.0.1:%1/").arg(port) : QString();
}

// Picks a nearest-rank percentile from a sorted copy at index floor(fraction × n), clamped to the
// last index. For 200 values, 0.5 picks index 100 and 0.95 picks index 190. The vector must not be
// empty, and main checks that before calling.
double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(fraction * values.size()))];
}

// Returns the first visible top-level widget that is or inherits KsCommonLoginDialog, or null.
QWidget *findDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("KsCommonLoginDialog") && widget->isVisible())
            return widget;
    }
    return nullptr;
}

// Searches all descendants and matches the exact class name, so unlike inherits it does not match
// subclasses.
QWidget *findChildOfClass(QObject *parent, const char *className)
{
    for (QWidget *child : parent->findChildren<QWidget *>()) {
        if (qstrcmp(child->metaObject()->className(), className) == 0)
            return child;
    }
    return nullptr;
}

// Page signal to the record at the receiver; empty on a failure.
std::vector<double> dialogLogins(QObject *page, const RecordingLoginStore &store)
{
    std::vector<double> times;
    // The receiver records an account login under this call text, so a login has arrived when the
    // count for it rises.
    const QString call = QStringLiteral("sltgoToCommonLogin(PantouraLoginSelf)");
    for (int i = 0; i < kWarmup + kLogins; ++i) {
        const int before = store.count(call);
        QElapsedTimer one;
        one.start();
        // Raises the page's signal by name with the user, the password, 0 and false. It then waits
        // up to 10 s for a new record, and the first timeout ends the run with an empty result.
        QMetaObject::invokeMethod(page, "sigLoginProcess", Q_ARG(QString, kUser), Q_ARG(QString, kPassword),
            Q_ARG(int, 0), Q_ARG(bool, false));
        if (!waitUntil([&] { return store.count(call) > before; }, 10000))
            return {};
        // The first 20 logins are warm-up and are not kept.
        if (i >= kWarmup)
            times.push_back(one.nsecsElapsed() / 1e6);
    }
    return times;
}

std::vector<double> bareLogins()
{
    // Runs the same loop on a fresh operator with no dialog, counting sigInfoMain answers, so the
    // ratio shows what the plug-in path adds.
    KsCloudOperator op;
    int logins = 0;
    QObject::connect(&op, &KsCloudOperator::sigInfoMain, [&](const QJsonObject &) { ++logins; });
    std::vector<double> times;
    for (int i = 0; i < kWarmup + kLogins; ++i) {
        const int before = logins;
        QElapsedTimer one;
        one.start();
        op.loginProcess(kUser, kPassword, 0, false);
        if (!waitUntil([&] { return logins > before; }, 10000))
            return {};
        if (i >= kWarmup)
            times.push_back(one.nsecsElapsed() / 1e6);
    }
    return times;
}

} // namespace

int main(int argc, char **argv)
{
    // The offscreen platform is forced, and TAVO_LOGINHUB_POLL_MS is set to 20 before the
    // application and the plug-in start.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TAVO_LOGINHUB_POLL_MS", QByteArray::number(kPollMs));
    QApplication app(argc, argv);
    // When TAVO_SYSTEM_SETTINGS names a folder, system-scope native settings are read from there.
    const QByteArray settingsFolder = qgetenv("TAVO_SYSTEM_SETTINGS");
    if (!settingsFolder.isEmpty())
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, QFile::decodeName(settingsFolder));
    // Debug and info output of the default category is silenced so it doesn't mix with the
    // figures.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false\ndefault.info=false"));

    QTemporaryDir dir;
    QProcess server;
    const QString base = startServer(server, dir);
    if (base.isEmpty()) {
        std::fprintf(stderr, "loginhub_flows_bench: the fakecloud program did not start\n");
        return 1;
    }
    QFile ini(dir.filePath("version.ini"));
    if (!ini.open(QIODevice::WriteOnly))
        return 1;
    // Both cloud hosts point at the fake server's base address, and the workDir property names the
    // folder that holds this file.
    ini.write(QString("[versionInformation]\ncloudHost=%1\ncloudOylaHost=%1\n").arg(base).toUtf8());
    ini.close();
    app.setProperty("workDir", dir.path());

    QPluginLoader loader(QStringLiteral(TAVO_LOGINHUB_PLUGIN));
    // instance() loads the plug-in, and a null or wrong-typed instance ends the run with the
    // loader's error.
    auto *hub = qobject_cast<IKsLoginhub *>(loader.instance());
    if (!hub) {
        std::fprintf(stderr, "cannot load the login plug-in: %s\n", qPrintable(loader.errorString()));
        return 1;
    }
    RecordingLoginStore store;
    // The store receives the records that dialogLogins counts.
    hub->getLoginWindow({ { "scalefactor", 1.0 }, { "appname", "TavoZeb" } }, {}, nullptr, &store);
    QWidget *dialog = findDialog();
    QWidget *accountPage = dialog ? findChildOfClass(dialog, "KsCommonLoginPage") : nullptr;
    if (!accountPage) {
        std::fprintf(stderr, "loginhub_flows_bench: no login window with an account page\n");
        return 1;
    }

    // The account page closes the window after a success; here one window takes every login.
    QObject::disconnect(accountPage, SIGNAL(sigCloseWindow(bool)), dialog, SLOT(sltCloseWindow(bool)));
    const std::vector<double> ours = dialogLogins(accountPage, store);
    const std::vector<double> bare = bareLogins();
    if (ours.empty() || bare.empty()) {
        std::fprintf(stderr, "loginhub_flows_bench: a login went unanswered\n");
        return 1;
    }
    const double oursMedian = percentile(ours, 0.5);
    const double bareMedian = percentile(bare, 0.5);
    std::printf("%d account logins, page signal to the record at the receiver: median %.2f ms (target < 10), "
                "p95 %.2f ms (target < 30)\n",
        kLogins, oursMedian, percentile(ours, 0.95));
    std::printf("bare operator logins to sigInfoMain: median %.2f ms, p95 %.2f ms; ours/bare %.2f (target <= 1.3)\n",
        bareMedian, percentile(bare, 0.95), bareMedian > 0 ? oursMedian / bareMedian : 0.0);

    // The spy counts the dialog's code-login answers. CPU is read around a 10 s run of a real
    // event loop and divided by the answered polls; 0.05 s over 500 polls is 0.1 ms per poll.
    QSignalSpy answers(dialog, SIGNAL(sigCodeLoginInfoMain(QJsonObject)));
    const double cpuBefore = BenchSupport::cpuSeconds(RUSAGE_SELF);
    QMetaObject::invokeMethod(dialog, "sltStartCodeLogin", Q_ARG(QString, "bench"), Q_ARG(QString, "login"));
    // A real event loop: the process sleeps between polls as the host's would.
    QEventLoop loop;
    QTimer::singleShot(kPollRunMs, &loop, &QEventLoop::quit);
    loop.exec();
    const double cpu = BenchSupport::cpuSeconds(RUSAGE_SELF) - cpuBefore;
    hub->closeLoginWindow();
    const int polls = answers.count();
    const double perPoll = polls > 0 ? cpu * 1000 / polls : 0.0;
    std::printf("scan-code poll every %d ms for %d s: %d answered polls (at most %d), CPU %.3f ms per poll "
                "(target < 0.2)\n",
        kPollMs, kPollRunMs / 1000, polls, kPollRunMs / kPollMs, perPoll);

    // Reference: the same poll requests from a bare operator on a plain timer.
    KsCloudOperator op;
    int bareAnswers = 0;
    QObject::connect(&op, &KsCloudOperator::sigCodeLoginInfoMain, [&](const QJsonObject &) { ++bareAnswers; });
    QTimer pollTimer;
    pollTimer.setInterval(kPollMs);
    // Each timer tick starts one more code-login request on the bare operator at the same 20 ms
    // interval.
    QObject::connect(&pollTimer, &QTimer::timeout, [&] { op.startCodeLogin("bench", "login"); });
    const double bareBefore = BenchSupport::cpuSeconds(RUSAGE_SELF);
    pollTimer.start();
    QEventLoop bareLoop;
    QTimer::singleShot(kPollRunMs, &bareLoop, &QEventLoop::quit);
    bareLoop.exec();
    pollTimer.stop();
    const double bareCpu = BenchSupport::cpuSeconds(RUSAGE_SELF) - bareBefore;
    const double barePerPoll = bareAnswers > 0 ? bareCpu * 1000 / bareAnswers : 0.0;
    std::printf("bare operator polls on a plain timer: %d answered, CPU %.3f ms per poll; dialog/bare %.2f\n",
        bareAnswers, barePerPoll, barePerPoll > 0 ? perPoll / barePerPoll : 0.0);

    server.terminate();
    server.waitForFinished(5000);
    // The exit status is 1 when no poll was answered.
    return polls > 0 ? 0 : 1;
}
