// clound_bench [megabytes]: a sparse file (default 1024 MB) uploaded (one streamed, signed PUT)
// and downloaded ("dest.part", renamed) through the panel's transfer manager against the
// fakecloud program, then the same with curl -T and curl -o. Prints MB/s of each, the ratio of
// ours to curl's (target: at least 0.5) and the growth of our resident memory during the
// transfers (target: below 32 MB).
#include "BenchSupport.h"
#include "KsCloudKeys.h"
#include "KsCloudSign.h"
#include "KsTransferManager.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// Writes the fake server's script, which accepts a signed PUT of the upload under the "pcclient"
// session key and serves bigFile as a plain unauthenticated GET /big, then starts the server in
// dir and returns its base URL, or an empty string when it did not start.
QString startServer(QProcess &server, const QTemporaryDir &dir, const QString &bigFile)
{
    const QJsonObject script {
        { "keys", QJsonObject { { "session", QJsonObject { { "pcclient", KsCloudKeys::commonKey() } } } } },
        { "routes",
            QJsonArray {
                QJsonObject { { "method", "PUT" }, { "path", "/api/pan/upload" },
                    { "json", QJsonObject { { "success", true } } } },
                QJsonObject { { "method", "GET" }, { "path", "/big" }, { "auth", false }, { "file", bigFile },
                    { "contentType", "application/octet-stream" } },
            } },
    };
    return BenchSupport::startFakeCloud(server, dir.path(), script);
}

} // namespace

int main(int argc, char **argv)
{
    // Avatars are pictures: a GUI application, with no display needed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The size is in decimal megabytes, so the default 1024 gives 1,024,000,000 bytes, slightly
    // less than 1 GiB.
    const qint64 megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1024;
    const qint64 size = megabytes * 1000 * 1000;
    QTemporaryDir dir;
    const QString big = dir.filePath("big.bin");
    {
        QFile file(big);
        // A sparse file: resize sets the length without writing data, so both sides send and
        // receive mostly zero bytes.
        if (!file.open(QIODevice::WriteOnly) || !file.resize(size)) {
            std::printf("cannot make the sparse file\n");
            return 1;
        }
    }
    QProcess server;
    const QString host = startServer(server, dir, big);
    if (host.isEmpty()) {
        std::printf("the fakecloud program did not start\n");
        return 1;
    }
    // Points the transfer manager's cloud host at the fake server through the version.ini in the
    // folder used as workDir.
    QFile ini(dir.filePath("version.ini"));
    ini.open(QIODevice::WriteOnly);
    ini.write("[versionInformation]\ncloudHost=" + host.toUtf8() + "\n");
    ini.close();
    app.setProperty("workDir", dir.path());

    KsTransferManager manager;
    // The baseline is taken before either transfer, and peakKb is handed to both waits, so the
    // growth printed covers the upload and the download together.
    const long baseKb = BenchSupport::residentKb();
    long peakKb = baseKb;
    // -1 stands for no result yet; the wait ends on the first result, and 0 is printed as ok.
    int uploadResult = -1;
    QObject::connect(&manager, &KsTransferManager::signalUploadFinished,
        [&](int result, const QJsonObject &) { uploadResult = result; });
    manager.addUpload(QJsonObject { { "localPath", big }, { "remotePath", "/wpan/1/2/big.bin" }, { "bucketName", "b" },
        { "replace", true }, { "index", "u" }, { "fileSize", double(size) } });
    const double upSeconds = BenchSupport::runUntil([&] { return uploadResult >= 0; }, &peakKb);

    int downloadResult = -1;
    QObject::connect(&manager, &KsTransferManager::signalDownloadFinished,
        [&](bool ok, const QJsonObject &) { downloadResult = ok ? 0 : 1; });
    const QString dest = dir.filePath("down.bin");
    manager.addDownload(QJsonObject { { "url", host + "big" }, { "dest", dest }, { "startPos", "0" },
        { "downloadMethod", "queue" }, { "index", "d" }, { "fileSize", double(size) } });
    const double downSeconds = BenchSupport::runUntil([&] { return downloadResult >= 0; }, &peakKb);
    // Success also requires the finished file to have the full size, then the file is removed to
    // free the disk space before curl downloads its copy.
    const bool downOk = downloadResult == 0 && QFile(dest).size() == size;
    QFile::remove(dest);

    // Signs the same bucket, path, replace flag and size that the upload job carried, so curl's
    // PUT is accepted by the same route.
    const QStringMap params = signWithSessionKey({ { "bucket", "b" }, { "remote_path", "/wpan/1/2/big.bin" },
                                                     { "replace", "1" }, { "file_size", QString::number(size) } },
        "pcclient", KsCloudKeys::commonKey());
    const double curlUp = BenchSupport::runCurl({ "-T", big, "-H", "Content-Type: application/octet-stream", "-o",
        "/dev/null", host + "api/pan/upload" + buildQuery(params) });
    const double curlDown = BenchSupport::runCurl({ "-o", dir.filePath("curl.bin"), host + "big" });

    const double mb = double(size) / 1e6;
    std::printf("size: %lld MB (sparse)\n", megabytes);
    // runCurl's result is used as seconds, so curlUp/upSeconds equals ours/curl in MB/s. For
    // example, curl 4 s against ours 8 s gives 0.50. A failed curl prints 0 for both.
    std::printf("upload:   ours %.1f MB/s (%s), curl -T %.1f MB/s, ratio %.2f (target >= 0.5)\n", mb / upSeconds,
        uploadResult == 0 ? "ok" : "FAILED", curlUp > 0 ? mb / curlUp : 0.0, curlUp > 0 ? curlUp / upSeconds : 0.0);
    std::printf("download: ours %.1f MB/s (%s), curl -o %.1f MB/s, ratio %.2f (target >= 0.5)\n", mb / downSeconds,
        downOk ? "ok" : "FAILED", curlDown > 0 ? mb / curlDown : 0.0, curlDown > 0 ? curlDown / downSeconds : 0.0);
    std::printf("resident growth during the transfers: %.1f MB (target < 32 MB)\n", (peakKb - baseKb) / 1024.0);
    server.terminate();
    server.waitForFinished(5000);
    return 0;
}
