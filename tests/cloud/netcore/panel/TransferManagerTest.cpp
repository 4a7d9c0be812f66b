/*
 * Runs KsTransferManager's avatar, download and upload paths against a fake cloud server started
 * for each test. SetUp points QSettings' system scope at a temporary directory. It starts the
 * server with the common key for pcclient and writes a version.ini whose cloudHost is the server's
 * base URL. It then publishes the work directory as the application's workDir property; TearDown
 * clears that property before it stops the server. serve adds unauthenticated GET routes, png
 * builds test images and download builds the queued job object the manager takes.
 */
#include "FakeCloudServer.h"
#include "KsCloudKeys.h"
#include "KsTransferManager.h"
#include "ScopedEnv.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

class TransferManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // System-scope settings land in a temporary directory, not on the machine.
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, systemScope.path());
        fakecloud::Keys keys;
        // The server is given the same common key the client uses, under the pcclient session.
        keys.sessionKeys = { { "pcclient", KsCloudKeys::commonKey().toStdString() } };
        fakecloud::Options options;
        options.logRequests = false;
        cloud = std::make_unique<fakecloud::FakeCloudServer>(keys, options);
        ASSERT_TRUE(cloud->start());
        QFile ini(work.path() + "/version.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        // The manager finds the server through this cloudHost entry under the workDir set next.
        ini.write("[versionInformation]\ncloudHost=" + QByteArray::fromStdString(cloud->baseUrl()) + "\n");
        ini.close();
        qApp->setProperty("workDir", work.path());
    }
    void TearDown() override
    {
        qApp->setProperty("workDir", QVariant());
        cloud->stop();
    }
    QString url(const std::string &path) const { return QString::fromStdString(cloud->baseUrl() + path); }
    // Returns the absolute file name, ready for use as an upload's localPath.
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        QFile file(work.path() + "/" + name);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName();
    }
    // A silent route is used below for transfers that have to stall.
    void serve(const std::string &path, const QByteArray &bytes, bool silent = false)
    {
        fakecloud::Route route;
        route.checkAuth = false;
        route.silent = silent;
        route.reply.body = bytes.toStdString();
        route.reply.contentType = "application/octet-stream";
        cloud->setRoute("GET", path, route);
    }
    static QByteArray png(int side)
    {
        QImage image(side, side, QImage::Format_RGB32);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                image.setPixel(x, y, qRgb((x * 7919 + y * 104729) & 255, (x * y) & 255, (x ^ y) & 255));
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG", 100);
        return buffer.data();
    }

    QTemporaryDir systemScope;
    QTemporaryDir work;
    std::unique_ptr<fakecloud::FakeCloudServer> cloud;
    KsTransferManager manager;
};

// The index identifies the job in the finished signal; startPos is a string "0", and fileSize 0
// gives no expected size.
QJsonObject download(const QString &url, const QString &dest, const QString &index)
{
    return QJsonObject { { "url", url }, { "dest", dest }, { "startPos", "0" }, { "downloadMethod", "queue" },
        { "index", index }, { "fileSize", 0 } };
}

} // namespace

TEST_F(TransferManagerTest, AvatarOnlyFromTheWebAndOnlyUpToItsLimit)
{
    const QByteArray small = png(16);
    const QByteArray large = png(800);
    ASSERT_GT(large.size(), KsTransferManager::kMaxAvatarBytes);
    serve("/small.png", small);
    serve("/large.png", large);
    writeFile("local.png", small);
    struct Case
    {
        QString address;
        bool picture;
    };
    const Case cases[] = {
        { url("small.png"), true },
        { url("large.png"), false },
        { url("missing.png"), false },
        { QStringLiteral("file://") + work.path() + "/local.png", false },
        { QString(), false },
    };
    for (const Case &c : cases) {
        bool got = false;
        bool isNull = true;
        // The connection is made for each case and removed after it, so one case's answer can't
        // set the next case's flags.
        QMetaObject::Connection connection = QObject::connect(
            &manager, &KsTransferManager::signalAvatarData, [&](QPixmap &p) { got = true, isNull = p.isNull(); });
        manager.downloadAvatar(c.address);
        ASSERT_TRUE(QTest::qWaitFor([&] { return got; }, 10000)) << c.address.toStdString();
        EXPECT_EQ(!isNull, c.picture) << c.address.toStdString();
        QObject::disconnect(connection);
    }
}

TEST_F(TransferManagerTest, DownloadIsRenamedWhenWholeAndRemovedWhenItFails)
{
    serve("/good", QByteArray(300000, 'g'));
    const QString dest = work.path() + "/down/good.bin";
    const QString bad = work.path() + "/down/bad.bin";
    QSignalSpy started(&manager, &KsTransferManager::signalDownloadStart);
    QSignalSpy finished(&manager, &KsTransferManager::signalDownloadFinished);
    QSignalSpy empty(&manager, &KsTransferManager::signalDownloadQueueEmpty);
    manager.addDownload(download(url("good"), dest, "a"));
    manager.addDownload(download(url("missing"), bad, "b"));
    // An ftp address is refused, like the missing one.
    manager.addDownload(download(QStringLiteral("ftp://127.0.0.1/x"), bad, "c"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.count() == 3; }, 10000));
    // Only the good download emitted a start; the failed ones finish without starting.
    EXPECT_EQ(started.count(), 1);
    EXPECT_TRUE(finished.at(0).at(0).toBool());
    // Finishes come in queue order: a succeeds, then b and c fail.
    EXPECT_EQ(finished.at(0).at(1).toJsonObject().value("index").toString(), QStringLiteral("a"));
    EXPECT_FALSE(finished.at(1).at(0).toBool());
    EXPECT_FALSE(finished.at(2).at(0).toBool());
    QFile file(dest);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray(300000, 'g'));
    // Only the finished file remains: no partial file, and nothing under bad.bin.
    EXPECT_EQ(QDir(work.path() + "/down").entryList(QDir::Files), QStringList { "good.bin" });
    EXPECT_GE(empty.count(), 1);
}

TEST_F(TransferManagerTest, StalledTransfersFailAndCancelledOnesSayNothing)
{
    serve("/stuck", QByteArray(), true);
    fakecloud::Route quiet;
    quiet.silent = true;
    // The upload route is silent as well, so both transfers hang.
    cloud->setRoute("PUT", "/api/pan/upload", quiet);
    const QString local = writeFile("up.bin", QByteArray(5000, 'u'));
    const QJsonObject upload { { "localPath", local }, { "remotePath", "/wpan/1/2/up.bin" }, { "bucketName", "b" },
        { "replace", true }, { "index", "u1" }, { "fileSize", 5000 } };
    QSignalSpy uploads(&manager, &KsTransferManager::signalUploadFinished);
    QSignalSpy downloads(&manager, &KsTransferManager::signalDownloadFinished);

    manager.addUpload(upload);
    manager.addDownload(download(url("stuck"), work.path() + "/stuck.bin", "d1"));
    // Waiting until both requests reached the server makes the cancels hit transfers in flight.
    ASSERT_TRUE(QTest::qWaitFor([&] { return cloud->requests().size() == 2; }, 5000));
    // An upload is cancelled by its local path, remote path and bucket, a download by its URL.
    manager.cancelUpload(local, "/wpan/1/2/up.bin", "b");
    manager.cancelDownload(url("stuck"));
    QTest::qWait(300);
    EXPECT_EQ(uploads.count(), 0);
    EXPECT_EQ(downloads.count(), 0);
    // A cancelled download emits no finished signal, removes its .part file and leaves no active
    // transfer.
    EXPECT_FALSE(QFile::exists(work.path() + "/stuck.bin.part"));
    EXPECT_EQ(manager.activeCount(), 0);

    // With a 300 ms stall limit the same hanging transfers now fail on their own.
    manager.setStallTimeoutMs(300);
    QJsonObject second = upload;
    second.insert("index", "u2");
    manager.addUpload(second);
    manager.addDownload(download(url("stuck"), work.path() + "/stuck.bin", "d2"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return uploads.count() == 1 && downloads.count() == 1; }, 10000));
    // The upload fails with result 1 and names its own index, u2; the failed download also removes
    // its partial file.
    EXPECT_EQ(uploads.at(0).at(0).toInt(), 1);
    EXPECT_EQ(uploads.at(0).at(1).toJsonObject().value("index").toString(), QStringLiteral("u2"));
    EXPECT_FALSE(downloads.at(0).at(0).toBool());
    EXPECT_FALSE(QFile::exists(work.path() + "/stuck.bin.part"));
}

// Upload progress: whole percents, each once, rising to 100 before the end is reported.
TEST_F(TransferManagerTest, UploadReportsItsProgressBeforeItsEnd)
{
    fakecloud::Route stored;
    stored.reply.body = R"({"success": true})";
    stored.reply.contentType = "application/json";
    cloud->setRoute("PUT", "/api/pan/upload", stored);
    // A 24 MiB file gives the upload many progress steps to report.
    const QString local = writeFile("big.bin", QByteArray(24 * 1024 * 1024, 'p'));
    std::vector<int> seen; // percents, then -1 for the end
    QObject::connect(&manager, &KsTransferManager::signalUploadProgress, [&](QJsonObject info, int percent) {
        EXPECT_EQ(info.value("index").toString(), QStringLiteral("u1"));
        EXPECT_EQ(info.value("localPath").toString(), local);
        seen.push_back(percent);
    });
    QObject::connect(&manager, &KsTransferManager::signalUploadFinished, [&](int result, QJsonObject) {
        EXPECT_EQ(result, 0);
        seen.push_back(-1);
    });
    manager.addUpload(QJsonObject { { "localPath", local }, { "remotePath", "/wpan/1/2/big.bin" },
        { "bucketName", "b" }, { "replace", true }, { "index", "u1" } });
    // The end marker is pushed by the finished signal; up to 60 s are allowed for the upload.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !seen.empty() && seen.back() == -1; }, 60000));
    ASSERT_GE(seen.size(), 2u);
    // The last progress before the end is 100.
    EXPECT_EQ(seen[seen.size() - 2], 100);
    // Strictly rising values mean no percent is reported twice.
    for (size_t i = 1; i + 1 < seen.size(); ++i)
        EXPECT_GT(seen[i], seen[i - 1]);
}
