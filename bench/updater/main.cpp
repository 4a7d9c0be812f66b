// The updater's hot paths, each against a reference measured in the same run:
//   silent run: the program from start to exit, two references and the main installed through
//   the fake service answering at once (target < 1500 ms), against a run with nothing to install;
//   GUI thread: the longest lateness of a 10 ms timer over a silent flow at scale 2.0 (< 50 ms),
//   and the p99 latency of 1000 service events to the window's handler (< 5 ms), against the
//   idle loop and a bare receiver on the same line;
//   process lookup by executable against the pidof program (ratio <= 2);
//   1000 signed PHP-inside GETs against curl fetching the same signed URLs (ratio >= 0.1), and
//   the resident growth over them (< 4 MB).
#include "BenchSupport.h"
#include "FakeCloudServer.h"
#include "KsCloudKeys.h"
#include "KsUpdaterClients.h"
#include "OwnProcesses.h"
#include "WindowBench.h"

#include <QApplication>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const int kLookups = 50;
const int kGets = 1000;

void benchLookup(const QString &t)
{
    const QString exe = t + "/root/Pendra/Updarro/Updarro";
    QElapsedTimer wall;
    wall.start();
    int found = 0;
    for (int i = 0; i < kLookups; ++i)
        found += OwnProcesses::findByExecutable(exe).size();
    const double oursMs = wall.nsecsElapsed() / 1e6 / kLookups;
    wall.restart();
    int pidofFound = 0;
    for (int i = 0; i < kLookups; ++i) {
        QProcess pidof;
        pidof.start("pidof", { exe });
        pidof.waitForFinished();
        pidofFound += pidof.readAllStandardOutput().split(' ').size();
    }
    const double pidofMs = wall.nsecsElapsed() / 1e6 / kLookups;
    std::printf("process lookup: %.2f ms each (%d found), pidof %.2f ms each (%d found), ratio %.2f (target <= 2)\n",
        oursMs, found / kLookups, pidofMs, pidofFound / kLookups, oursMs / std::max(pidofMs, 1e-6));
    for (const QString &program : { exe, t + "/root/Pendra/Updarro/nginx-1.16.0/nginx" })
        for (qint64 pid : OwnProcesses::findByExecutable(program))
            OwnProcesses::terminate(pid);
}

void benchGets(const QString &t)
{
    fakecloud::Keys keys;
    keys.sessionKeys = { { "phpclient", KsCloudKeys::phpClientKey().toStdString() } };
    fakecloud::Options options;
    options.logRequests = false;
    fakecloud::FakeCloudServer server(keys, options);
    if (!server.start()) {
        std::printf("gets: the fake cloud did not start\n");
        return;
    }
    server.setReply("GET", "/api/firewares/upwarenew", 200, R"({"success":true,"data":{"version":"2.4.0"}})");
    const QString host = QString::fromStdString(server.baseUrl());

    KsCloudPhpInsideInterface client;
    int answers = 0;
    QEventLoop loop;
    QObject::connect(&client, &KsUpdaterRestClient::sglHttpRequestFinish, [&] {
        ++answers;
        loop.quit();
    });
    QObject::connect(&client, &KsUpdaterRestClient::sglHttpRequestError, &loop, &QEventLoop::quit);
    QStringList urls;
    const long rssBefore = BenchSupport::residentKb();
    QElapsedTimer wall;
    wall.start();
    for (int i = 0; i < kGets; ++i) {
        urls << client.httpGet(
            { { "productmodel", "TavoZeb" }, { "buildversion", "1.0.0" } }, "api/firewares/upwarenew", host);
        loop.exec();
    }
    const double oursMs = wall.nsecsElapsed() / 1e6;
    const long growthKb = BenchSupport::residentKb() - rssBefore;

    QFile config(t + "/curl.cfg");
    config.open(QIODevice::WriteOnly);
    for (const QString &url : urls)
        config.write(("url = \"" + url + "\"\noutput = \"/dev/null\"\n").toUtf8());
    config.close();
    wall.restart();
    QProcess curl;
    curl.start("curl", { "-s", "-K", config.fileName() });
    curl.waitForFinished(120000);
    const double curlMs = wall.nsecsElapsed() / 1e6;
    std::printf("gets: %d signed GETs, %d answers in %.0f ms (%.3f ms each), resident growth %ld KiB (target < 4096)\n",
        kGets, answers, oursMs, oursMs / kGets, growthKb);
    std::printf("gets reference: curl, the same %d signed URLs in one run, %.0f ms (exit %d); curl/ours %.2f (target "
                ">= 0.1)\n",
        kGets, curlMs, curl.exitCode(), curlMs / std::max(oursMs, 1e-6));
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir dir;
    // One figure by name ("run", "lookup", "gets", "gui"), or all of them.
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const auto wanted = [&](const char *name) { return only.isEmpty() || only == name; };
    if (wanted("run") || wanted("lookup"))
        WindowBench::silentRun(dir.path());
    if (wanted("lookup"))
        benchLookup(dir.path());
    if (wanted("gets"))
        benchGets(dir.path());
    // Last: a finished update run asks the application to quit, and every event loop started in
    // this process afterwards would return at once.
    if (wanted("gui"))
        WindowBench::guiThread(dir.path());
    return 0;
}
