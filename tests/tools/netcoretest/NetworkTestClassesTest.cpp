#include "FailOnConnectWarnings.h"
#include "FakeCloudServer.h"
#include "FakeNetWorkManager.h"
#include "FakeTransferManager.h"
#include "IKsCloudDriveManager.h"
#include "IKsSoftWareUpdate.h"
#include "KsNetcoreConfig.h"
#include "KsNetcoreTestData.h"
#include "KsOssFileUpload.h"
#include "LogCapture.h"
#include "ScopedEnv.h"
#include "aiTest.h"
#include "fileUploadTest.h"
#include "softWareUpdateTest.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The program's test data, from a file of the test's own.
class TestDataFile
{
public:
    // Writes the samples folder and two bucket names into a fresh ini and points
    // TAVO_NETCORETEST_INI at it for as long as the object lives; the samples folder itself is not
    // created.
    TestDataFile()
    {
        QFile ini(dir.path() + "/netcoretest.ini");
        EXPECT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[samples]\nfolder=" + dir.path().toUtf8()
            + "/samples\n[buckets]\npublic=open-bucket\ntest=trial-bucket\n");
        ini.close();
        env = std::make_unique<ScopedEnv>("TAVO_NETCORETEST_INI", ini.fileName().toUtf8());
    }
    QString samples() const { return dir.path() + "/samples"; }

private:
    QTemporaryDir dir;
    std::unique_ptr<ScopedEnv> env;
};

class FileUploadTestTest : public ::testing::Test
{
protected:
    void SetUp() override { tavoFailOnConnectWarnings(); }
    // Members are built in order: the data file first, so the variable is set before any tested
    // object reads it, then the transfer manager the network manager hands out.
    TestDataFile data;
    FakeTransferManager transfer;
    FakeNetWorkManager manager { &transfer };
};

TEST_F(FileUploadTestTest, BuildsTheUploadObjectFromThePathsLastPart)
{
    fileUploadTest test(&manager);
    const QString folder = KsNetcoreTestData::remoteFolder();
    // The folder must be absolute, end in "/" and hold four slashes, as in /a/b/c/, because each
    // expected remote path below is this folder plus the last part of the local path.
    ASSERT_TRUE(folder.startsWith('/') && folder.endsWith('/') && folder.count('/') == 4) << folder.toStdString();
    const struct
    {
        QString localPath;
        QString remotePath;
    } cases[] = {
        { "/data/pictures/a.jpg", folder + "a.jpg" },
        { "plain-name.jpg", folder + "plain-name.jpg" }, // no "/": the whole path
        { "/data/folder/", folder }, // a trailing "/" leaves an empty name
        { "C:\\Users\\b.png", folder + "C:\\Users\\b.png" },
    };
    for (const auto &c : cases)
        test.uploadFile(c.localPath);
    ASSERT_EQ(transfer.uploads.size(), int(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Only "/" splits a path, so the backslash path above is kept whole as the name; every
        // request names the ini's public bucket and asks to replace an existing file.
        const QJsonObject expected { { "localPath", cases[i].localPath }, { "remotePath", cases[i].remotePath },
            { "bucketName", "open-bucket" }, { "replace", true } };
        EXPECT_EQ(transfer.uploads[int(i)], expected) << cases[i].localPath.toStdString();
    }

    // The sample upload takes its file from the ini's samples folder.
    test.uploadSampleFile();
    ASSERT_EQ(transfer.uploads.size(), int(std::size(cases)) + 1);
    EXPECT_EQ(transfer.uploads.last().value("localPath").toString(), data.samples() + "/sample_1920x1080.jpg");
}

TEST_F(FileUploadTestTest, CancelsTheSampleFilesInTheTestBucket)
{
    fileUploadTest test(&manager);
    // Stopping cancels five fixed sample files: local path in the samples folder, remote path the
    // bare name, all in the ini's test bucket rather than the public one.
    test.slotStopUploadFile();
    const QString s = data.samples();
    const QStringList expected {
        s + "/sample.zip|sample.zip|trial-bucket",
        s + "/sample.pdf|sample.pdf|trial-bucket",
        s + "/sample.mp4|sample.mp4|trial-bucket",
        s + "/sample.ppt|sample.ppt|trial-bucket",
        s + "/sample2.ppt|sample2.ppt|trial-bucket",
    };
    EXPECT_EQ(transfer.cancels, expected);
}

TEST_F(FileUploadTestTest, WithoutManagersNothingIsAskedOrConnected)
{
    FakeNetWorkManager empty;
    // This manager returns null for the transfer manager; the second object has no manager at all,
    // so only the first can ask.
    fileUploadTest withoutTransfer(&empty);
    fileUploadTest withoutManager(nullptr);
    for (fileUploadTest *test : { &withoutTransfer, &withoutManager }) {
        test->uploadFile("/x/y.jpg");
        test->slotStopUploadFile();
    }
    // One request in all: the object that got null does not ask again when uploading or stopping.
    EXPECT_EQ(empty.transferRequests, 1);
    EXPECT_TRUE(transfer.uploads.isEmpty());
    EXPECT_TRUE(transfer.cancels.isEmpty());
}

TEST_F(FileUploadTestTest, LogsOnlyTheReportsOfItsOwnTransferManager)
{
    fileUploadTest test(&manager);
    FakeTransferManager other;
    // A second transfer manager is wired to the same slot; its report must be ignored, since the
    // slot logs only when the sender is the manager the test object received.
    QObject::connect(
        &other, SIGNAL(signalUploadFinished(int, QJsonObject)), &test, SLOT(slotUploadFinished(int, QJsonObject)));
    LogCapture log;
    emit other.signalUploadFinished(0, QJsonObject { { "localPath", "/other" } });
    test.slotUploadFinished(0, QJsonObject()); // a direct call has no sender either
    EXPECT_FALSE(log.contains("slotUploadFinished")) << log.text().toStdString();

    emit transfer.signalUploadFinished(0, QJsonObject { { "localPath", "/mine" } });
    EXPECT_TRUE(log.contains("fileUploadTest::slotUploadFinished upload true , with info:"))
        << log.text().toStdString();
    EXPECT_TRUE(log.contains("/mine"));
    EXPECT_TRUE(log.contains("begin next upload file"));
    log.clear();
    // A non-zero result logs a failure and does not move on to the next file.
    emit transfer.signalUploadFinished(-1, QJsonObject { { "localPath", "/failed" } });
    EXPECT_TRUE(log.contains("upload false")) << log.text().toStdString();
    EXPECT_FALSE(log.contains("begin next upload file"));
}

// The factory runs on first use with the config as its argument, and its result is kept so later
// calls do not ask again, while the language is set to zh_CN on every call.
TEST(NetcoreConfigTest, GetsTheManagerOnceAndSetsTheLanguageEveryTime)
{
    FakeNetWorkManager manager;
    int asked = 0;
    QObject *caller = nullptr;
    KsNetcoreConfig config(
        [&](QObject *who) {
            ++asked;
            caller = who;
            return &manager;
        },
        nullptr);
    EXPECT_EQ(config.getNetWorkManager(), &manager);
    EXPECT_EQ(config.getNetWorkManager(), &manager);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(caller, &config);
    EXPECT_EQ(manager.languages, QStringList({ "zh_CN", "zh_CN" }));

    int none = 0;
    // The comma expression counts the call and then returns null.
    KsNetcoreConfig empty([&](QObject *) { return ++none, nullptr; }, nullptr);
    EXPECT_EQ(empty.getNetWorkManager(), nullptr);
    EXPECT_EQ(empty.getNetWorkManager(), nullptr);
    EXPECT_EQ(none, 2); // nothing to keep: asked again
}

class RecordingUpdate : public IKsSoftWareUpdate
{
public:
    QObject *getObject() override { return &object; }
    void sltCheckSoftwareVersion(QJsonObject info) override { asked.append(info); }
    QObject object;
    QList<QJsonObject> asked;
};

TEST(SoftWareUpdateTestTest, PassesTheResultOnWhenItHasAManager)
{
    RecordingUpdate update;
    softWareUpdateTest test(&update);
    const QJsonObject request { { "host", "http://127.0.0.1/" }, { "productmodel", "m" }, { "buildversion", "1" } };
    test.slotAllVersionCheckResult(request);
    ASSERT_EQ(update.asked.size(), 1);
    EXPECT_EQ(update.asked[0], request);
    softWareUpdateTest idle(nullptr);
    idle.slotAllVersionCheckResult(request); // nothing to reach, nothing done
}

class RecordingDrive : public IKsCloudDriveManager
{
public:
    QObject *getObject() override { return &object; }
    void requestPanFolderInfos(QString) override { }
    void reserved2() override { }
    void requestFileAndFolderInfo(QString, QString) override { }
    void reserved4() override { }
    void reserved5() override { }
    void createFile(QString a, QString b, QString c, QString d, QString e, QString f, QString g, QString h, QString i,
        QString j) override
    {
        // The ten arguments are kept in order so the test can check each position.
        created.append(QStringList { a, b, c, d, e, f, g, h, i, j });
    }
    QObject object;
    QList<QStringList> created;
};

TEST(OssFileUploadTest, RegistersTheStoredFileOnlyAfterASuccessfulUpload)
{
    RecordingDrive drive;
    KsOssFileUpload test(&drive);
    LogCapture log;
    // A failed OSS upload registers nothing and logs an error.
    test.slotUploadOssFileFinished(-1, QJsonObject());
    EXPECT_TRUE(drive.created.isEmpty());
    EXPECT_TRUE(log.contains("upload file to oss error"));

    test.slotUploadOssFileFinished(0, QJsonObject());
    ASSERT_EQ(drive.created.size(), 1);
    const QStringList texts = drive.created[0];
    ASSERT_EQ(texts.size(), 10);
    // The second text is a path ending in /<first text>.pdf, and the fifth is that same path with
    // the pdf extension replaced by zumx.
    EXPECT_TRUE(texts[1].endsWith("/" + texts[0] + ".pdf")) << texts[1].toStdString();
    EXPECT_GT(texts[2].toLongLong(), 0);
    EXPECT_EQ(texts[3], "pdf");
    EXPECT_EQ(texts[4], texts[1].left(texts[1].size() - 3) + "zumx");
    EXPECT_EQ(texts.mid(5, 3), QStringList({ "1", "5", "002" }));
    // The ninth text is exactly ten digits and the tenth a lower-case UUID in 8-4-4-4-12 form.
    EXPECT_TRUE(QRegularExpression("^\\d{10}$").match(texts[8]).hasMatch()) << texts[8].toStdString();
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$")
                    .match(texts[9])
                    .hasMatch());

    KsOssFileUpload idle(nullptr);
    idle.slotUploadOssFileFinished(0, QJsonObject()); // no manager: nothing to call
    log.clear();
    test.slotCreateFileForCloud(false, {});
    EXPECT_TRUE(log.contains("upload file to cloud error"));
    test.slotCreateFileForCloud(true, { { "messageID", "m1" } });
    EXPECT_TRUE(log.contains("m1") && log.contains("upload file to cloud success")) << log.text().toStdString();
}

// Only a 200 whose body is a non-empty JSON document is logged; every reply is released.
TEST(AiTestTest, LogsOnlyANonEmptyJsonAnswer)
{
    fakecloud::Options options;
    options.logRequests = false;
    fakecloud::FakeCloudServer cloud(fakecloud::Keys(), options);
    ASSERT_TRUE(cloud.start());
    const struct
    {
        const char *path;
        int status;
        const char *body;
        bool logged;
    } cases[] = {
        { "/ai/json", 200, R"({"faces":[{"id":"f-77"}]})", true },
        { "/ai/text", 200, "not json at all", false },
        { "/ai/empty", 200, "{}", false },
        { "/ai/null", 200, "null", false },
        { "/ai/error", 500, R"({"faces":[{"id":"f-77"}]})", false },
    };
    // Each case gets its own route with the status and body to return, with the authorisation
    // check off.
    for (const auto &c : cases) {
        fakecloud::Route route;
        route.checkAuth = false;
        route.reply.status = c.status;
        route.reply.body = c.body;
        cloud.setRoute("GET", c.path, route);
    }
    QNetworkAccessManager network;
    aiTest test;
    QObject::connect(&network, &QNetworkAccessManager::finished, &test, &aiTest::sltFinish);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        // A fresh capture per case keeps one reply's log lines from counting for the next case.
        LogCapture log;
        // A QPointer turns null when the reply object is deleted, so waiting for null shows the
        // slot released the reply, whatever its content.
        QPointer<QNetworkReply> reply
            = network.get(QNetworkRequest(QUrl(QString::fromStdString(cloud.baseUrl()) + QString(c.path).mid(1))));
        EXPECT_TRUE(QTest::qWaitFor([&] { return reply.isNull(); }, 10000)) << "the reply is released";
        const bool logged = log.contains("aiTest::sltFinish KsAiCloudInterface Return Data:");
        EXPECT_EQ(logged, c.logged) << log.text().toStdString();
        if (c.logged)
            EXPECT_TRUE(log.contains("f-77"));
    }
}

} // namespace
