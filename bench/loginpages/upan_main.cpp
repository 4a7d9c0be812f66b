// USB-disk key page benchmark, over four fake sticks (a fake sysfs tree and mount table, their
// volumes in a temporary folder), two of them carrying keys:
// - refreshUDiskList on the GUI thread (target < 20 ms), against the drive listing alone;
// - keys written to the four volumes (target < 50 ms), against plain writes of the same bytes;
// - a mount change to the page's arrival signal (target < 200 ms), against the mount call
//   itself: a bind mount, where this machine permits one.
//
//   loginpages_upan_bench [rounds=50]

#include "FakeUsbSticks.h"
#include "KsLoginUtils.h"
#include "KsMakeUpanForLogin.h"
#include "KsUpanAutoLogin.h"
#include "KsUpanKeyFile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtMessageHandler>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sys/mount.h>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

double timedMs(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed() / 1e6;
}

void report(const char *what, double ms, double referenceMs, const char *reference, double targetMs)
{
    std::printf("%-34s median %8.3f ms; %s %8.3f ms; target < %.0f ms: %s\n", what, ms, reference, referenceMs,
        targetMs, ms < targetMs ? "met" : "MISSED");
}

void mountChange(FakeUsbSticks &sticks)
{
    KsUpanAutoLogin page(1.0);
    QTemporaryDir source, target;
    QElapsedTimer sinceMount;
    double arrivedMs = -1;
    QObject::connect(&page, &KsUpanAutoLogin::sigUDiskAdd, [&] {
        if (arrivedMs < 0)
            arrivedMs = sinceMount.nsecsElapsed() / 1e6;
    });
    sticks.plug("ARRIVING"); // what the listing will see once the table changes
    sinceMount.start();
    const int mounted = ::mount(QFile::encodeName(source.path()).constData(),
        QFile::encodeName(target.path()).constData(), nullptr, MS_BIND, nullptr);
    const double mountMs = sinceMount.nsecsElapsed() / 1e6;
    if (mounted != 0) {
        std::printf("mount change to sigUDiskAdd: skipped, bind mount refused (%s)\n", std::strerror(errno));
        return;
    }
    while (arrivedMs < 0 && sinceMount.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    ::umount2(QFile::encodeName(target.path()).constData(), MNT_DETACH);
    if (arrivedMs < 0) {
        std::printf("mount change to sigUDiskAdd: no arrival within 5 s: MISSED\n");
        return;
    }
    report("mount change to sigUDiskAdd", arrivedMs, mountMs, "mount call", 200);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &) { });
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;

    FakeUsbSticks sticks;
    for (const char *label : { "ONE", "TWO", "THREE", "FOUR" })
        sticks.plug(label);
    const QString key = makeUpanToken("benchmark-user-token", "abcdefghijklm");
    writeUpanKeyText(upanKeyFilePath(sticks.roots().at(1)), key);
    writeUpanKeyText(upanKeyFilePath(sticks.roots().at(3)), key);

    KsUpanAutoLogin page(1.0);
    page.initWidget({});
    std::vector<double> refresh, listing, writes, plain;
    for (int i = 0; i < rounds; ++i) {
        refresh.push_back(timedMs([&] { page.refreshUDiskList(); }));
        listing.push_back(timedMs([] { getRemovableDrives(); }));
        writes.push_back(timedMs([&] {
            for (const QString &root : sticks.roots())
                writeUpanKeyText(upanKeyFilePath(root), key);
        }));
        plain.push_back(timedMs([&] {
            for (const QString &root : sticks.roots()) {
                QFile file(root + "plain.bin");
                file.open(QIODevice::WriteOnly);
                file.write(QByteArray(4 + 2 * key.size() + 4, 'k'));
            }
        }));
    }
    report("refreshUDiskList, 4 drives", median(refresh), median(listing), "listing alone", 20);
    report("keys written to 4 drives", median(writes), median(plain), "plain writes", 50);
    mountChange(sticks);
    return 0;
}
