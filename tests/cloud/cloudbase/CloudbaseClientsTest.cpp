/*
 * Tests the facade's per-interface clients against the fake server. The tests cover synchronous
 * GETs and what they return, ending a sync wait by cap or time-out, the PHP-inside client's
 * signing and explicit host, DELETE on a network marked not accessible, multipart uploads and the
 * report for a missing file. Each test sets routes, records the facade's signals with
 * SignalRecorder, then checks the signal names and their order. It also checks what the server
 * recorded: authentication, fields, and files with size and SHA-256. writeFile fills files with a
 * seed-dependent pattern so their hashes tell uploads apart.
 */
#include "ActiveTimers.h"
#include "CloudbaseFixture.h"
#include "FileHash.h"
#include "ScopedEnv.h"
#include "SignalRecorder.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

namespace {

using Clients = CloudbaseFixture;

TEST_F(Clients, GetBySyncTable)
{
    struct Case
    {
        const char *name;
        int status;
        const char *body;
        InterfaceType type;
        QJsonObject result;
        // How many signals the call must emit. Zero means the answer, if any, comes only as the
        // return value.
        int signalCount;
    };
    // Only InterfaceCommon returns the object synchronously, and only for a 200 JSON object. 401,
    // array, empty and HTML bodies yield an empty object. Oyla and statistics return empty and
    // answer with two signals instead.
    const Case cases[] = {
        { "object", 200, R"({"a":1})", InterfaceCommon, QJsonObject { { "a", 1 } }, 0 },
        { "401", 401, R"({"a":1})", InterfaceCommon, QJsonObject(), 0 },
        { "array", 200, "[1]", InterfaceCommon, QJsonObject(), 0 },
        { "empty", 200, "{}", InterfaceCommon, QJsonObject(), 0 },
        { "html", 200, "<p>", InterfaceCommon, QJsonObject(), 0 },
        { "sister brand answers by signal", 200, R"({"a":1})", InterfaceOyla, QJsonObject(), 2 },
        { "statistics answers by signal", 200, R"({"a":1})", InterfaceActionStatistic, QJsonObject(), 2 },
    };
    for (const Case &c : cases) {
        // Routes on all three prefixes, so whichever prefix the interface type uses gets answered.
        reply("GET", "/api/s", c.status, c.body);
        reply("GET", "/oyla/api/s", c.status, c.body);
        reply("GET", "/rest/api/s", c.status, c.body);
        SignalRecorder recorder(m_object);
        EXPECT_EQ(m_cloud->getBySync({ { "k", "v" } }, "api/s", "", c.type), c.result) << c.name;
        if (c.signalCount > 0)
            EXPECT_TRUE(recorder.waitFor(c.signalCount)) << c.name;
        else
            QTest::qWait(50);
        EXPECT_EQ(recorder.events.size(), c.signalCount) << c.name;
    }
    const auto requests = m_server->requests();
    // Exactly one request per case reached the server.
    ASSERT_EQ(requests.size(), std::size(cases));
    for (const auto &request : requests)
        EXPECT_TRUE(request.authOk) << request.path;
}

TEST_F(Clients, SyncWaitEndsAtTheCapOrTheTimeOut)
{
    // The 300 ms cap from the environment is far shorter than the route's 5000 ms delay, so the
    // cap ends the wait.
    ScopedEnv cap("TAVO_CLOUD_SYNC_WAIT_MS", "300");
    fakecloud::Route slow;
    slow.reply.body = R"({"late":1})";
    slow.delayMs = 5000;
    m_server->setRoute("GET", "/api/slow", slow);

    SignalRecorder recorder(m_object);
    // The cap ends the wait: nothing is signalled, the request is ended.
    EXPECT_EQ(m_cloud->getBySync({}, "api/slow", "", InterfaceCommon), QJsonObject());
    // This wait checks that no late signal arrives after the capped call returns.
    QTest::qWait(100);
    EXPECT_TRUE(recorder.events.isEmpty()) << recorder.names().join(',').toStdString();
}

TEST_F(Clients, SyncTimeOutShorterThanTheCapIsTheOutcome)
{
    fakecloud::Route slow;
    slow.delayMs = 2000;
    m_server->setRoute("GET", "/api/slow", slow);
    m_cloud->setParams({ { "timeout", 200 } });
    SignalRecorder recorder(m_object);
    EXPECT_EQ(m_cloud->getBySync({ { "n", "1" } }, "api/slow", "", InterfaceCommon), QJsonObject());
    // A 200 ms time-out ends the sync wait with timeoutInfo first, then timeout.
    EXPECT_EQ(recorder.names(), QStringList({ "timeoutInfo", "timeout" }));
    // No further signal arrives within the next 300 ms.
    QTest::qWait(300);
    EXPECT_EQ(recorder.events.size(), 2);
}

TEST_F(Clients, PhpInsideSignsAsPhpClientAndTimesOutWithAnExplicitHost)
{
    m_server->setRoute("GET", "/api/php", fakecloud::FakeCloudRouter::echoRoute());
    fakecloud::Route slow;
    slow.delayMs = 800;
    m_server->setRoute("GET", "/api/slow", slow);
    ASSERT_NO_FATAL_FAILURE(warmUpNetwork());
    {
        // The answered request on a client with the usual time-out: on a busy machine its answer
        // may take longer than the short one the slow request gets. A client is made with the
        // facade's time-out of then and keeps it, so the slow request gets a facade of its own.
        SignalRecorder recorder(m_object);
        m_cloud->get({ { "q", "a b" } }, "api/php", "", InterfacePhpInside);
        ASSERT_TRUE(recorder.waitFor(2));
        // Nothing more follows: its time-out is stopped with the answer.
        EXPECT_TRUE(QTest::qWaitFor([&] { return activeTimers(*m_object) == 0; }, 5000));
        EXPECT_EQ(recorder.names(), QStringList({ "finish", "finishInfo" }));
    }
    ASSERT_NO_FATAL_FAILURE(reloadFacade());
    m_cloud->setParams({ { "timeout", 200 } });
    SignalRecorder recorder(m_object);
    // Passing baseUrl() gives this request an explicit host.
    m_cloud->get({ { "n", "2" } }, "api/slow", baseUrl(), InterfacePhpInside);
    ASSERT_TRUE(recorder.waitFor(2));
    // The time-out fires at about 200 ms, and 700 ms more passes the route's 800 ms delay. A late
    // answer would have added a signal by then.
    QTest::qWait(700);
    EXPECT_EQ(recorder.count("timeoutInfo"), 1);
    EXPECT_EQ(recorder.events.size(), 2);
    const auto requests = m_server->requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const auto &request : requests) {
        // Both requests are signed with the session key "phpclient".
        EXPECT_EQ(request.field("sessionkey"), "phpclient");
        EXPECT_TRUE(request.authOk);
    }
}

TEST_F(Clients, DeleteOnANetworkMarkedNotAccessible)
{
    struct Case
    {
        InterfaceType type;
        int newManagers; // the PHP-inside client replaces its manager, the common one reuses it
    };
    const Case cases[] = { { InterfaceCommon, 0 }, { InterfacePhpInside, 1 } };
    reply("GET", "/api/x", 200, "{}");
    reply("DELETE", "/api/x", 200, R"({"gone":true})");
    for (const Case &c : cases) {
        SignalRecorder recorder(m_object);
        m_cloud->get({}, "api/x", "", c.type); // makes the client
        ASSERT_TRUE(recorder.waitFor(2));
        const int before = managerCount();
        // The deprecated setNetworkAccessible call is wrapped so it builds without deprecation
        // warnings.
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        for (QNetworkAccessManager *manager : m_object->findChildren<QNetworkAccessManager *>())
            manager->setNetworkAccessible(QNetworkAccessManager::NotAccessible);
        QT_WARNING_POP
        m_cloud->del({}, "api/x", "", c.type);
        EXPECT_EQ(managerCount() - before, c.newManagers) << c.type;
        // The GET's two signals plus the DELETE's two make four, so events[3] is the DELETE's
        // last.
        ASSERT_TRUE(recorder.waitFor(4));
        EXPECT_EQ(recorder.events[3].name, "finishInfo") << c.type;
    }
}

// A file of size bytes with a pattern that differs per file.
QString writeFile(const QString &path, qint64 size, char seed)
{
    // Returns an empty string if the file cannot be opened, and callers check for that with
    // isEmpty.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    // A 1 MiB block whose every 4096-byte page starts with seed plus the page index (page 2 starts
    // with seed + 2). The block is repeated, and the last write is trimmed to size, so 1000 bytes
    // take one partial write.
    QByteArray block(1 << 20, seed);
    for (int i = 0; i < block.size(); i += 4096)
        block[i] = char(seed + i / 4096);
    for (qint64 written = 0; written < size; written += block.size())
        file.write(block.constData(), std::min<qint64>(block.size(), size - written));
    return path;
}

TEST_F(Clients, MultipartUploadArrivesWholeWithItsFieldsInOrder)
{
    m_server->setRoute("POST", "/api/upload", fakecloud::Route());
    // 64ll << 20 gives a 64 MiB file.
    const QString big = writeFile(m_workDir.filePath("big.bin"), 64ll << 20, 'a');
    // A double quote in the name tests filename escaping. The server must receive it as %22.
    const QString quoted = writeFile(m_workDir.filePath("we\"ird.bin"), 1000, 'q');
    ASSERT_FALSE(big.isEmpty());
    ASSERT_FALSE(quoted.isEmpty());
    SignalRecorder recorder(m_object);
    m_cloud->postWithFile({ { "title", "my lesson" }, { "Z", "1" } }, { { "video", big }, { "cover", quoted } },
        "api/upload", "", InterfaceCommon);
    ASSERT_TRUE(recorder.waitFor(2, 60000));
    EXPECT_EQ(recorder.names(), QStringList({ "finish", "finishInfo" }));

    const auto requests = m_server->requests();
    ASSERT_EQ(requests.size(), 1u);
    const auto &request = requests[0];
    EXPECT_TRUE(request.authOk);
    // An empty query shows every parameter went into the multipart body.
    EXPECT_TRUE(request.query.empty());
    std::vector<std::string> textNames;
    for (const auto &[name, value] : request.textParts)
        textNames.push_back(name);
    // The client's signing fields join the caller's, and the names arrive in byte order ("Z" sorts
    // before lowercase letters).
    EXPECT_EQ(textNames, (std::vector<std::string> { "Z", "restauth", "resttime", "sessionkey", "title" }));
    for (const auto &[name, value] : request.textParts) {
        if (name == "title") {
            // The space arrives form-encoded as '+'.
            EXPECT_EQ(value, "my+lesson");
        }
    }
    ASSERT_EQ(request.files.size(), 2u);
    // The files also arrive sorted by part name, so cover comes before video.
    EXPECT_EQ(request.files[0].name, "cover");
    EXPECT_EQ(QString::fromStdString(request.files[0].filename), QString(quoted).replace("\"", "%22"));
    EXPECT_EQ(request.files[1].name, "video");
    EXPECT_EQ(QString::fromStdString(request.files[1].filename), big);
    EXPECT_EQ(request.files[1].size, quint64(64ll << 20));
    EXPECT_EQ(QByteArray::fromStdString(request.files[1].sha256), sha256HexOf(big));
    EXPECT_EQ(QByteArray::fromStdString(request.files[0].sha256), sha256HexOf(quoted));
}

TEST_F(Clients, TwoUploadsInFlightBothArriveWhole)
{
    fakecloud::Route slowAnswer;
    slowAnswer.delayMs = 200;
    m_server->setRoute("POST", "/api/upload", slowAnswer);
    // Two 8 MiB files with different seeds have different hashes. Matching the set shows each
    // upload arrived whole and unmixed.
    const QString first = writeFile(m_workDir.filePath("one.bin"), 8 << 20, '1');
    const QString second = writeFile(m_workDir.filePath("two.bin"), 8 << 20, '2');
    SignalRecorder recorder(m_object);
    m_cloud->postWithFile({ { "n", "1" } }, { { "f", first } }, "api/upload", "", InterfaceCommon);
    m_cloud->postWithFile({ { "n", "2" } }, { { "f", second } }, "api/upload", "", InterfaceCommon);
    ASSERT_TRUE(recorder.waitFor(4, 60000));
    EXPECT_EQ(recorder.count("finishInfo"), 2);
    const auto requests = m_server->requests();
    ASSERT_EQ(requests.size(), 2u);
    QSet<QByteArray> hashes;
    for (const auto &request : requests) {
        ASSERT_EQ(request.files.size(), 1u);
        hashes.insert(QByteArray::fromStdString(request.files[0].sha256));
    }
    EXPECT_EQ(hashes, QSet<QByteArray>({ sha256HexOf(first), sha256HexOf(second) }));
}

TEST_F(Clients, UploadLongerThanTheTimeOutIsNotCutOffWhileItMoves)
{
    m_server->setRoute("POST", "/api/upload", fakecloud::Route());
    // Sparse: no disk space, and far longer on the wire than the time-out.
    QFile file(m_workDir.filePath("long.bin"));
    // resize makes a sparse 512 MiB file that takes no disk space but far longer than the time-out
    // to send.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(512ll << 20));
    file.close();
    ASSERT_NO_FATAL_FAILURE(warmUpNetwork());
    // A 1000 ms time-out must not cut off an upload that is still moving data.
    m_cloud->setParams({ { "timeout", 1000 } });
    SignalRecorder recorder(m_object);
    m_cloud->postWithFile({}, { { "f", file.fileName() } }, "api/upload", "", InterfaceCommon);
    ASSERT_TRUE(recorder.waitFor(2, 120000));
    EXPECT_EQ(recorder.names(), QStringList({ "finish", "finishInfo" }));
    const auto requests = m_server->requests();
    ASSERT_EQ(requests.size(), 1u);
    ASSERT_EQ(requests[0].files.size(), 1u);
    EXPECT_EQ(requests[0].files[0].size, quint64(512ll << 20));
}

TEST_F(Clients, MissingFileSendsNothingAndReportsAfterTheCall)
{
    SignalRecorder recorder(m_object);
    const QString missing = m_workDir.filePath("no-such-file.mp4");
    m_cloud->postWithFile({ { "n", "1" } }, { { "f", missing } }, "api/upload", "", InterfaceCommon);
    EXPECT_TRUE(recorder.events.isEmpty()) << "reported after the call returns";
    ASSERT_TRUE(recorder.waitFor(2));
    EXPECT_EQ(recorder.names(), QStringList({ "error", "errorInfo" }));
    // The error's arguments are the api, code 203 and the missing path.
    EXPECT_EQ(recorder.events[0].args, QVariantList({ "api/upload", 203, missing }));
    EXPECT_EQ(recorder.events[1].args[0].value<QStringMap>(), QStringMap({ { "n", "1" } }));
    EXPECT_EQ(recorder.events[1].args[3].toString(), "ID_HTTP_ERROR");
    QTest::qWait(100);
    // Nothing reached the server.
    EXPECT_EQ(m_server->requests().size(), 0u);
}

// For the Oyla interface the file is dropped. Only the fields are posted, with authentication.
TEST_F(Clients, PostWithFileOfTheSisterBrandIsAPlainPost)
{
    m_server->setRoute("POST", "/oyla/api/up", fakecloud::FakeCloudRouter::echoRoute());
    const QString file = writeFile(m_workDir.filePath("f.bin"), 100, 'x');
    SignalRecorder recorder(m_object);
    m_cloud->postWithFile({ { "dcode", "d" } }, { { "f", file } }, "api/up", "", InterfaceOyla);
    ASSERT_TRUE(recorder.waitFor(2));
    const auto requests = m_server->requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].files.empty());
    EXPECT_EQ(requests[0].field("dcode"), "d");
    EXPECT_TRUE(requests[0].authOk);
}

} // namespace
