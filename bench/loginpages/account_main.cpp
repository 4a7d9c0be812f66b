// loginpages_account_bench: the account login page and the store's current-user messages.
//   1. Page construction plus initWidget at scale 1.25, offscreen (median of 20; target < 40 ms).
//      Reference: the registration page, built the same way.
//   2. One current-user message encoded and decoded (median of 2,000; target < 100 us).
//      Reference: the same message as compact JSON written and read, without Base64.
//   3. 1,000 announcements from another program through a real KsIPC pair, until the store has
//      offered the last one (target < 200 ms). Reference: the same texts through the same pair
//      to a receiver that only counts them.
//   4. The GUI thread's longest stall while 20 avatar requests go to a host that never answers
//      (each ended by its time-out; target < 50 ms). Reference: the longest stall of an idle loop.

#include "FakeCloudServer.h"
#include "IKsUserledger.h"
#include "KsCommonLoginPage.h"
#include "KsCommonUtils.h"
#include "KsIPC.h"
#include "KsRegisterPage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QPluginLoader>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

QVariantMap pageSettings()
{
    return { { "color", "#3cb371" }, { "hoverColor", "#2e9d5f" }, { "pressColor", "#24804c" },
        { "disableColor", "#a0a0a0" }, { "styleID", "1" }, { "language", "zh_CN" } };
}

double medianMs(const std::function<void()> &work, int runs)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void benchPage(QWidget &dialog)
{
    const double pageMs = medianMs(
        [&] {
            KsCommonLoginPage page(1.25, &dialog);
            page.initWidget(pageSettings());
        },
        20);
    const double referenceMs = medianMs(
        [&] {
            KsRegisterPage page(1.25, &dialog);
            page.initWidget(pageSettings());
        },
        20);
    std::printf(
        "page 0 build + initWidget (1.25): %.2f ms (target < 40); registration page: %.2f ms\n", pageMs, referenceMs);
}

void benchMessage()
{
    const QJsonObject user { { "uid", "10001" }, { "username", "13812345678" }, { "token", QString(64, 'x') },
        { "avatar", "https://example.invalid/avatar/10001.png" }, { "realname", QStringLiteral("演示老师") } };
    const QJsonObject property { { "user", user } };
    int checked = 0;
    const double messageMs = medianMs(
        [&] {
            const QString text
                = KsCommonUtils::encodeIpcMessage(QStringLiteral("ID_NETCORE_CURRENTUSERINFO"), property);
            checked += KsCommonUtils::decodeIpcMessage(text).isEmpty() ? 0 : 1;
        },
        2000);
    const double referenceMs = medianMs(
        [&] {
            const QByteArray json = QJsonDocument(property).toJson(QJsonDocument::Compact);
            checked += QJsonDocument::fromJson(json).isObject() ? 1 : 0;
        },
        2000);
    std::printf("one message encoded + decoded: %.1f us (target < 100); compact JSON only: %.1f us (%d ok)\n",
        messageMs * 1000, referenceMs * 1000, checked);
}

// Sends count texts from one KsIPC and runs the loop until done() or 10 s.
double sendAndWaitMs(KsIPC &sender, const std::vector<QString> &texts, const std::function<bool()> &done)
{
    QElapsedTimer timer;
    timer.start();
    for (const QString &text : texts)
        sender.sentInfo(text);
    while (!done() && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done() ? timer.nsecsElapsed() / 1e6 : -1;
}

void benchAnnouncements(const char *pluginPath)
{
    QTemporaryDir home;
    QDir().mkpath(home.filePath("run"));
    qputenv("XDG_RUNTIME_DIR", home.filePath("run").toUtf8());
    qApp->setProperty("netcoreDir", home.filePath("netcore"));
    qApp->setProperty("workDir", home.filePath("empty")); // no login plug-in: the store alone
    QObject *object = QPluginLoader(QString::fromUtf8(pluginPath)).instance();
    auto *store = qobject_cast<IKsUserledger *>(object);
    if (!store) {
        std::printf("announcements: the store plug-in did not load\n");
        return;
    }
    std::vector<QString> texts;
    for (int i = 0; i < 1000; ++i) {
        const QJsonObject user { { "uid", QString::number(i) }, { "username", QStringLiteral("user%1").arg(i % 50) },
            { "token", QStringLiteral("token-%1").arg(i) }, { "avatar", "" }, { "realname", "R" } };
        texts.push_back(
            KsCommonUtils::encodeIpcMessage(QStringLiteral("ID_NETCORE_CURRENTUSERINFO"), { { "user", user } }));
    }
    {
        KsIPC storeChannel(23333, false);
        KsIPC other(23333, false);
        store->setIPC(&storeChannel);
        QSignalSpy offered(object, SIGNAL(sglSendQuckLoginUserInfo(QJsonObject)));
        const double storeMs = sendAndWaitMs(other, texts, [&] { return offered.count() >= 1000; });
        store->setIPC(nullptr);

        QSignalSpy counted(&storeChannel, SIGNAL(sigRecvInfo(QString)));
        const double referenceMs = sendAndWaitMs(other, texts, [&] { return counted.count() >= 1000; });
        std::printf("1,000 announcements handled by the store: %.1f ms (target < 200); counted only: %.1f ms\n",
            storeMs, referenceMs);
    }
    delete object;
}

// The longest gap between the ticks of a 1 ms timer while the loop runs for durationMs.
double longestStallMs(int durationMs)
{
    QElapsedTimer clock;
    clock.start();
    qint64 last = clock.nsecsElapsed();
    qint64 longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    tick.start();
    while (clock.elapsed() < durationMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return longest / 1e6;
}

void benchSilentAvatars(QWidget &dialog)
{
    fakecloud::FakeCloudServer server;
    if (!server.start()) {
        std::printf("avatars: the fake cloud did not start\n");
        return;
    }
    fakecloud::Route silent;
    silent.checkAuth = false;
    silent.silent = true;
    server.setRoute("GET", "/avatar/never.png", silent);
    longestStallMs(200); // warm-up: the first loop of the run stalls on its own
    const double idleMs = longestStallMs(600);

    KsCommonLoginPage page(1.25, &dialog);
    page.initWidget(pageSettings());
    page.setAvatarTimeoutMs(300);
    for (int i = 0; i < 20; ++i) {
        const QString url = QString::fromStdString(server.baseUrl()) + QStringLiteral("avatar/never.png?n=%1").arg(i);
        QMetaObject::invokeMethod(&page, "slotUserAccountForLogin",
            Q_ARG(QJsonObject, (QJsonObject { { "userName", "13812345678" }, { "userAvatar", url } })));
    }
    const double stallMs = longestStallMs(600);
    std::printf("longest GUI stall, 20 avatars from a silent host: %.1f ms (target < 50); idle loop: %.1f ms\n",
        stallMs, idleMs);
    server.stop();
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QWidget dialog;
    dialog.resize(800, 544);
    dialog.show();

    benchPage(dialog);
    benchMessage();
    benchAnnouncements(TAVO_USERLEDGER_PLUGIN);
    benchSilentAvatars(dialog);
    return 0;
}
