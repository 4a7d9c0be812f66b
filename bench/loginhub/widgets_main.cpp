// loginhub_widgets_bench: the login dialog's widgets, offscreen.
//   1. Building the tab bar, the remembered-users panel and the three windows (median of 20),
//      against a stock QMessageBox built in the same run.
//   2. Filling the panel with 50 remembered users without avatars (median of 20), against a
//      QListWidget given 50 plain label rows.
//   3. 50 rows whose avatars the fakecloud program serves, until every one is painted, with the
//      peak thread count: the panel's shared network manager, rows that each make their own
//      manager, and 50 bare GETs on one manager as the reference.
// Avatars are ASCII PPM pictures: the fakecloud program's script carries text bodies only.

#include "BenchSupport.h"
#include "KsCommonCodePopPage.h"
#include "KsCommonLoginLeftItemPage.h"
#include "KsCommonLoginLeftPage.h"
#include "KsCommonLoginRightPageTitle.h"
#include "KsCommonLoginTickOffDialog.h"
#include "KsCommonWarningWidget.h"
#include "KsMaskLabel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

const int kRows = 50;
const int kRuns = 20;

double medianMs(const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < kRuns; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// An ASCII PPM of 16 by 16 pixels with maximum value 255, every pixel 0 255 0. Its centre decodes
// to exactly `Qt::green`, which `greenCentre` tests for.
QString greenPpm()
{
    QString text = "P3\n16 16\n255\n";
    for (int i = 0; i < 16 * 16; ++i)
        text += "0 255 0\n";
    return text;
}

// Any path under `/avatar/` is answered with the green picture and needs no authentication. Error
// output is forwarded to this process, while standard output is read: the program's first line
// must be its port. No start within 5 s, no line within 5 s, or a port of 0 or less all give an
// empty base.
QString startServer(QProcess &server, const QTemporaryDir &dir)
{
    const QJsonObject avatar { { "method", "GET" }, { "path", "/avatar/*" }, { "auth", false },
        { "contentType", "image/x-portable-pixmap" }, { "body", greenPpm() } };
    QFile file(dir.filePath("script.json"));
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    file.write(QJsonDocument(QJsonObject { { "routes", QJsonArray { avatar } } }).toJson());
    file.close();
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(QCoreApplication::applicationDirPath() + "/fakecloud", { "--config", file.fileName(), "--quiet" });
    if (!server.waitForStarted(5000) || !server.waitForReadyRead(5000))
        return QString();
    const int port = server.readLine().trimmed().toInt();
    return port > 0 ? QString("http://127.0.0.1:%1/").arg(port) : QString();
}

// With an empty base, the records carry no `userAvatar` field at all. Otherwise each run gets its
// own URLs; for example, run 2, row 7 asks for `base + "avatar/2-7.ppm"`.
QJsonArray users(const QString &base, int run)
{
    QJsonArray array;
    for (int i = 0; i < kRows; ++i) {
        QJsonObject record { { "uid", QString::number(1000 + i) }, { "userName", QString("user%1").arg(i) },
            { "realName", QString("User %1").arg(i) } };
        if (!base.isEmpty())
            record.insert("userAvatar", QString("%1avatar/%2-%3.ppm").arg(base).arg(run).arg(i));
        array.append(record);
    }
    return array;
}

QVariantMap settings()
{
    return { { "color", "#1e90ff" }, { "leftPageFontColor", "#666666" }, { "showCodeLogin", true },
        { "showUpanAutoLogin", true }, { "title", "Welcome" } };
}

// The bar, panel and tick-off dialog are destroyed at the end of each call. The warning and code
// pop-up are owned by `dialog` and go with it. `grab()` renders both top-level widgets, so layout
// and painting are inside the timing.
void buildAll()
{
    QWidget dialog;
    KsCommonLoginRightPageTitle bar(1.0, { "Class" }, &dialog);
    bar.setFixedSize(500, 72);
    bar.initWidget(settings());
    KsCommonLoginLeftPage panel(1.0, &dialog);
    panel.resize(300, 544);
    panel.initWidget(settings());
    auto *toast = new KsCommonWarningWidget(1.0, &dialog);
    toast->setFixedSize(170, 130);
    toast->initWidget({ { "message", "Registered" }, { "type", "reg" } });
    KsCommonLoginTickOffDialog tickOff(1.0);
    tickOff.initWidget(settings());
    auto *popup = new KsCommonCodePopPage(1.0, &dialog);
    popup->initWidget({});
    dialog.grab();
    tickOff.grab();
}

// Renders the row's first `KsMaskLabel` into a transparent image. The row counts as painted only
// when the centre pixel is exactly green, which is possible only once the avatar is drawn.
bool greenCentre(KsCommonLoginLeftItemPage *row)
{
    KsMaskLabel *label = row->findChild<KsMaskLabel *>();
    QImage image(label->size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    label->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image.pixelColor(image.width() / 2, image.height() / 2) == QColor(Qt::green);
}

// `ms` is replaced by callers with time that includes building. `peakThreads` is the largest count
// above the caller's baseline. `painted` is the last count seen, below `kRows` if the wait ran
// out.
struct AvatarRun
{
    double ms = 0;
    int peakThreads = 0;
    int painted = 0;
};

AvatarRun waitForAvatars(const std::function<int()> &paintedNow, int threadsBefore)
{
    AvatarRun run;
    QElapsedTimer timer;
    timer.start();
    // Stops when all 50 rows are painted or after 20 s, whichever comes first. Threads are sampled
    // on every pass, so short-lived threads between passes can be missed.
    while ((run.painted = paintedNow()) < kRows && timer.elapsed() < 20000) {
        run.peakThreads = std::max(run.peakThreads, BenchSupport::threadCount() - threadsBefore);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    run.ms = timer.nsecsElapsed() / 1e6;
    return run;
}

AvatarRun panelAvatars(const QString &base, int runId)
{
    // The thread baseline is taken before the panel exists, so threads started while building
    // count as extra.
    const int before = BenchSupport::threadCount();
    QElapsedTimer timer;
    timer.start();
    KsCommonLoginLeftPage panel(1.0);
    panel.resize(300, 544);
    panel.initWidget(settings());
    panel.sltAllLoginUserData(users(base, runId));
    QListWidget *list = panel.findChild<QListWidget *>();
    AvatarRun run = waitForAvatars(
        [&] {
            int painted = 0;
            for (int i = 0; i < list->count(); ++i)
                painted += greenCentre(qobject_cast<KsCommonLoginLeftItemPage *>(list->itemWidget(list->item(i))));
            return painted;
        },
        before);
    // Overwrites the wait's own time, so the figure runs from building the panel to the last
    // painted row.
    run.ms = timer.nsecsElapsed() / 1e6;
    return run;
}

AvatarRun ownManagerAvatars(const QString &base, int runId)
{
    const int before = BenchSupport::threadCount();
    QElapsedTimer timer;
    timer.start();
    // Each row is a separate top-level widget with its own settings. All rows are destroyed when
    // the vector goes out of scope on return.
    std::vector<std::unique_ptr<KsCommonLoginLeftItemPage>> rows;
    for (const QJsonValue &value : users(base, runId)) {
        rows.push_back(std::make_unique<KsCommonLoginLeftItemPage>(value.toObject(), 1.0));
        rows.back()->setFixedSize(300, 48);
        rows.back()->initWidget(settings());
    }
    AvatarRun run = waitForAvatars(
        [&] {
            int painted = 0;
            for (const auto &row : rows)
                painted += greenCentre(row.get());
            return painted;
        },
        before);
    run.ms = timer.nsecsElapsed() / 1e6;
    return run;
}

AvatarRun bareGets(const QString &base, int runId)
{
    const int before = BenchSupport::threadCount();
    QElapsedTimer timer;
    timer.start();
    QNetworkAccessManager manager;
    int decoded = 0;
    for (const QJsonValue &value : users(base, runId)) {
        QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(value.toObject().value("userAvatar").toString())));
        QObject::connect(reply, &QNetworkReply::finished, [reply, &decoded] {
            QPixmap picture;
            // Only replies whose body decodes as a picture count. If any fails, the wait runs the
            // full 20 s. `deleteLater` is processed by the event passes inside `waitForAvatars`.
            decoded += picture.loadFromData(reply->readAll()) ? 1 : 0;
            reply->deleteLater();
        });
    }
    AvatarRun run = waitForAvatars([&] { return decoded; }, before);
    run.ms = timer.nsecsElapsed() / 1e6;
    return run;
}

void printAvatars(const char *name, const AvatarRun &run)
{
    std::printf(
        "  %-34s %8.1f ms  %2d/%d painted  peak extra threads %d\n", name, run.ms, run.painted, kRows, run.peakThreads);
}

} // namespace

int main(int argc, char **argv)
{
    // Falls back to offscreen only when no platform is set, so another platform can be chosen from
    // the environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QProcess server;
    const QString base = startServer(server, dir);
    if (base.isEmpty()) {
        std::fprintf(stderr, "loginhub_widgets_bench: the fakecloud program did not start\n");
        return 1;
    }

    buildAll(); // fonts, style sheets and pictures loaded once
    // Only the calls after the warm-up call above are timed.
    const double buildMs = medianMs(buildAll);
    const double messageBoxMs = medianMs([] {
        QMessageBox box(QMessageBox::Information, "Title", "A message of some length.", QMessageBox::Ok);
        box.grab();
    });
    std::printf("build bar, panel and three windows: %.2f ms (target < 50)   reference QMessageBox: %.2f ms\n", buildMs,
        messageBoxMs);

    // Filling a panel once before timing keeps first-fill costs out of the median. The timed fill
    // also builds its own panel each run.
    KsCommonLoginLeftPage warm(1.0);
    warm.initWidget(settings());
    warm.sltAllLoginUserData(users(QString(), 0));
    const double fillMs = medianMs([] {
        KsCommonLoginLeftPage panel(1.0);
        panel.resize(300, 544);
        panel.initWidget(settings());
        panel.sltAllLoginUserData(users(QString(), 0));
    });
    const double plainListMs = medianMs([] {
        QListWidget list;
        for (int i = 0; i < kRows; ++i) {
            auto *item = new QListWidgetItem(&list);
            item->setSizeHint(QSize(300, 48));
            list.setItemWidget(item, new QLabel(QString("User %1").arg(i)));
        }
    });
    std::printf("fill 50 users without avatars (with the panel's build): %.2f ms (target < 100)   reference "
                "plain list of 50 label rows: %.2f ms\n",
        fillMs, plainListMs);

    std::printf("50 served avatars until all painted (target < 2000 ms, bounded threads):\n");
    // The runs use ids 1, 2 and 3, so no run asks for a URL another run has already fetched.
    printAvatars("panel, one shared manager", panelAvatars(base, 1));
    printAvatars("rows with a manager each", ownManagerAvatars(base, 2));
    printAvatars("reference: 50 GETs on one manager", bareGets(base, 3));

    // The server is stopped before exit; the exit code is 0 whatever the figures show.
    server.terminate();
    server.waitForFinished(5000);
    return 0;
}
