/*
 * Tests KsUploadFileByPost against the fake cloud, which parses each multipart request, and
 * against RawHttpCapture, which keeps the raw bytes. Each test writes a file into a temporary
 * directory, calls uploadFile with a JSON object holding serverAddress and filePath, and waits on
 * a QSignalSpy for signalUploadFinished. That signal carries a result code (0 or -1) and the same
 * object back. Routes set on the fake cloud decide each reply's status and delay, and the cloud's
 * request list shows what actually reached it.
 */
#include "FakeCloudServer.h"
#include "KsUploadFileByPost.h"
#include "RawHttpCapture.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {

QJsonObject uploadOf(const QString &address, const QString &path)
{
    return QJsonObject { { "serverAddress", address }, { "filePath", path } };
}

class UploadFileByPostTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        fakecloud::Options options;
        options.logRequests = false;
        cloud = std::make_unique<fakecloud::FakeCloudServer>(fakecloud::Keys(), options);
        ASSERT_TRUE(cloud->start());
    }
    // Answers every PUT under /upload/ with this status after delayMs, with the auth check off, so
    // the uploader needs no session keys.
    void answer(int status, int delayMs = 0)
    {
        fakecloud::Route route;
        route.checkAuth = false;
        route.delayMs = delayMs;
        route.reply.status = status;
        cloud->setRoute("PUT", "/upload/*", route);
    }
    QString url(const std::string &path) const { return QString::fromStdString(cloud->baseUrl() + path); }
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        // The QFile closes when it goes out of scope, so the bytes are on disk before any upload
        // reads them.
        QFile file(dir.path() + "/" + name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return file.fileName();
    }
    static QByteArray sampleBytes(int size)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        // A pattern that changes from byte to byte, e.g. i = 7 gives (917 + 1) & 0xff = 150, so a
        // dropped or shifted byte changes the digest.
        for (int i = 0; i < size; ++i)
            bytes[i] = char((i * 131 + i / 7) & 0xff);
        return bytes;
    }
    // Waits for the one report of an upload.
    static QList<QVariant> finished(QSignalSpy &spy)
    {
        // On the 10 s timeout the expectation fails and an empty list comes back, so callers that
        // use value() read defaults instead of crashing.
        EXPECT_TRUE(QTest::qWaitFor([&] { return spy.count() >= 1; }, 10000));
        return spy.isEmpty() ? QList<QVariant>() : spy.first();
    }

    QTemporaryDir dir;
    std::unique_ptr<fakecloud::FakeCloudServer> cloud;
    KsUploadFileByPost uploader;
};

TEST_F(UploadFileByPostTest, PutsTheFileAsOneMultipartPartAndReportsItsOwnObject)
{
    // An odd size (307217 bytes) that cannot line up with any power-of-two buffer.
    const QByteArray bytes = sampleBytes(300 * 1024 + 17);
    const QString path = writeFile("picture.jpg", bytes);
    answer(200);
    QSignalSpy spy(&uploader, &KsUploadFileByPost::signalUploadFinished);
    const QJsonObject upload = uploadOf(url("upload/a"), path);
    uploader.uploadFile(upload);

    const QList<QVariant> report = finished(spy);
    // A report is two values: the result code, then the caller's own upload object.
    ASSERT_EQ(report.size(), 2);
    EXPECT_EQ(report[0].toInt(), 0);
    EXPECT_EQ(report[1].toJsonObject(), upload);
    const auto seen = cloud->requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "PUT");
    EXPECT_EQ(seen[0].path, "/upload/a");
    // rfind with a start position of 0 is a starts-with test. There is no space after the
    // semicolon.
    EXPECT_EQ(seen[0].header("Content-Type").rfind("multipart/form-data;boundary=", 0), 0u)
        << seen[0].header("Content-Type");
    ASSERT_EQ(seen[0].files.size(), 1u);
    const fakecloud::FilePart &part = seen[0].files[0];
    EXPECT_EQ(part.name, "file");
    // The part's name, filename and type are fixed: the local file is picture.jpg, yet the part
    // says 1.png and image/png.
    EXPECT_EQ(part.filename, "1.png");
    EXPECT_EQ(part.contentType, "image/png");
    EXPECT_EQ(part.size, std::uint64_t(bytes.size()));
    EXPECT_EQ(part.sha256, QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().toStdString());
}

TEST_F(UploadFileByPostTest, WritesTheRequestAndPartHeadersLetterForLetter)
{
    RawHttpCapture capture;
    ASSERT_TRUE(capture.listen());
    const QByteArray bytes = sampleBytes(4096);
    const QString path = writeFile("any.bin", bytes);
    QSignalSpy spy(&uploader, &KsUploadFileByPost::signalUploadFinished);
    uploader.uploadFile(uploadOf(capture.url("/put/here"), path));

    EXPECT_EQ(finished(spy).value(0).toInt(), 0);
    ASSERT_TRUE(capture.complete());
    EXPECT_TRUE(capture.head().startsWith("PUT /put/here HTTP/1.1\r\n")) << capture.head().constData();
    const QByteArray type = capture.header("Content-Type");
    ASSERT_TRUE(type.startsWith("multipart/form-data;boundary=")) << type.constData();
    // sizeof counts the string's trailing NUL, so minus one gives the prefix length and the rest
    // is the boundary.
    const QByteArray boundary = type.mid(int(sizeof "multipart/form-data;boundary=") - 1);
    EXPECT_EQ(capture.header("Content-Length").toLongLong(), capture.body().size());

    const QByteArray body = capture.body();
    const QByteArray opening = "--" + boundary + "\r\n";
    ASSERT_TRUE(body.startsWith(opening)) << body.left(200).constData();
    // The first blank line inside the body ends the part headers.
    const int headEnd = body.indexOf("\r\n\r\n");
    ASSERT_GT(headEnd, 0);
    // trimmed strips each line's trailing \r. Sorting makes the header order irrelevant, so the
    // expected list is written in sorted order.
    QList<QByteArray> partHeaders = body.mid(opening.size(), headEnd - opening.size()).split('\n');
    for (QByteArray &line : partHeaders)
        line = line.trimmed();
    std::sort(partHeaders.begin(), partHeaders.end());
    const QList<QByteArray> expected {
        "Content-Disposition: form-data;name=\"file\";filename=\"1.png\"",
        "Content-Length: 4096",
        "Content-Type: image/png",
    };
    EXPECT_EQ(partHeaders, expected);
    // The file's bytes follow the blank line unchanged, and the closing boundary comes straight
    // after them.
    EXPECT_EQ(body.mid(headEnd + 4, bytes.size()), bytes);
    EXPECT_TRUE(body.endsWith("\r\n--" + boundary + "--\r\n")) << body.right(80).constData();
}

// Only a 200 without a network error is a success.
TEST_F(UploadFileByPostTest, AnythingButTwoHundredFails)
{
    const QString path = writeFile("x.png", sampleBytes(100));
    // 201 and 204 also count as failures; only 200 reports 0.
    for (int status : { 201, 204, 500 }) {
        SCOPED_TRACE(status);
        answer(status);
        // A fresh uploader for each status, so no report carries over from one pass to the next.
        KsUploadFileByPost local;
        QSignalSpy spy(&local, &KsUploadFileByPost::signalUploadFinished);
        const QJsonObject upload = uploadOf(url("upload/s"), path);
        local.uploadFile(upload);
        const QList<QVariant> report = finished(spy);
        EXPECT_EQ(report.value(0).toInt(), -1);
        EXPECT_EQ(report.value(1).toJsonObject(), upload);
    }

    // Binds a free port and then releases it, so the connection below is refused.
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    const quint16 port = closed.serverPort();
    closed.close();
    QSignalSpy spy(&uploader, &KsUploadFileByPost::signalUploadFinished);
    uploader.uploadFile(uploadOf(QStringLiteral("http://127.0.0.1:%1/upload").arg(port), path));
    EXPECT_EQ(finished(spy).value(0).toInt(), -1);
}

TEST_F(UploadFileByPostTest, AnEmptyAddressOrPathSendsAndReportsNothing)
{
    const QString path = writeFile("x.png", sampleBytes(100));
    answer(200);
    QSignalSpy spy(&uploader, &KsUploadFileByPost::signalUploadFinished);
    uploader.uploadFile(uploadOf(QString(), path));
    uploader.uploadFile(uploadOf(url("upload/e"), QString()));
    uploader.uploadFile(QJsonObject());
    // Nothing is expected, so a fixed wait is used instead of waiting for a signal.
    QTest::qWait(300);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_TRUE(cloud->requests().empty());
}

// A file that does not open and an address that is not a web address fail without a request:
// the address comes from a cloud answer, and a PUT to "file:" would write a local file.
TEST_F(UploadFileByPostTest, RefusesWhatCannotBeSentWithoutARequest)
{
    const QString path = writeFile("x.png", sampleBytes(100));
    const QString target = dir.path() + "/written-by-put";
    answer(200);
    // A missing file, a directory, a file: URL, a non-HTTP scheme and a string that is not a URL.
    const QList<QJsonObject> refused {
        uploadOf(url("upload/m"), dir.path() + "/missing.png"),
        uploadOf(url("upload/d"), dir.path()),
        uploadOf(QUrl::fromLocalFile(target).toString(), path),
        uploadOf(QStringLiteral("ftp://127.0.0.1/upload"), path),
        uploadOf(QStringLiteral("not a url"), path),
    };
    for (const QJsonObject &upload : refused) {
        SCOPED_TRACE(upload.value("serverAddress").toString().toStdString() + " "
            + upload.value("filePath").toString().toStdString());
        QSignalSpy spy(&uploader, &KsUploadFileByPost::signalUploadFinished);
        uploader.uploadFile(upload);
        const QList<QVariant> report = finished(spy);
        EXPECT_EQ(report.value(0).toInt(), -1);
        EXPECT_EQ(report.value(1).toJsonObject(), upload);
    }
    EXPECT_TRUE(cloud->requests().empty());
    // Proves the file: address never led to a local write.
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(UploadFileByPostTest, OverlappingUploadsReportTheirOwnObjects)
{
    const QString first = writeFile("first.png", sampleBytes(1000));
    const QString second = writeFile("second.png", sampleBytes(2000));
    fakecloud::Route slow;
    slow.checkAuth = false;
    // The slow route succeeds after 400 ms and the quick one fails at once, so the reports come
    // back in the reverse of their start order.
    slow.delayMs = 400;
    cloud->setRoute("PUT", "/upload/slow", slow);
    fakecloud::Route quick;
    quick.checkAuth = false;
    quick.reply.status = 500;
    cloud->setRoute("PUT", "/upload/quick", quick);

    QSignalSpy spy(&uploader, &KsUploadFileByPost::signalUploadFinished);
    const QJsonObject slowUpload = uploadOf(url("upload/slow"), first);
    const QJsonObject quickUpload = uploadOf(url("upload/quick"), second);
    uploader.uploadFile(slowUpload);
    uploader.uploadFile(quickUpload);
    ASSERT_TRUE(QTest::qWaitFor([&] { return spy.count() >= 2; }, 10000));
    // Reports are keyed by filePath, so their order does not matter. 99 marks an upload that never
    // reported.
    QMap<QString, int> results;
    for (const QList<QVariant> &report : spy)
        results.insert(report[1].toJsonObject().value("filePath").toString(), report[0].toInt());
    EXPECT_EQ(results.value(first, 99), 0);
    EXPECT_EQ(results.value(second, 99), -1);
}

} // namespace
