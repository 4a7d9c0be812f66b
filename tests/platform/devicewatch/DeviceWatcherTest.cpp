/*
 * Tests DeviceWatcher against a live sound server, which pactl drives, and against udev monitors.
 * The sound tests load and unload modules whose names include the process id, and they skip when
 * the watcher finds no sound server. One test checks that reports run on the main thread. Another
 * holds this thread's events while a report is queued, then stops the watcher and checks that
 * neither that report nor later ones reach a QSignalSpy. The udev tests open monitors for two
 * sources and check that an unknown source makes start fail.
 */
#include "DeviceWatcher.h"
#include "PulseContext.h"
#include "PulseSubscription.h"
#include "UdevMonitor.h"

#include "WaitUntil.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>

namespace {

// Runs pactl against the test sound server; the module index, or -1.
int pactlLoad(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("pactl"), QStringList { QStringLiteral("load-module") } + args);
    // A timeout and a nonzero exit both count as failure.
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        return -1;
    bool ok = false;
    // pactl prints the new module's index on success. Output that does not parse as a number also
    // yields -1.
    const int index = p.readAllStandardOutput().trimmed().toInt(&ok);
    return ok ? index : -1;
}

bool pactlUnload(int index)
{
    return QProcess::execute(QStringLiteral("pactl"), { QStringLiteral("unload-module"), QString::number(index) }) == 0;
}

QString uniqueName(const char *what)
{
    // For example, "src" in process 4242 gives tavo_dw_src_4242, so runs in different processes
    // use different names.
    return QStringLiteral("tavo_dw_%1_%2").arg(what).arg(QCoreApplication::applicationPid());
}

DeviceWatcher::Options soundOnly()
{
    DeviceWatcher::Options options;
    // Narrows udev to video4linux only. The sound option keeps its default, which the tests probe
    // through isWatchingSound.
    options.udevSubsystems = { "video4linux" };
    return options;
}

} // namespace

TEST(DeviceWatcherTest, SoundEndpointsComingAndGoingAreReportedOnTheOwnersThread)
{
    DeviceWatcher watcher(soundOnly());
    ASSERT_TRUE(watcher.start());
    if (!watcher.isWatchingSound())
        GTEST_SKIP() << "no test sound server";

    QList<QThread *> threads;
    QObject::connect(&watcher, &DeviceWatcher::deviceChanged, [&threads] { threads << QThread::currentThread(); });

    const int module
        = pactlLoad({ QStringLiteral("module-sine-source"), QStringLiteral("source_name=%1").arg(uniqueName("src")) });
    ASSERT_GE(module, 0);
    // Loading can produce more than one report. The count is taken once reports begin, and the
    // unload must then push it past that count.
    ASSERT_TRUE(waitUntil([&] { return !threads.isEmpty(); }));
    const int afterLoad = threads.size();

    ASSERT_TRUE(pactlUnload(module));
    ASSERT_TRUE(waitUntil([&] { return threads.size() > afterLoad; }));
    // Every report, from both the load and the unload, must have run on the application's main
    // thread, which owns the watcher here.
    for (QThread *thread : threads)
        EXPECT_EQ(thread, QCoreApplication::instance()->thread());
}

TEST(DeviceWatcherTest, StoppedWatcherReportsNothing)
{
    DeviceWatcher watcher(soundOnly());
    watcher.start();
    if (!watcher.isWatchingSound())
        GTEST_SKIP() << "no test sound server";
    QSignalSpy spy(&watcher, &DeviceWatcher::deviceChanged);

    const std::string before = uniqueName("before").toStdString();
    const std::string after = uniqueName("after").toStdString();
    // These are atomic because the witness callback runs on the subscription's own loop thread,
    // not on this one.
    std::atomic<int> beforeSeen { 0 };
    std::atomic<int> afterSeen { 0 };
    // A second subscriber on its own loop thread tells when the server has announced a change.
    PulseContext witnessContext;
    ASSERT_EQ(witnessContext.connect("TavoZeb device watch test", "DwWitnessPulse"), 0);
    PulseSubscription witness(witnessContext);
    ASSERT_EQ(witness.open([&](const std::string &name, uint32_t) {
        if (name == before)
            ++beforeSeen;
        else if (name == after)
            ++afterSeen;
    }),
        0);

    // A change while the watcher runs, whose report is still queued to this thread when the
    // watcher stops: this thread runs no events until then.
    const int beforeModule = pactlLoad(
        { QStringLiteral("module-null-sink"), QStringLiteral("sink_name=%1").arg(QString::fromStdString(before)) });
    ASSERT_GE(beforeModule, 0);
    // Waiting without running events leaves the watcher's report for this change queued on this
    // thread, so stop() is called while a report is pending.
    ASSERT_TRUE(waitWithoutEvents([&] { return beforeSeen >= 1; }));
    watcher.stop();
    EXPECT_FALSE(watcher.isWatchingSound());
    EXPECT_FALSE(watcher.isWatchingCameras());

    // Changes after the stop.
    ASSERT_TRUE(pactlUnload(beforeModule));
    const int afterModule = pactlLoad(
        { QStringLiteral("module-null-sink"), QStringLiteral("sink_name=%1").arg(QString::fromStdString(after)) });
    ASSERT_GE(afterModule, 0);
    ASSERT_TRUE(waitUntil([&] { return afterSeen >= 1; }));
    ASSERT_TRUE(pactlUnload(afterModule));
    // Each name is seen twice, once when its sink appears and once when it goes. At this point the
    // server has announced every change that came after the stop.
    ASSERT_TRUE(waitUntil([&] { return beforeSeen >= 2 && afterSeen >= 2; }));
    // Delivers whatever is queued, including the report held since before stop(), so the zero
    // count is checked with the queue drained.
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 0);
}

TEST(DeviceWatcherTest, UdevMonitorOpensForEachSource)
{
    struct Case
    {
        const char *source;
        std::vector<std::string> subsystems;
    };
    // The kernel source gets two subsystems, which checks a filter with more than one entry.
    const Case cases[] = { { "udev", { "video4linux" } }, { "kernel", { "video4linux", "sound" } } };
    for (const Case &c : cases) {
        UdevMonitor monitor(c.source, c.subsystems);
        const int fd = monitor.open();
        EXPECT_GE(fd, 0) << c.source;
        EXPECT_EQ(monitor.fd(), fd) << c.source;
        // Nothing is pending on a fresh socket, and reading it must not block.
        EXPECT_EQ(monitor.drain(), 0) << c.source;
        monitor.close();
        // After close, fd() goes back to -1.
        EXPECT_EQ(monitor.fd(), -1) << c.source;
    }
}

TEST(DeviceWatcherTest, UnknownUdevSourceLeavesCamerasUnwatched)
{
    DeviceWatcher::Options options;
    options.udevSource = "no-such-source";
    options.watchSound = false;
    DeviceWatcher watcher(options);
    // With sound off and the camera source unknown, nothing can be watched, so start reports
    // failure.
    EXPECT_FALSE(watcher.start());
    EXPECT_FALSE(watcher.isWatchingCameras());
}
