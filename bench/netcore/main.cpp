// netcore_bench: the network centre core on 127.0.0.1.
//   1000 TCP-mode monitor cycles at a 1 ms interval against a local listener: CPU per cycle and
//   the process's thread count over the run, with one plain connect on the main thread as the
//   reference; 100 version checks in a row against the fakecloud program: answers and resident
//   growth; ping checks through a script that answers at once against the script run directly.

#include "BenchSupport.h"
#include "KsSoftWareUpdate.h"
#include "KsSpanlinkManager.h"
#include "NetWorkMonitorThreadByTcpSocket.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>

#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

const int kCycles = 1000;
const int kChecks = 100;
const int kPings = 50;
const char *const kPhpKey = "0a1b2c3d4e5f";

// Sleeps in the event loop between events: a spinning wait would be counted as the monitor's CPU.
bool waitUntil(const std::function<bool()> &done, int limitMs)
{
    bool expired = false;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [&expired] { expired = true; });
    limit.start(limitMs);
    while (!done() && !expired)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

void setSetting(const QString &key, const QVariant &value)
{
    QSettings settings(QSettings::NativeFormat, QSettings::SystemScope, "Pendra", "Netcore");
    settings.setValue(key, value);
}

// A thread whose run does nothing (the default run would wait in an event loop).
class EmptyThread : public QThread
{
protected:
    void run() override { }
};

// Accepts and drops every connection, as a web host's port 80 would for a bare connect.
void dropConnections(QTcpServer &server)
{
    QObject::connect(&server, &QTcpServer::newConnection, &server, [&server] {
        while (QTcpSocket *socket = server.nextPendingConnection())
            socket->deleteLater();
    });
}

void benchMonitor(QTcpServer &server)
{
    KsSpanlinkManager monitor;
    monitor.setMonitorIntervalMs(1);
    int cycles = 0;
    int online = 0;
    int minThreads = 1 << 20;
    int maxThreads = 0;
    QObject::connect(&monitor, &KsSpanlinkManager::sglNetWorkState, [&](bool state) {
        ++cycles;
        online += state ? 1 : 0;
        // Reading /proc costs more than a cycle: sample, so the reading stays out of the figure.
        if (cycles % 50 == 0) {
            const int threads = BenchSupport::threadCount();
            minThreads = std::min(minThreads, threads);
            maxThreads = std::max(maxThreads, threads);
        }
    });
    const double cpuBefore = BenchSupport::cpuSeconds(RUSAGE_SELF);
    QElapsedTimer wall;
    wall.start();
    monitor.startNetWorkMonitor("qtcpsocket");
    const bool done = waitUntil([&] { return cycles >= kCycles; }, 120000);
    monitor.stopNetWorkMonitor();
    const double cpuMs = (BenchSupport::cpuSeconds(RUSAGE_SELF) - cpuBefore) * 1000.0;
    const double wallMs = wall.nsecsElapsed() / 1e6;

    // Reference: the same connect, made on this thread without a monitor around it.
    const double refBefore = BenchSupport::cpuSeconds(RUSAGE_SELF);
    int refOk = 0;
    for (int i = 0; i < kCycles; ++i) {
        refOk += NetWorkMonitorThreadByTcpSocket::checkTcpConnect("127.0.0.1", server.serverPort(), 1000) ? 1 : 0;
        QCoreApplication::processEvents();
    }
    const double refMs = (BenchSupport::cpuSeconds(RUSAGE_SELF) - refBefore) * 1000.0;

    // Second reference: restarting one empty thread, as each cycle restarts the check thread.
    std::unique_ptr<QThread> empty = std::make_unique<EmptyThread>();
    const double threadBefore = BenchSupport::cpuSeconds(RUSAGE_SELF);
    for (int i = 0; i < kCycles; ++i) {
        empty->start();
        empty->wait();
    }
    const double threadMs = (BenchSupport::cpuSeconds(RUSAGE_SELF) - threadBefore) * 1000.0;

    std::printf("monitor: %d cycles (%s), %d online, %.3f ms CPU per cycle (target < 0.5), %.3f ms wall per "
                "cycle\n",
        cycles, done ? "complete" : "INCOMPLETE", online, cpuMs / std::max(cycles, 1), wallMs / std::max(cycles, 1));
    std::printf("monitor: threads during the run %d..%d (constant: %s)\n", minThreads, maxThreads,
        maxThreads - minThreads <= 1 ? "yes" : "NO");
    std::printf("monitor reference: plain connect on the main thread %.3f ms CPU each (%d connected), ratio %.2f\n",
        refMs / kCycles, refOk, (cpuMs / std::max(cycles, 1)) / std::max(refMs / kCycles, 1e-6));
    std::printf("monitor reference: restarting an empty thread %.3f ms CPU each; connect + restart %.3f ms\n",
        threadMs / kCycles, (refMs + threadMs) / kCycles);
}

QString startServer(QProcess &server, const QTemporaryDir &dir)
{
    const QJsonObject answer { { "success", true },
        { "data", QJsonObject { { "version", "2.4.0" }, { "firewarename", "TavoZeb" } } } };
    const QJsonObject script { { "keys", QJsonObject { { "session", QJsonObject { { "phpclient", kPhpKey } } } } },
        { "routes",
            QJsonArray {
                QJsonObject { { "method", "GET" }, { "path", "/api/firewares/upwarenew" }, { "json", answer } } } } };
    return BenchSupport::startFakeCloud(server, dir.path(), script);
}

void benchVersionChecks(const QTemporaryDir &dir)
{
    QProcess server;
    const QString host = startServer(server, dir);
    if (host.isEmpty()) {
        std::printf("version checks: the fakecloud program did not start\n");
        return;
    }
    KsSoftWareUpdate update;
    int answers = 0;
    int failures = 0;
    QObject::connect(&update, &KsSoftWareUpdate::sigVersionCheckResult,
        [&](QJsonObject reply) { answers += reply.value("success").toBool() ? 1 : 0; });
    QObject::connect(&update, &KsSoftWareUpdate::sigHttpError, [&] { ++failures; });
    QObject::connect(&update, &KsSoftWareUpdate::sigHttpAuthenticateError, [&] { ++failures; });
    const QJsonObject request { { "host", host }, { "productmodel", "TZ-100" }, { "buildversion", "2.3.4" } };

    long rssAfterFirst = 0;
    QElapsedTimer wall;
    wall.start();
    for (int i = 0; i < kChecks; ++i) {
        update.sltCheckSoftwareVersion(request);
        if (!waitUntil([&] { return answers + failures > i; }, 10000))
            break;
        if (i == 9)
            rssAfterFirst = BenchSupport::residentKb();
    }
    const long rssEnd = BenchSupport::residentKb();
    std::printf("version checks: %d of %d answered, %d failed, %.2f ms each, resident growth from check 10 to %d: "
                "%ld KiB (target < 2048)\n",
        answers, kChecks, failures, wall.nsecsElapsed() / 1e6 / kChecks, kChecks, rssEnd - rssAfterFirst);
    server.terminate();
    server.waitForFinished(5000);
}

void benchPing(const QTemporaryDir &dir)
{
    const QString script = dir.filePath("ping.sh");
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write("#!/bin/sh\necho '64 bytes from 127.0.0.1: icmp_seq=1 ttl=64 time=0.04 ms'\n"
               "echo '1 packets transmitted, 1 received, 0% packet loss'\n");
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    setSetting("pingProgram", script);
    setSetting("probeHost", "127.0.0.1");

    // Reference: the script run directly with the same arguments.
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < kPings; ++i) {
        QProcess process;
        process.start(script, { "-c", "4", "-W", "2", "--", "127.0.0.1" });
        process.waitForFinished();
    }
    const double directMs = timer.nsecsElapsed() / 1e6 / kPings;

    KsSpanlinkManager monitor;
    int results = 0;
    int online = 0;
    QObject::connect(&monitor, &KsSpanlinkManager::sglResultNetWorkCheck, [&](bool state, QString) {
        ++results;
        online += state ? 1 : 0;
    });
    timer.restart();
    for (int i = 0; i < kPings; ++i) {
        monitor.checkNetWork("bench", "ping");
        if (!waitUntil([&] { return results > i; }, 10000))
            break;
    }
    const double checkMs = timer.nsecsElapsed() / 1e6 / kPings;
    std::printf("ping: %d checks, %d online, %.2f ms per check; script alone %.2f ms; difference %.2f ms (target < "
                "50)\n",
        results, online, checkMs, directMs, checkMs - directMs);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return 1;
    QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, dir.path());
    {
        QSettings keys(QSettings::NativeFormat, QSettings::SystemScope, "Pendra", "CloudKeys");
        keys.setValue("phpClientKey", kPhpKey);
    }
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost))
        return 1;
    dropConnections(probe);
    setSetting("probeHost", "127.0.0.1");
    setSetting("probePort", probe.serverPort());

    // An argument ("monitor", "version", "ping") runs that part alone, e.g. under a profiler.
    const QString only = app.arguments().value(1);
    if (only.isEmpty() || only == "monitor")
        benchMonitor(probe);
    if (only.isEmpty() || only == "version")
        benchVersionChecks(dir);
    if (only.isEmpty() || only == "ping")
        benchPing(dir);
    return 0;
}
