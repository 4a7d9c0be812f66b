/*
 * Exercises the panel's uploads, downloads, network loss, callbacks and auto-renaming against the
 * fake cloud server. SignalLog turns each transfer signal into a text line such as "uprog u1 11",
 * so a test can wait for one line or compare whole ordered lists. The PanelTransferTest fixture
 * scripts the folder, upload, registration and bucket routes. loggedInPanel logs user 42 in and
 * waits until the upload path ends in folder 77, and serveFile makes the file-info route point at
 * bytes served under /files/f1. The tests then compare recorded requests, files left under the
 * temporary home, and hashes of the uploaded and downloaded bytes.
 */
#include "KsNetMonitor.h"
#include "PanelFixture.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

namespace {

// Every transfer signal of the panel as one line, in order.
class SignalLog : public QObject
{
public:
    // Connections use the log as their context, so they end when the log is destroyed. Each test
    // builds its own log after the panel exists.
    explicit SignalLog(KsClound *panel)
    {
        connect(panel, &KsClound::sgnlUploadStart, this,
            [this](QString i, bool, IKsClound::FileInfo f) { add("ustart", i, QString::number(f.fileSize)); });
        connect(panel, &KsClound::sgnlUploadProgress, this,
            [this](QString i, int v) { add("uprog", i, QString::number(v)); });
        connect(panel, &KsClound::sgnlUploadFinished, this,
            [this](QString i, bool ok) { add("udone", i, QString::number(ok)); });
        connect(panel, &KsClound::sgnlDownloadStart, this,
            [this](QString i, bool, IKsClound::FileInfo f) { add("dstart", i, QString::number(f.fileSize)); });
        connect(panel, &KsClound::sgnlDownloadProgress, this,
            [this](QString i, int v) { add("dprog", i, QString::number(v)); });
        connect(panel, &KsClound::sgnlDownloadFinished, this,
            [this](QString i, bool ok) { add("ddone", i, QString::number(ok)); });
        connect(panel, &KsClound::sgnlError, this, [this](QString i, int t) { add("error", i, QString::number(t)); });
    }
    void add(const char *what, const QString &index, const QString &value)
    {
        // Each line has the form "<kind> <index> <value>", with booleans written as 0 or 1 and
        // sizes, percentages and error codes as plain numbers.
        lines.append(QStringLiteral("%1 %2 %3").arg(QLatin1String(what), index, value));
    }
    // The prefix becomes a regular expression anchored at the start, so "uprog u1" selects only
    // that upload's progress lines.
    QStringList of(const QString &prefix) const { return lines.filter(QRegularExpression("^" + prefix)); }
    bool waitFor(const QString &line) const
    {
        // qWaitFor keeps the event loop running for up to fifteen seconds, so queued signals can
        // still arrive while the test waits.
        return QTest::qWaitFor([&] { return lines.contains(line); }, 15000);
    }
    QStringList lines;
};

// The answer holds one folder with ID 77 under parent 0. loggedInPanel expects the upload path to
// end in that ID.
const char kFolders[] = R"({"success":true,"data":[{"Folder_ID":"77","Folder_FID":"0","Folder_Name":"我的微课"}]})";

} // namespace

class PanelTransferTest : public PanelFixture
{
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        // POST to the upload route answers 405 while PUT answers 200, so only a PUT upload can
        // succeed.
        m_cloud->setReply("*", "/api/pan/folders", 200, kFolders);
        m_cloud->setReply("POST", "/api/pan/upload", 405, "{}");
        m_cloud->setReply("PUT", "/api/pan/upload", 200, R"({"success":true})");
        fakecloud::Route create;
        create.delayMs = 400; // the estimate runs to its end before the registration answers
        create.reply.body = R"({"success":true})";
        m_cloud->setRoute("POST", "/api/pan/createfile", create);
        m_cloud->setReply("GET", "/api/weike/bucket", 200,
            R"({"success":true,"data":{"bucket":{"bucket":"bkt-42"},"upload_path":"x"}})");
    }

    KsClound *loggedInPanel()
    {
        KsClound *panel = initPanel();
        // setScriptedLogin is invoked by name through the meta-object. Its scripted answer makes
        // the next logIn succeed as uid 42 with the real name Li.
        QMetaObject::invokeMethod(store(), "setScriptedLogin",
            Q_ARG(QJsonObject,
                QJsonObject(
                    { { "success", true }, { "data", QJsonObject { { "uid", "42" }, { "realname", "Li" } } } })));
        EXPECT_TRUE(logIn());
        // The path only gets its folder once the folder list has been answered, so it is polled
        // until it reads /wpan/<uid>/<folder id>, here /wpan/42/77.
        EXPECT_TRUE(QTest::qWaitFor([&] { return panel->getUploadPath() == "/wpan/42/77"; }, 15000));
        return panel;
    }

    // "api/pan/filesinfo" names one file; its bytes are served at "/files/<id>".
    void serveFile(const QString &name, const QByteArray &bytes)
    {
        const std::string body = bytes.toStdString();
        const std::string fileUrl = url("files/f1").toStdString();
        fakecloud::Route info;
        // The lambda captures name, address and size by value, so the handler stays valid after
        // serveFile returns, when the route is finally called. F_Filesize is sent as a string.
        info.handler = [name, fileUrl, size = bytes.size()](const fakecloud::RecordedRequest &) {
            fakecloud::Reply reply;
            const QJsonObject file { { "F_Filename", name }, { "F_Filesize", QString::number(size) },
                { "downloadUrl", QString::fromStdString(fileUrl) } };
            reply.body = QJsonDocument(QJsonObject { { "success", true }, { "data", QJsonArray { file } } })
                             .toJson()
                             .toStdString();
            return reply;
        };
        m_cloud->setRoute("POST", "/api/pan/filesinfo", info);
        fakecloud::Route content;
        // The bytes route skips the authorisation check, and its video/mp4 content type matches
        // the served name.
        content.checkAuth = false;
        content.reply.body = body;
        content.reply.contentType = "video/mp4";
        m_cloud->setRoute("GET", "/files/f1", content);
    }

    QStringList filesUnder(const QString &dir) const
    {
        QStringList files;
        // Hidden files are listed too, so any temporary file left behind by a download is counted
        // as well.
        QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        return files;
    }
};

TEST_F(PanelTransferTest, UploadRegistersAndDownloadBringsTheSameBytesBack)
{
    KsClound *panel = loggedInPanel();
    QSignalSpy bucket(panel, &KsClound::sigBucketResult);
    panel->getBucketForUpload(1);
    ASSERT_TRUE(waitFor(bucket, 1));
    EXPECT_EQ(panel->bucketName(), QStringLiteral("bkt-42"));
    EXPECT_EQ(requestsTo("GET", "/api/weike/bucket").at(0).field("source"), "1");

    const QString local = writeFile("lesson.mp4", 6000000);
    SignalLog log(panel);
    // The remote path is the upload path plus the file name, here /wpan/42/77/lesson.mp4. The
    // final true marks the upload as retryable.
    panel->uploadFiles({ { "u1", { local, panel->getUploadPath() + "/lesson.mp4" } } }, true);
    ASSERT_TRUE(log.waitFor("udone u1 1")) << log.lines.join("\n").toStdString();
    EXPECT_EQ(log.of("ustart"), QStringList { "ustart u1 6000000" });
    // Progress is an estimate that rises by 11 each tick. Because createfile answers only after
    // 400 ms, the estimate reaches 77 and then stops at 80 before the registration arrives.
    EXPECT_EQ(log.of("uprog"),
        (QStringList { "uprog u1 11", "uprog u1 22", "uprog u1 33", "uprog u1 44", "uprog u1 55", "uprog u1 66",
            "uprog u1 77", "uprog u1 80" }));

    const auto puts = requestsTo("PUT", "/api/pan/upload");
    ASSERT_EQ(puts.size(), 1u);
    EXPECT_TRUE(puts[0].authOk);
    EXPECT_EQ(puts[0].field("bucket"), "bkt-42");
    EXPECT_EQ(puts[0].field("remote_path"), "/wpan/42/77/lesson.mp4");
    // The whole 6,000,000-byte file goes up in the single PUT, and its hash must match the local
    // file.
    EXPECT_EQ(puts[0].bodySize, 6000000u);
    EXPECT_EQ(QByteArray::fromStdString(puts[0].bodySha256), sha256Hex(local));
    const auto creates = requestsTo("POST", "/api/pan/createfile");
    ASSERT_EQ(creates.size(), 1u);
    EXPECT_EQ(creates[0].field("messageID"), "u1");
    EXPECT_EQ(creates[0].field("folder_id"), "77");
    EXPECT_EQ(creates[0].field("uid"), "42");
    EXPECT_EQ(creates[0].field("file_size"), "6000000");
    EXPECT_EQ(creates[0].field("file_ext"), "mp4");
    EXPECT_EQ(creates[0].field("status"), "00");
    // isUploading(false) answers true here, once nothing is left pending.
    EXPECT_TRUE(panel->isUploading(false));

    QFile source(local);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    serveFile("back.mp4", source.readAll());
    log.lines.clear();
    // An empty local path leaves the destination to the panel. The file is expected under the
    // download folder of the temporary home.
    panel->downloadFiles({ { "d1", { QString(), "wpan/42/77/f1" } } });
    ASSERT_TRUE(log.waitFor("ddone d1 1")) << log.lines.join("\n").toStdString();
    const QStringList order = log.lines.filter(QRegularExpression("^(dstart|error|ddone)"));
    // The exact order is pinned: a start with -1, error 5, then the real start with 6000000 and
    // the finish.
    EXPECT_EQ(order, (QStringList { "dstart d1 -1", "error d1 5", "dstart d1 6000000", "ddone d1 1" }));
    EXPECT_EQ(log.of("dprog").last(), QStringLiteral("dprog d1 100"));
    const QStringList files = filesUnder(m_home.path() + "/Documents/Corvisa/TavoZeb/download");
    ASSERT_EQ(files.size(), 1) << files.join(",").toStdString();
    EXPECT_TRUE(files.at(0).endsWith("/back.mp4"));
    EXPECT_EQ(sha256Hex(files.at(0)), sha256Hex(local));
    // The file ID is the last component of the remote path, sent as a bracketed list.
    EXPECT_EQ(requestsTo("POST", "/api/pan/filesinfo").at(0).field("F_ID_LIST"), "[f1]");
}

TEST_F(PanelTransferTest, UnsafeFileNameFromTheCloudWritesNothing)
{
    KsClound *panel = loggedInPanel();
    // The served name leads out of the download folder. The panel must report error 2 with no
    // start line and never fetch the bytes.
    serveFile("../x", QByteArray("evil"));
    SignalLog log(panel);
    panel->downloadFiles({ { "d1", { QString(), "wpan/42/77/f1" } } });
    ASSERT_TRUE(log.waitFor("error d1 2")) << log.lines.join("\n").toStdString();
    // The pause gives a late request time to arrive before the test checks that none was made.
    QTest::qWait(200);
    EXPECT_TRUE(log.of("dstart").isEmpty());
    EXPECT_TRUE(requestsTo("GET", "/files/f1").empty());
    EXPECT_TRUE(filesUnder(m_home.path()).filter("/x").isEmpty());
}

TEST_F(PanelTransferTest, NetworkLossStopsTransfersAndKeepsRetryableUploads)
{
    fakecloud::Route quiet;
    // A silent route never answers, so both uploads and the download stay in flight until the
    // network goes away.
    quiet.silent = true;
    m_cloud->setRoute("PUT", "/api/pan/upload", quiet);
    KsClound *panel = loggedInPanel();
    serveFile("slow.mp4", QByteArray(1000, 'x'));
    quiet.checkAuth = false; // download addresses carry no signature
    m_cloud->setRoute("GET", "/files/f1", quiet);
    const QString local = writeFile("keep.mp4", 1000000);
    const QString once = writeFile("once.mp4", 1000);
    SignalLog log(panel);
    panel->uploadFiles({ { "u1", { local, "/wpan/42/77/keep.mp4" } } }, true);
    panel->uploadFiles({ { "u2", { once, "/wpan/42/77/once.mp4" } } }, false);
    panel->downloadFiles({ { "d1", { QString(), "wpan/42/77/f1" } } });
    // Both PUTs, for u1 and u2, must be in flight before the loss is reported.
    ASSERT_TRUE(waitForRequestsTo("PUT", "/api/pan/upload", 2));
    ASSERT_TRUE(waitForRequestsTo("GET", "/files/f1"));
    EXPECT_TRUE(log.waitFor("uprog u1 80")) << "1,000,000 bytes: 80 at the first tick";
    EXPECT_EQ(log.of("uprog u1").first(), QStringLiteral("uprog u1 80"));

    log.lines.clear();
    QSignalSpy net(panel, &KsClound::sgnlNetStatusChanged);
    // The loss opens a tip dialog. Answering it in advance lets the test continue without a user.
    answerNextDialog(QStringLiteral("ID_OK"));
    s_connectivity = 0;
    panel->netMonitor()->reportConnectivity(0);
    ASSERT_TRUE(log.waitFor("error d1 2")) << log.lines.join("\n").toStdString();
    // Both uploads report error 3, the retryable one and the one-shot one alike, then the download
    // reports error 2, in the order they were started.
    EXPECT_EQ(log.lines, (QStringList { "error u1 3", "error u2 3", "error d1 2" }))
        << log.lines.join(" / ").toStdString();
    ASSERT_TRUE(QTest::qWaitFor([&] { return answeredTips().size() == 1; }, 5000));
    EXPECT_EQ(answeredTips(), QStringList { "ID_NET_ERROR" });
    ASSERT_GE(net.count(), 1);
    EXPECT_FALSE(net.last().at(0).toBool());
    // No partial .part file may remain under Documents once the download has been stopped.
    EXPECT_TRUE(filesUnder(m_home.path() + "/Documents").filter(".part").isEmpty());

    // Offline, an upload is refused without being sent, and stays for later.
    const std::size_t putsBefore = requestsTo("PUT", "/api/pan/upload").size();
    log.lines.clear();
    const QString later = writeFile("later.mp4", 1000);
    panel->uploadFiles({ { "u3", { later, "/wpan/42/77/later.mp4" } } }, true);
    // Offline, the upload still emits its start and then error 3 with no PUT. Because it is
    // retryable, it stays for reUpload.
    EXPECT_EQ(log.lines, (QStringList { "ustart u3 1000", "error u3 3" }));

    // From here on the upload route answers, so any PUT made after reconnecting would succeed and
    // be counted.
    m_cloud->setReply("PUT", "/api/pan/upload", 200, R"({"success":true})");
    s_connectivity = 0x40;
    panel->netMonitor()->reportConnectivity(0x40);
    ASSERT_TRUE(QTest::qWaitFor([&] { return net.last().at(0).toBool(); }, 5000));
    QTest::qWait(100);
    EXPECT_EQ(requestsTo("PUT", "/api/pan/upload").size(), putsBefore) << "coming back restarts nothing";

    log.lines.clear();
    panel->reUpload("u2"); // one-shot: dropped by the loss
    panel->reUpload("u1");
    panel->reUpload("u3");
    ASSERT_TRUE(log.waitFor("udone u1 1")) << log.lines.join("\n").toStdString();
    ASSERT_TRUE(log.waitFor("udone u3 1")) << log.lines.join("\n").toStdString();
    // u2 was a one-shot upload, so the loss removed it and reUpload finds nothing to start.
    EXPECT_TRUE(log.of("ustart u2").isEmpty());
    EXPECT_TRUE(panel->isUploading(false));
}

// A failed upload is over: its estimate stops at once. A one-shot upload is forgotten, so the
// same index can be handed on again; a retryable one waits for reUpload.
TEST_F(PanelTransferTest, FailedUploadIsEndedAndTheSameFileCanGoAgain)
{
    // Every PUT now fails with 500, so both uploads end in error 3.
    m_cloud->setReply("PUT", "/api/pan/upload", 500, R"({"success":false})");
    KsClound *panel = loggedInPanel();
    const QString once = writeFile("once.mp4", 6000000);
    const QString kept = writeFile("kept.mp4", 6000000);
    SignalLog log(panel);
    panel->uploadFiles({ { "u1", { once, "/wpan/42/77/once.mp4" } } }, false);
    panel->uploadFiles({ { "u2", { kept, "/wpan/42/77/kept.mp4" } } }, true);
    ASSERT_TRUE(log.waitFor("error u1 3")) << log.lines.join("\n").toStdString();
    ASSERT_TRUE(log.waitFor("error u2 3")) << log.lines.join("\n").toStdString();
    log.lines.clear();
    QTest::qWait(2500); // two and a half ticks of an estimate that would still run
    EXPECT_TRUE(log.of("uprog").isEmpty()) << log.lines.join(" / ").toStdString();
    EXPECT_FALSE(panel->isUploading(false)) << "the retryable upload stays pending";

    m_cloud->setReply("PUT", "/api/pan/upload", 200, R"({"success":true})");
    // The same index u1 is accepted again because the failed one-shot record was removed.
    panel->uploadFiles({ { "u1", { once, "/wpan/42/77/once.mp4" } } }, false);
    panel->reUpload("u2");
    ASSERT_TRUE(log.waitFor("udone u1 1")) << log.lines.join("\n").toStdString();
    ASSERT_TRUE(log.waitFor("udone u2 1")) << log.lines.join("\n").toStdString();
    EXPECT_TRUE(panel->isUploading(false));
    std::vector<std::string> bodies;
    // Only the successful PUTs are collected. The two failed 500 attempts are left out of the hash
    // check.
    for (const auto &put : requestsTo("PUT", "/api/pan/upload"))
        if (put.status == 200)
            bodies.push_back(put.bodySha256);
    ASSERT_EQ(bodies.size(), 2u);
    EXPECT_TRUE(std::find(bodies.begin(), bodies.end(), sha256Hex(once).toStdString()) != bodies.end());
    EXPECT_TRUE(std::find(bodies.begin(), bodies.end(), sha256Hex(kept).toStdString()) != bodies.end());
}

// The file went up but the drive refuses to take it, once. A one-shot upload is over, as the
// recorder's share dialog expects; a retryable one (the editor's) stays pending with its estimate
// stopped, and reUpload sends the file again and has it registered.
TEST_F(PanelTransferTest, RefusedRegistrationEndsAOneShotUploadAndKeepsARetryableOneForReUpload)
{
    KsClound *panel = loggedInPanel();
    fakecloud::Reply refusal;
    refusal.status = 500;
    refusal.body = R"({"success":false,"message":"refused"})";
    // Two cases run on the same panel, one-shot and retryable, each with its own index and file
    // name.
    const struct
    {
        QString index;
        bool retryable;
    } cases[] = { { "once", false }, { "kept", true } };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.index.toStdString());
        m_cloud->clearRequests();
        // failNext makes only the next registration fail with the 500 refusal. A later
        // registration gets the normal success answer.
        m_cloud->router().failNext("POST", "/api/pan/createfile", 1, refusal);
        const QString local = writeFile(c.index + ".mp4", 6000000);
        SignalLog log(panel);
        panel->uploadFiles({ { c.index, { local, "/wpan/42/77/" + c.index + ".mp4" } } }, c.retryable);
        ASSERT_TRUE(log.waitFor("udone " + c.index + " 0")) << log.lines.join("\n").toStdString();
        EXPECT_EQ(panel->isUploading(false), !c.retryable) << "only the retryable upload stays pending";
        log.lines.clear();
        QTest::qWait(150); // several ticks of an estimate that would still run
        EXPECT_TRUE(log.of("uprog").isEmpty()) << log.lines.join(" / ").toStdString();

        // For the one-shot case reUpload must do nothing: no log line, and still one PUT and one
        // registration.
        panel->reUpload(c.index);
        if (!c.retryable) {
            QTest::qWait(200);
            EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join(" / ").toStdString();
            EXPECT_EQ(requestsTo("PUT", "/api/pan/upload").size(), 1u);
            EXPECT_EQ(requestsTo("POST", "/api/pan/createfile").size(), 1u);
            continue;
        }
        ASSERT_TRUE(log.waitFor("udone " + c.index + " 1")) << log.lines.join("\n").toStdString();
        EXPECT_TRUE(panel->isUploading(false)) << "registered: nothing stays pending";
        const auto puts = requestsTo("PUT", "/api/pan/upload");
        // The retry sends the file a second time, so there are two accepted PUTs carrying the same
        // bytes.
        ASSERT_EQ(puts.size(), 2u);
        for (const auto &put : puts) {
            EXPECT_EQ(put.status, 200);
            EXPECT_EQ(QByteArray::fromStdString(put.bodySha256), sha256Hex(local));
        }
        const auto creates = requestsTo("POST", "/api/pan/createfile");
        ASSERT_EQ(creates.size(), 2u);
        // Only the first registration was refused. Both registrations carry the same index and
        // remote path.
        EXPECT_EQ(creates[0].status, 500);
        EXPECT_EQ(creates[1].status, 200);
        for (const auto &create : creates) {
            EXPECT_EQ(create.field("messageID"), c.index.toStdString());
            EXPECT_EQ(create.field("remote_path"), "/wpan/42/77/" + c.index.toStdString() + ".mp4");
        }
    }
}

// Offline, neither folder requests nor usage events go out; they follow when the network is back.
TEST_F(PanelTransferTest, OfflineHoldsFolderRequestsAndUsageEventsUntilTheNetworkIsBack)
{
    fakecloud::Route batch;
    batch.checkAuth = false;
    batch.reply.body = R"({"success":true})";
    m_cloud->setRoute("POST", "/api/useraction/batch", batch);
    KsClound *panel = initPanel();
    QSignalSpy net(panel, &KsClound::sgnlNetStatusChanged);
    s_connectivity = 0;
    // The loss is reported before logging in, so the folder request that login triggers has to be
    // held back.
    panel->netMonitor()->reportConnectivity(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return net.count() > 0 && !net.last().at(0).toBool(); }, 5000));
    QMetaObject::invokeMethod(store(), "setScriptedLogin",
        Q_ARG(QJsonObject,
            QJsonObject({ { "success", true }, { "data", QJsonObject { { "uid", "42" }, { "realname", "Li" } } } })));
    ASSERT_TRUE(logIn());
    panel->addUserActionByQueue(QStringLiteral("id_while_offline"), QJsonObject());
    // After a second of waiting, nothing may have gone out: no folder request and no usage batch.
    QTest::qWait(1000);
    EXPECT_TRUE(requestsTo("", "/api/pan/folders").empty());
    EXPECT_TRUE(requestsTo("POST", "/api/useraction/batch").empty());

    s_connectivity = 0x40;
    panel->netMonitor()->reportConnectivity(0x40);
    // Once the network is back, the held folder request is answered and the upload path gains
    // folder 77.
    EXPECT_TRUE(QTest::qWaitFor([&] { return panel->getUploadPath() == "/wpan/42/77"; }, 15000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (const auto &r : requestsTo("POST", "/api/useraction/batch"))
                if (r.field("actions").find("id_while_offline") != std::string::npos)
                    return true;
            return false;
        },
        15000))
        << "the held usage event never went out";
}

// A download can be stopped and started again by its index; the question before leaving
// cancels what is pending once the user agrees.
TEST_F(PanelTransferTest, DownloadsAreCancelledRetriedAndAskedAbout)
{
    KsClound *panel = loggedInPanel();
    const QByteArray bytes(300000, 'v');
    serveFile("clip.mp4", bytes);
    fakecloud::Route quiet;
    quiet.silent = true;
    quiet.checkAuth = false;
    m_cloud->setRoute("GET", "/files/f1", quiet);
    SignalLog log(panel);
    // isDownloading(false) is true when nothing is pending and false while a download runs, as the
    // next checks show.
    EXPECT_TRUE(panel->isDownloading(false)) << "nothing pending yet";
    panel->downloadFiles({ { "d1", { QString(), "wpan/42/77/f1" } } });
    ASSERT_TRUE(waitForRequestsTo("GET", "/files/f1"));
    EXPECT_FALSE(panel->isDownloading(false));

    // Stopped without removal: the record stays, so the same index starts again.
    panel->cancelDownload("d1", false);
    fakecloud::Route content;
    content.checkAuth = false;
    content.reply.body = bytes.toStdString();
    m_cloud->setRoute("GET", "/files/f1", content);
    log.lines.clear();
    panel->reDownload("d1");
    ASSERT_TRUE(log.waitFor("ddone d1 1")) << log.lines.join("\n").toStdString();
    // The restart begins with a start of -1, like a fresh download.
    EXPECT_EQ(log.lines.filter(QRegularExpression("^(dstart|error)")).first(), QStringLiteral("dstart d1 -1"));
    EXPECT_TRUE(panel->isDownloading(false));
    const QStringList files = filesUnder(m_home.path() + "/Documents/Corvisa/TavoZeb/download");
    ASSERT_EQ(files.size(), 1) << files.join(",").toStdString();
    EXPECT_EQ(sha256Hex(files.at(0)), QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());

    // Pending again; the user agrees to leave: it is cancelled with error 4 and forgotten.
    m_cloud->setRoute("GET", "/files/f1", quiet);
    panel->downloadFiles({ { "d2", { QString(), "wpan/42/77/f1" } } });
    // This is the third GET in this test: one for the cancelled d1, one for its restart, and now
    // d2.
    ASSERT_TRUE(waitForRequestsTo("GET", "/files/f1", 3));
    log.lines.clear();
    answerNextDialog(QStringLiteral("ID_YES"));
    // isDownloading(true) asks through a dialog. The prepared ID_YES answer makes it cancel d2
    // with error 4, and afterwards nothing is pending.
    EXPECT_TRUE(panel->isDownloading(true));
    EXPECT_EQ(answeredTips(), QStringList { "ID_TIP_IS_DOWNLOADING" });
    EXPECT_EQ(log.lines, QStringList { "error d2 4" });
    EXPECT_TRUE(panel->isDownloading(false));
    log.lines.clear();
    panel->reDownload("d2");
    QTest::qWait(200);
    EXPECT_TRUE(log.lines.isEmpty()) << "a cancelled and removed download has nothing to start again";
}

// What a host registers as a callback hears the user, the login window and the network, each
// before the matching signal; every call goes into one log shared with the signals, named.
class RecordingCallBack : public IKsClound::ICallBack
{
public:
    // The log is held by reference and must outlive the callback. Callbacks and signal handlers
    // all write to the same list so their order can be compared.
    RecordingCallBack(const QString &name, QStringList &log)
        : m_name(name)
        , m_log(log)
    { }
    void error(qint32 code, qint32 detail) override { add(QStringLiteral("error %1 %2").arg(code).arg(detail)); }
    void onStoped() override { add(QStringLiteral("stopped")); }
    void netStatusChanged(bool online) override { add(QStringLiteral("net %1").arg(online)); }
    void loginWindowState(bool visible) override { add(QStringLiteral("window %1").arg(visible)); }
    void userStatusChanged(bool loggedIn, QString userName, QString) override
    {
        add(QStringLiteral("user %1 %2").arg(loggedIn).arg(userName));
    }

private:
    // Each line is prefixed with the callback's name, so the registration order a, b, a shows up
    // in the log.
    void add(const QString &line) { m_log << m_name + ' ' + line; }
    QString m_name;
    QStringList &m_log;
};

TEST_F(PanelTransferTest, CallBacksHearTheUserAndTheNetwork)
{
    KsClound *panel = initPanel();
    QStringList log;
    RecordingCallBack first("a", log), second("b", log);
    panel->addCallBack(&first);
    panel->addCallBack(&second);
    panel->addCallBack(&first); // registered twice, called twice
    QObject scope; // ends before the log
    QObject::connect(panel, &KsClound::sgnlUserLoginResult, &scope,
        [&](bool in, QString name, QString) { log << QStringLiteral("signal user %1 %2").arg(in).arg(name); });
    QObject::connect(panel, &KsClound::sgnlNetStatusChanged, &scope,
        [&](bool online) { log << QStringLiteral("signal net %1").arg(online); });
    QObject::connect(panel, &KsClound::sgnlLoginStateChanged, &scope,
        [&](bool in) { log << QStringLiteral("signal state %1").arg(in); });
    using Lines = std::vector<std::string>;
    // Waits for the given line and adds a "never saw" entry if it did not come. It then returns
    // everything logged so far and empties the log, so each step is compared on its own.
    const auto waitAndTake = [&](const QString &last) {
        Lines taken;
        if (!QTest::qWaitFor([&] { return log.contains(last); }, 15000))
            taken.push_back("never saw: " + last.toStdString());
        for (const QString &line : log)
            taken.push_back(line.toStdString());
        log.clear();
        return taken;
    };

    // The scripted login opens the login window, logs in while it is open and closes it; the
    // user is told once the avatar arrived.
    QMetaObject::invokeMethod(store(), "setScriptedLogin",
        Q_ARG(QJsonObject,
            QJsonObject({ { "success", true }, { "data", QJsonObject { { "uid", "42" }, { "realname", "Li" } } } })));
    ASSERT_TRUE(logIn());
    // Each event reaches the callbacks in registration order a, b, a. The login-state signal comes
    // while the window is open, and the callbacks hear the user before the user signal.
    EXPECT_EQ(waitAndTake("signal user 1 Li"),
        (Lines { "a window 1", "b window 1", "a window 1", "signal state 1", "a window 0", "b window 0", "a window 0",
            "a user 1 Li", "b user 1 Li", "a user 1 Li", "signal user 1 Li" }));

    // The login manager reports its window on its own: the callbacks hear it, no signal follows.
    QMetaObject::invokeMethod(store(), "sglLoginWindowState", Q_ARG(bool, true));
    QMetaObject::invokeMethod(store(), "sglLoginWindowState", Q_ARG(bool, false));
    EXPECT_EQ(waitAndTake("b window 0"),
        (Lines { "a window 1", "b window 1", "a window 1", "a window 0", "b window 0", "a window 0" }));

    s_connectivity = 0;
    panel->netMonitor()->reportConnectivity(0);
    // The network change reaches all three registrations before sgnlNetStatusChanged.
    EXPECT_EQ(waitAndTake("signal net 0"), (Lines { "a net 0", "b net 0", "a net 0", "signal net 0" }));
    s_connectivity = 0x40;
    panel->netMonitor()->reportConnectivity(0x40);
    EXPECT_EQ(waitAndTake("signal net 1"), (Lines { "a net 1", "b net 1", "a net 1", "signal net 1" }));

    // The logout is told once by the login manager's state and once at its end.
    EXPECT_TRUE(panel->logout());
    // After logout the user name is empty, and the state signal is expected twice.
    EXPECT_EQ(waitAndTake("signal state 0"),
        (Lines { "a user 0 ", "b user 0 ", "a user 0 ", "signal user 0 ", "signal state 0", "signal state 0" }));
}

TEST_F(PanelTransferTest, AutoRenameNumbersTheLastComponentInTheListedFolder)
{
    fakecloud::Route list;
    // Only folder 77 lists files, four of them, and every folder is answered with an empty folder
    // list.
    list.handler = [](const fakecloud::RecordedRequest &request) {
        fakecloud::Reply reply;
        QJsonArray files;
        if (request.field("folder_id") == "77") {
            for (const char *name : { "a.mp4", "a(1).mp4", "notes", "a.b.mp4" })
                files.append(QJsonObject { { "F_Filename", name } });
        }
        reply.body = QJsonDocument(QJsonObject { { "success", true },
                                       { "data", QJsonObject { { "files", files }, { "folders", QJsonArray() } } } })
                         .toJson()
                         .toStdString();
        return reply;
    };
    m_cloud->setRoute("POST", "/api/pan/list", list);
    KsClound *panel = loggedInPanel();
    const QString a = writeFile("a.mp4", 100);
    const QString notes = writeFile("notes", 100);
    const QString ab = writeFile("ab.mp4", 100);
    SignalLog log(panel);
    // r3 targets a.b.mp4, which is already listed, and notes has no extension. The two clashing
    // .mp4 uploads are expected to get a(2) and a(3) after the taken a and a(1), and notes to
    // become notes(1).
    panel->uploadFilesAutoRename({ { "r1", { a, "/wpan/42/77/a.mp4" } }, { "r2", { notes, "/wpan/42/77/notes" } },
        { "r3", { ab, "/wpan/42/77/a.b.mp4" } } });
    ASSERT_TRUE(log.waitFor("udone r1 1"));
    ASSERT_TRUE(log.waitFor("udone r2 1"));
    ASSERT_TRUE(log.waitFor("udone r3 1"));
    QStringList remote;
    for (const auto &put : requestsTo("PUT", "/api/pan/upload"))
        remote << QString::fromStdString(put.field("remote_path"));
    remote.sort();
    // Names given in one answer count as taken too: two files never get the same name.
    EXPECT_EQ(remote, (QStringList { "/wpan/42/77/a(2).mp4", "/wpan/42/77/a(3).mp4", "/wpan/42/77/notes(1)" }));
    // Only the first list request is checked, and it must ask for folder 77, the folder in the
    // target paths.
    EXPECT_EQ(requestsTo("POST", "/api/pan/list").at(0).field("folder_id"), "77");
}
