// The updater's hot paths, each against a reference measured in the same run:
//   start-up: the program from its start to the end of its first event-loop round, with the
//   service folder complete and its programs running (target < 300 ms);
//   process lookup by executable against the pidof program (ratio <= 2);
//   1000 signed PHP-inside GETs against curl fetching the same signed URLs (ratio >= 0.1), and
//   the resident growth over them (< 4 MB).
#include "BenchSupport.h"
#include "FakeCloudServer.h"
#include "KsCloudKeys.h"
#include "KsUpdaterClients.h"
#include "OwnProcesses.h"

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

const int kStarts = 10;
const int kLookups = 50;
const int kGets = 1000;

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

void prepareUpdater(const QString &t)
{
    for (const char *sub : { "app", "root/Pendra/Updarro/nginx-1.16.0", "sys/Pendra", "install", "runtime" })
        QDir().mkpath(t + '/' + sub);
    QFile::copy(QCoreApplication::applicationDirPath() + "/TavoSoftwareUpdate", t + "/app/TavoSoftwareUpdate");
    QFile::copy(QCoreApplication::applicationDirPath() + "/updater_bench_standin", t + "/root/Pendra/Updarro/Updarro");
    QFile::copy(QCoreApplication::applicationDirPath() + "/updater_bench_standin",
        t + "/root/Pendra/Updarro/nginx-1.16.0/nginx");
    QSettings(t + "/root/Pendra/Updarro/ServerVersion.ini", QSettings::IniFormat)
        .setValue("versionInformation/update_version", "1.0");
    QSettings(t + "/install/ServerVersion.ini", QSettings::IniFormat)
        .setValue("versionInformation/update_version", "1.0");
    QSettings(t + "/app/app-version.ini", QSettings::IniFormat).setValue("versionInformation/productmodel", "TavoZeb");
    QSettings(t + "/sys/Pendra/TavoZeb.conf", QSettings::IniFormat).setValue("InstallPath", t + "/install");
    QFile::setPermissions(t + "/runtime", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void benchStartUp(const QString &t)
{
    prepareUpdater(t);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("TAVO_PROGRAMDATA", t + "/root");
    env.insert("TAVO_SYSTEM_SETTINGS", t + "/sys");
    env.insert("XDG_RUNTIME_DIR", t + "/runtime");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    const QJsonObject property { { "appname", "BenchApp" }, { "versionInfoFilePath", t + "/app/app-version.ini" } };
    const QString argument
        = QString::fromLatin1(QJsonDocument(QJsonObject { { "property", property } }).toJson().toBase64());

    std::vector<double> runs;
    int exitZero = 0;
    for (int i = 0; i < kStarts; ++i) {
        QProcess process;
        process.setProcessEnvironment(env);
        QElapsedTimer wall;
        wall.start();
        process.start(t + "/app/TavoSoftwareUpdate", { argument });
        const bool done = process.waitForFinished(30000);
        runs.push_back(wall.nsecsElapsed() / 1e6);
        exitZero += done && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0 ? 1 : 0;
    }
    const bool running = !OwnProcesses::findByExecutable(t + "/root/Pendra/Updarro/Updarro").isEmpty()
        && !OwnProcesses::findByExecutable(t + "/root/Pendra/Updarro/nginx-1.16.0/nginx").isEmpty();
    std::printf("start-up: %d runs (exit 0: %d), median %.1f ms from start to the end of the event loop (target < "
                "300), service programs running: %s\n",
        kStarts, exitZero, median(runs), running ? "yes" : "NO");
}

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
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    benchStartUp(dir.path());
    benchLookup(dir.path());
    benchGets(dir.path());
    return 0;
}
