// netcoretest_bench [megabytes]: a sparse file (default 1024 MB) sent by KsUploadFileByPost (one
// multipart PUT, body streamed from the file) to the fakecloud program, which hashes and keeps
// nothing, then the same file with curl -T in the same run. Prints MB/s of each, the ratio of ours
// to curl's (target: at least 0.5) and our resident growth during the upload (target: below
// 32 MB). Then the big answer-statistics window (s = 1, chart scale 2): the time to build and
// show it (target: below 300 ms) and 60 scroll steps from top to bottom, each repainted (target:
// below 16 ms a step).
#include "BenchSupport.h"
#include "KsQuestionStatistic.h"
#include "KsScrollArea.h"
#include "KsUploadFileByPost.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

QString startServer(QProcess &server, const QTemporaryDir &dir)
{
    const QJsonObject script {
        { "files", QJsonObject { { "mode", "hash" } } },
        { "routes",
            QJsonArray {
                QJsonObject { { "method", "PUT" }, { "path", "/upload/*" }, { "auth", false } },
            } },
    };
    return BenchSupport::startFakeCloud(server, dir.path(), script);
}

int benchUpload(qint64 megabytes)
{
    const qint64 size = megabytes * 1000 * 1000;
    QTemporaryDir dir;
    const QString big = dir.filePath("big.bin");
    {
        QFile file(big);
        if (!file.open(QIODevice::WriteOnly) || !file.resize(size)) {
            std::printf("cannot make the sparse file\n");
            return 1;
        }
    }
    QProcess server;
    const QString host = startServer(server, dir);
    if (host.isEmpty()) {
        std::printf("the fakecloud program did not start\n");
        return 1;
    }

    KsUploadFileByPost uploader;
    const long baseKb = BenchSupport::residentKb();
    long peakKb = baseKb;
    int result = 1;
    bool finished = false;
    QObject::connect(&uploader, &KsUploadFileByPost::signalUploadFinished, [&](int res, const QJsonObject &) {
        result = res;
        finished = true;
    });
    uploader.uploadFile(QJsonObject { { "serverAddress", host + "upload/ours" }, { "filePath", big } });
    const double ours = BenchSupport::runUntil([&] { return finished; }, &peakKb);
    const double curl = BenchSupport::runCurl({ "-T", big, "-o", "/dev/null", host + "upload/curl" });

    const double mb = double(size) / 1e6;
    std::printf("size: %lld MB (sparse)\n", megabytes);
    std::printf("upload: ours %.1f MB/s (%s), curl -T %.1f MB/s, ratio %.2f (target >= 0.5)\n", mb / ours,
        result == 0 ? "ok" : "FAILED", curl > 0 ? mb / curl : 0.0, curl > 0 ? curl / ours : 0.0);
    std::printf("resident growth during the upload: %.1f MB (target < 32 MB)\n", (peakKb - baseKb) / 1024.0);
    server.terminate();
    server.waitForFinished(5000);
    return result == 0 ? 0 : 1;
}

void benchWindow()
{
    const QVariantMap params { { "color", "#00B266" }, { "scalefactor", "1" }, { "chartscale", 2 } };
    QElapsedTimer clock;
    clock.start();
    KsQuestionStatistic window(params);
    window.setData(QJsonObject { { "scrollpos", "0" } });
    const double setDataMs = clock.nsecsElapsed() / 1e6;
    window.show();
    window.repaint();
    QCoreApplication::processEvents();
    const double buildMs = clock.nsecsElapsed() / 1e6;

    QScrollBar *bar = window.scrollArea()->verticalScrollBar();
    const int steps = 60;
    double worstMs = 0, totalMs = 0;
    for (int i = 1; i <= steps; ++i) {
        clock.restart();
        bar->setValue(bar->maximum() * i / steps);
        window.repaint();
        QCoreApplication::processEvents();
        const double ms = clock.nsecsElapsed() / 1e6;
        worstMs = std::max(worstMs, ms);
        totalMs += ms;
    }
    std::printf(
        "big window: built and shown in %.1f ms (target < 300 ms), of which built %.1f ms\n", buildMs, setDataMs);
    std::printf("scroll: %d steps over %d px, mean %.2f ms, worst %.2f ms a step (target < 16 ms), at the end: %s\n",
        steps, bar->maximum(), totalMs / steps, worstMs, bar->value() == bar->maximum() ? "yes" : "NO");
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1024;
    const int uploaded = benchUpload(megabytes);
    benchWindow();
    return uploaded;
}
