// Scan-code login benchmark, the store and the real login dialog against the in-process fake
// cloud (127.0.0.1 only):
// - the store's sltGeneratorLoginCode (code, QR encoding, PNG and cleanup) in a folder of 500
//   unrelated files (target < 20 ms), against the qrencode command line writing a PNG of the same
//   text (-s 5 -m 0 -l L -v 2 -8; ours should take no longer);
// - page 1 shown for 30 s with a scanned code whose avatar host never answers: the polls the
//   fake cloud receives (10 ± 1 at 3000 ms) and the GUI thread's longest stall once the first
//   scanned answer is shown (target < 50 ms), against the longest stall of a wait with the login
//   window closed; the showing and the first scanned answer (first paints) are printed apart;
// - polls after a switch to the account tab (none).
//
//   loginpages_code_bench [rounds=50] [seconds=30]

#include "FakeCloudServer.h"
#include "FakeCodeLogin.h"
#include "IKsUserledger.h"
#include "KsNetWorkManager.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

const char *const kCommonKey = "benchkey0pc1";
const char *const kOylaKey = "benchoylakey0123";
const char *const kOylaSecret = "benchoylasecret45";

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type >= QtWarningMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

// The longest gap between ticks of a 5 ms timer while events run for ms milliseconds.
double longestStallMs(int ms, const std::function<void()> &during = {})
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    double longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, (now - last) / 1e6);
        last = now;
    });
    tick.start(5);
    if (during)
        during();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return longest;
}

struct Bench
{
    QTemporaryDir home;
    fakecloud::FakeCodeLogin codeLogin; // outlives the server
    std::unique_ptr<fakecloud::FakeCloudServer> cloud;
    QString url;

    bool setUp()
    {
        qputenv("TAVO_PROGRAMDATA", home.filePath(QStringLiteral("data")).toUtf8());
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, home.filePath(QStringLiteral("etc")));
        {
            QSettings probe(QSettings::NativeFormat, QSettings::SystemScope, "Pendra", "Netcore");
            probe.setValue("probeHost", "127.0.0.1");
            probe.setValue("probePort", 9);
            QSettings keys(QSettings::NativeFormat, QSettings::SystemScope, "Pendra", "CloudKeys");
            keys.setValue("commonKey", kCommonKey);
            keys.setValue("oylaKey", kOylaKey);
            keys.setValue("oylaSecret", kOylaSecret);
        }
        fakecloud::Keys keys;
        keys.sessionKeys["pcclient"] = kCommonKey;
        keys.oylaKey = kOylaKey;
        keys.oylaSecret = kOylaSecret;
        fakecloud::Options options;
        options.logRequests = false;
        cloud = std::make_unique<fakecloud::FakeCloudServer>(keys, options);
        codeLogin.install(cloud->router());
        fakecloud::Route never;
        never.silent = true;
        never.checkAuth = false;
        cloud->setRoute("GET", "/avatar/never.png", never);
        if (!cloud->start())
            return false;
        url = QString::fromStdString(cloud->baseUrl());
        const QString workDir = home.filePath(QStringLiteral("work"));
        QDir().mkpath(workDir);
        QFile ini(workDir + QStringLiteral("/version.ini"));
        if (!ini.open(QIODevice::WriteOnly))
            return false;
        ini.write(QStringLiteral("[versionInformation]\ncloudHost=%1\ncloudOylaHost=%1\norgLoginHost=%1\n").arg(url).toUtf8());
        ini.close();
        for (const char *plugin : { TAVO_USERLEDGER_PLUGIN, TAVO_LOGINHUB_PLUGIN, TAVO_SPANLINK_PLUGIN }) {
            const QString target = QString::fromUtf8(plugin);
            QFile::link(target, workDir + QLatin1Char('/') + QFileInfo(target).fileName());
        }
        qApp->setProperty("workDir", workDir);
        qApp->setProperty("cloudHost", url);
        qApp->setProperty("cloudOylaHost", url);
        qApp->setProperty("logincodeUrl", QStringLiteral("api/login/code?client=pc"));
        return true;
    }
};

void generatorFigures(QObject *store, int rounds)
{
    const QString folder = qApp->property("userInfoDir").toString();
    for (int i = 0; i < 500; ++i) {
        QFile file(folder + QStringLiteral("/unrelated_%1.png").arg(i));
        file.open(QIODevice::WriteOnly);
        file.write("x");
    }
    QSignalSpy codes(store, SIGNAL(sglSendLoginCode(QString, QString, QString)));
    std::vector<double> ours;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer t;
        t.start();
        QMetaObject::invokeMethod(store, "sltGeneratorLoginCode");
        ours.push_back(t.nsecsElapsed() / 1e6);
    }
    const QString code = codes.last().at(0).toString();
    const QString text = qApp->property("cloudOylaHost").toString() + QStringLiteral("v1/web/redirect?code=") + code
        + QStringLiteral("&actionType=") + codes.last().at(1).toString() + QStringLiteral("&target=")
        + QString::fromLatin1((qApp->property("cloudHost").toString() + qApp->property("logincodeUrl").toString()
                                  + QStringLiteral("&appname=") + QCoreApplication::applicationName())
                                  .toUtf8()
                                  .toBase64());
    std::vector<double> theirs;
    const QString out = folder + QStringLiteral("/qrencode_ref.png");
    for (int i = 0; i < std::max(5, rounds / 5); ++i) {
        QProcess qrencode;
        QElapsedTimer t;
        t.start();
        qrencode.start(QStringLiteral("qrencode"),
            { "-s", "5", "-m", "0", "-l", "L", "-v", "2", "-8", "-o", out, text });
        if (!qrencode.waitForFinished(10000) || qrencode.exitCode() != 0) {
            std::printf("qrencode command line: not available (%s)\n", qPrintable(qrencode.errorString()));
            theirs.clear();
            break;
        }
        theirs.push_back(t.nsecsElapsed() / 1e6);
    }
    const double ourMs = median(ours);
    std::printf("sltGeneratorLoginCode, 500 files     median %8.3f ms; target < 20 ms: %s\n", ourMs,
        ourMs < 20 ? "met" : "MISSED");
    if (!theirs.empty()) {
        const double theirMs = median(theirs);
        std::printf("qrencode command line, same text     median %8.3f ms; ours <= its time: %s\n", theirMs,
            ourMs <= theirMs ? "met" : "MISSED");
    }
}

QWidget *visibleDialog()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("KsCommonLoginDialog") && widget->isVisible())
            return widget;
    }
    return nullptr;
}

void pollFigures(Bench &bench, IKsUserledger *store, int seconds)
{
    const double idleStall = longestStallMs(3000);
    store->showLoginWindow(QJsonObject { { "scalefactor", 1.0 } }, {}, nullptr);
    QWidget *dialog = visibleDialog();
    if (!dialog) {
        std::printf("poll figures: no login window\n");
        return;
    }
    // A phone has scanned; its avatar host never answers.
    bench.codeLogin.scan("Bench", (bench.url + QStringLiteral("avatar/never.png")).toStdString());
    const std::size_t before = bench.codeLogin.polledCodes().size();
    // The first second holds the page's showing and the first picture, the next 3.5 s the first
    // scanned answer with the confirmation view's first paint; the stall that matters is the
    // polls' afterwards, while the avatar request hangs and times out.
    const double showing = longestStallMs(1000, [&] { QMetaObject::invokeMethod(dialog, "showPage", Q_ARG(int, 1)); });
    const double firstScan = longestStallMs(3500);
    const double stall = longestStallMs(seconds * 1000 - 4500);
    const std::size_t polls = bench.codeLogin.polledCodes().size() - before;
    const std::size_t expected = std::size_t(seconds / 3);
    std::printf("polls while page 1 is shown %2d s     %zu; expected %zu +- 1: %s\n", seconds, polls, expected,
        polls + 1 >= expected && polls <= expected + 1 ? "met" : "MISSED");
    std::printf("longest GUI stall, avatar never comes %8.3f ms; window closed %8.3f ms; target < 50 ms: %s\n", stall,
        idleStall, stall < 50 ? "met" : "MISSED");
    std::printf("longest GUI stall, showing page 1     %8.3f ms; first scanned answer %8.3f ms (first paints)\n",
        showing, firstScan);

    QMetaObject::invokeMethod(dialog, "sltLoginSheet", Q_ARG(int, 0), Q_ARG(QString, "tab_ID_ACCOUNT_LOGIN_"));
    const std::size_t atSwitch = bench.codeLogin.polledCodes().size();
    longestStallMs(7000);
    const std::size_t after = bench.codeLogin.polledCodes().size() - atSwitch;
    std::printf("polls in 7 s after the tab switch     %zu; expected 0: %s\n", after, after == 0 ? "met" : "MISSED");
    store->closeLoginWindow();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qInstallMessageHandler(quietMessages);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 50;
    const int seconds = argc > 2 ? std::max(3, atoi(argv[2])) : 30;
    Bench bench;
    if (!bench.setUp()) {
        std::fprintf(stderr, "loginpages_code_bench: cannot start the fake cloud\n");
        return 1;
    }
    int rc = 0;
    {
        KsNetWorkManager manager;
        IKsUserledger *store = manager.getLoginManager();
        if (!store) {
            std::fprintf(stderr, "loginpages_code_bench: no store plug-in\n");
            rc = 1;
        } else {
            generatorFigures(store->getObject(), rounds);
            pollFigures(bench, store, seconds);
        }
        for (QWidget *widget : QApplication::topLevelWidgets())
            widget->deleteLater();
        QCoreApplication::processEvents();
    }
    bench.cloud->stop();
    return rc;
}
