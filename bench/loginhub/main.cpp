// loginhub_bench: password logins through the account operator against the fakecloud program.
//   500 sequential logins after 50 to warm up: logins per second, median and p95 latency,
//   resident growth and the account transport's network managers; curl posting the same
//   pre-signed bodies in one process as the reference; then 500 sequential mobile-number checks
//   (signed GETs through the same transport) for comparison: Qt writes a POST's header and body
//   in two writes without TCP_NODELAY, so each POST can wait for the server's delayed ACK.

#include "BenchSupport.h"
#include "KsCloudApi.h"
#include "KsCloudKeys.h"
#include "KsCloudOperator.h"
#include "KsCloudOpt.h"
#include "KsCloudSign.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

const int kLogins = 500;
const int kWarmup = 50;
const char *const kUser = "13800000000";
const char *const kPassword = "p w~&bench";

// Polls `done` first, so a condition that already holds returns true at once. Each pass waits at
// most 5 ms for events. The function gives up with false only after more than `limitMs` has
// elapsed since the start.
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

// The script gives the fakecloud program the common key as the session key for "pcclient", so
// bodies signed with that key verify. It routes only the mobile-number check, which always answers
// success with uid 10001. Logins use the demo account passed as `user:password` on the command
// line, built from the same constants that every login sends.
QString startServer(QProcess &server, const QTemporaryDir &dir)
{
    const QJsonObject check { { "method", "GET" }, { "path", "/api/userstep/checkmobile" },
        { "json", QJsonObject { { "success", true }, { "uid", "10001" }, { "message", "ok" } } } };
    const QJsonObject script {
        { "keys", QJsonObject { { "session", QJsonObject { { "pcclient", KsCloudKeys::commonKey() } } } } },
        { "routes", QJsonArray { check } }
    };
    return BenchSupport::startFakeCloud(
        server, dir.path(), script, { "--demo-account", QString(kUser) + ":" + kPassword });
}

// Every login, both through the operator and through curl, sends these same parameters. The
// `appname` parameter comes from the running application's name.
QStringMap loginParams()
{
    return { { "username", kUser }, { "password", kPassword }, { "usertype", "1" }, { "rememberMe", "0" },
        { "issign", "false" }, { "appname", QCoreApplication::applicationName() } };
}

// curl in one process over one connection, the same bodies; logins per second, 0 on failure.
double curlRate(const QString &base, const QTemporaryDir &dir)
{
    // Each login becomes one block of the curl config file, and blocks are separated by "next".
    // The separator is written only before the second and later blocks, so the file never starts
    // with an empty transfer.
    QFile config(dir.filePath("curl.cfg"));
    if (!config.open(QIODevice::WriteOnly))
        return 0;
    const QString key = KsCloudKeys::commonKey();
    for (int i = 0; i < kLogins; ++i) {
        // All 500 bodies are built and signed before the timer starts. The curl rate therefore
        // leaves out signing, which the operator loop includes in its time.
        const QByteArray body = buildBody(signWithSessionKey(loginParams(), "pcclient", key));
        if (i > 0)
            config.write("next\n");
        config.write(QString("url = \"%1api/userstep/login\"\ndata = \"%2\"\noutput = \"/dev/null\"\n")
                         .arg(base, QString::fromUtf8(body))
                         .toUtf8());
    }
    config.close();
    QProcess curl;
    QElapsedTimer timer;
    timer.start();
    // `--fail` makes curl exit non-zero on an HTTP error status. A single rejected login therefore
    // turns the whole reference into 0.
    curl.start("curl", { "--silent", "--fail", "--config", config.fileName() });
    // If curl times out after 120 s or exits non-zero, the function returns 0, and main reports
    // this as "curl reference failed".
    if (!curl.waitForFinished(120000) || curl.exitCode() != 0)
        return 0;
    // The elapsed time includes starting the curl process. For example, 500 logins in 0.25 s give
    // 2000 logins/s.
    return kLogins / (timer.nsecsElapsed() / 1e9);
}

// Takes its own copy of `values`, so the caller's order is untouched. The index is the fraction
// times the count, truncated and clamped to the last element. With 500 values, 0.5 picks index 250
// and 0.95 picks index 475.
double percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(fraction * values.size()))];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // When `TAVO_SYSTEM_SETTINGS` is set, system-scope settings in the native format are read from
    // that folder instead.
    const QByteArray settingsFolder = qgetenv("TAVO_SYSTEM_SETTINGS");
    if (!settingsFolder.isEmpty())
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, QFile::decodeName(settingsFolder));
    // Debug and info output of the default category is switched off, so only the results reach the
    // terminal.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false\ndefault.info=false"));
    QTemporaryDir dir;
    QProcess server;
    const QString base = startServer(server, dir);
    if (base.isEmpty()) {
        std::fprintf(stderr, "loginhub_bench: the fakecloud program did not start\n");
        return 1;
    }
    // `version.ini` holds the fakecloud address as `cloudHost`. The file is written, and `workDir`
    // set to its folder, before the operator is constructed.
    QFile ini(dir.filePath("version.ini"));
    if (!ini.open(QIODevice::WriteOnly))
        return 1;
    ini.write(QString("[versionInformation]\ncloudHost=%1\n").arg(base).toUtf8());
    ini.close();
    app.setProperty("workDir", dir.path());

    KsCloudOperator op;
    int logins = 0;
    int failures = 0;
    // Each login counts as answered once either counter rises. `sigInfoMain` counts a success,
    // while `sigloginResult` counts as a failure whatever its bool says, as do the network and
    // authentication errors.
    QObject::connect(&op, &KsCloudOperator::sigInfoMain, [&](const QJsonObject &) { ++logins; });
    QObject::connect(&op, &KsCloudOperator::sigloginResult, [&](bool, const QString &) { ++failures; });
    QObject::connect(&op, &KsCloudOperator::sigHttpNetError, [&](const QString &) { ++failures; });
    QObject::connect(&op, &KsCloudOperator::sigHttpAuthenticateError, [&] { ++failures; });

    std::vector<double> latenciesMs;
    long rssAtWarmup = 0;
    int managersAtWarmup = 0;
    QElapsedTimer total;
    for (int i = 0; i < kWarmup + kLogins; ++i) {
        // At the 51st iteration the warm-up ends. Resident size, manager count and the total timer
        // are captured there, so the figures cover only the 500 measured logins.
        if (i == kWarmup) {
            rssAtWarmup = BenchSupport::residentKb();
            managersAtWarmup = op.api()->accountTransport()->managerCount();
            total.start();
        }
        const int before = logins + failures;
        QElapsedTimer one;
        one.start();
        op.loginProcess(kUser, kPassword, 0, false);
        // A login with no answer within 10 s ends the run with exit code 1.
        if (!waitUntil([&] { return logins + failures > before; }, 10000)) {
            std::fprintf(stderr, "loginhub_bench: no answer to login %d\n", i);
            return 1;
        }
        // Latency is recorded only for the 500 measured logins; warm-up logins are timed but
        // dropped.
        if (i >= kWarmup)
            latenciesMs.push_back(one.nsecsElapsed() / 1e6);
    }
    // The rate covers the whole measured loop, including waiting for each answer. For example, 500
    // logins in 2.5 s give 200 logins/s.
    const double oursRate = kLogins / (total.nsecsElapsed() / 1e9);
    const long rssGrowth = BenchSupport::residentKb() - rssAtWarmup;
    const int managersAfter = op.api()->accountTransport()->managerCount();
    const double curl = curlRate(base, dir);

    std::vector<double> checkMs;
    // `failures` is shared with the login loop. A failed check both ends its wait and adds to the
    // failure count printed below, even though that line speaks of logins.
    int checks = 0;
    // Connected only after the login loop, so check answers never count as logins.
    QObject::connect(&op, &KsCloudOperator::sglCheckUserExist, [&](bool, const QString &) { ++checks; });
    for (int i = 0; i < kLogins; ++i) {
        const int before = checks + failures;
        QElapsedTimer one;
        one.start();
        op.checkUserExist(kUser);
        if (!waitUntil([&] { return checks + failures > before; }, 10000)) {
            std::fprintf(stderr, "loginhub_bench: no answer to check %d\n", i);
            return 1;
        }
        checkMs.push_back(one.nsecsElapsed() / 1e6);
    }

    std::printf(
        "sequential logins through the operator: %d, %.0f logins/s, failures %d\n", kLogins, oursRate, failures);
    std::printf("latency: median %.2f ms (target < 10), p95 %.2f ms (target < 30)\n", percentile(latenciesMs, 0.5),
        percentile(latenciesMs, 0.95));
    std::printf("resident growth over %d logins: %ld KiB (target < 2048)\n", kLogins, rssGrowth);
    std::printf(
        "network managers: %d after warm-up, %d at the end (target: constant)\n", managersAtWarmup, managersAfter);
    if (curl > 0)
        std::printf("curl, same pre-signed bodies in one process: %.0f logins/s; ours/curl %.2f (target >= 0.1)\n",
            curl, oursRate / curl);
    else
        std::printf("curl reference failed\n");

    std::printf("signed GETs (mobile-number check) for comparison: median %.2f ms, p95 %.2f ms\n",
        percentile(checkMs, 0.5), percentile(checkMs, 0.95));

    // The fakecloud program is stopped before exit. The exit code is 1 if any login or check
    // failed.
    server.terminate();
    server.waitForFinished(5000);
    return failures == 0 ? 0 : 1;
}
