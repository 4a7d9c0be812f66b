/*
 * Tests the cloud facade's asynchronous mode against the fake server, using the CloudbaseFixture
 * members m_cloud, m_object and m_server. The tests cover hundreds of concurrent GETs and POSTs,
 * PUT and DELETE, destroying the facade with requests hanging, and log output that must carry no
 * secret values. SignalRecorder collects the facade object's signals, and each answered request
 * yields a "finish" and a "finishInfo", so counts are checked against twice the number of
 * requests. threadCount reads thread names from /proc to bound how many threads the request side
 * adds. The log test installs a handler that copies messages into a mutex-guarded list and
 * restores the previous handler afterwards.
 */
#include "CloudbaseFixture.h"
#include "SignalRecorder.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSet>
#include <QTest>

namespace {

using Asyn = CloudbaseFixture;

// Threads of the request side: the pool's workers and Qt's network threads (the fake server's
// own threads run in this process too and are not counted).
int threadCount()
{
    // Linux-only. It reads each thread's comm name, which the kernel truncates to 15 characters.
    // Both prefixes ("cloudAsyn" at 9, "QNetworkAccess" at 14) fit within that limit.
    int count = 0;
    const QDir tasks("/proc/self/task");
    for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(task + "/comm"));
        // A thread can exit between the directory listing and the open, so an unreadable entry is
        // skipped.
        if (!comm.open(QIODevice::ReadOnly))
            continue;
        const QByteArray name = comm.readAll();
        count += name.startsWith("cloudAsyn") || name.startsWith("QNetworkAccess") ? 1 : 0;
    }
    return count;
}

TEST_F(Asyn, ManyRequestsAnsweredOnceEachWithinThePool)
{
    m_server->setRoute("GET", "/api/echo", fakecloud::FakeCloudRouter::echoRoute());
    m_server->setRoute("POST", "/api/echo", fakecloud::FakeCloudRouter::echoRoute());
    m_cloud->setParams({ { "asynchronous", true } });
    SignalRecorder recorder(m_object);
    // The baseline is taken before any request, so peak - before counts only threads the requests
    // added.
    const int before = threadCount();
    const int perMethod = 200;
    for (int i = 0; i < perMethod; ++i) {
        m_cloud->get({ { "index", QString("g%1").arg(i) } }, "api/echo", "", InterfaceCommon);
        m_cloud->post({ { "index", QString("p%1").arg(i) }, { "v", "a b&c" } }, "api/echo", "", InterfaceCommon);
    }
    // The peak is sampled right after queuing and on each poll. A thread that appears and vanishes
    // between samples is not seen.
    int peak = threadCount();
    const bool answered = QTest::qWaitFor(
        [&] {
            peak = std::max(peak, threadCount());
            // 200 GETs plus 200 POSTs with two signals each gives 4 * 200 = 800 events.
            return recorder.events.size() >= 4 * perMethod;
        },
        30000);
    EXPECT_TRUE(answered);
    // A short wait lets any extra or duplicate signal arrive before the counts are checked.
    QTest::qWait(100);
    ASSERT_EQ(recorder.count("finishInfo"), 2 * perMethod) << recorder.names().mid(0, 10).join(',').toStdString();
    EXPECT_EQ(recorder.count("finish"), 2 * perMethod);
    QSet<QString> indices;
    for (const auto &event : recorder.events) {
        if (event.name != "finishInfo")
            continue;
        // args[0] holds the caller's params and args[2] holds the echoed answer object.
        const QString index = event.args[0].value<QStringMap>().value("index");
        indices.insert(index);
        // The answer echoes what the server decoded from the request.
        EXPECT_EQ(event.args[2].toJsonObject().value("index").toString(), index);
    }
    // 400 distinct indices means no request was lost or answered twice.
    EXPECT_EQ(indices.size(), 2 * perMethod);
    // Pool workers and one network thread each, nothing per request.
    EXPECT_GE(peak - before, 1) << "the count sees the workers";
    EXPECT_LE(peak - before, 8);

    for (const auto &request : m_server->requests()) {
        EXPECT_TRUE(request.authOk);
        EXPECT_EQ(request.header("Content-Type"), "application/json");
        if (request.method == "POST") {
            // The space and ampersand must survive encoding and reach the server as the same text.
            EXPECT_EQ(request.field("v"), "a b&c");
        }
    }
}

TEST_F(Asyn, PutAndDeleteReachTheServer)
{
    m_server->setRoute("PUT", "/api/item/k9", fakecloud::FakeCloudRouter::echoRoute());
    m_server->setRoute("DELETE", "/api/item", fakecloud::FakeCloudRouter::echoRoute());
    m_cloud->setParams({ { "asynchronous", true } });
    SignalRecorder recorder(m_object);
    // The key "k9" is appended to the path, which is why the PUT route is /api/item/k9.
    m_cloud->put({ { "p", "v w" } }, "api/item", "k9", "", InterfaceCommon);
    m_cloud->del({ { "d", "x" } }, "api/item", "", InterfaceCommon);
    // Two requests with two signals each gives 4 signals.
    ASSERT_TRUE(recorder.waitFor(4));
    EXPECT_EQ(recorder.count("finishInfo"), 2);
    for (const auto &event : recorder.events) {
        if (event.name == "finish") {
            EXPECT_EQ(event.args[0].toString(), "api/item"); // a PUT's key is not part of the path
        }
    }
    const auto requests = m_server->requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const auto &request : requests) {
        EXPECT_TRUE(request.authOk) << request.method;
        if (request.method == "PUT")
            EXPECT_EQ(request.field("p"), "v w");
        else
            EXPECT_EQ(request.field("d"), "x");
    }
}

TEST_F(Asyn, DestroyingTheFacadeWithRequestsInFlightEndsCleanly)
{
    fakecloud::Route silent;
    silent.silent = true;
    m_server->setRoute("GET", "/api/hold", silent);
    m_cloud->setParams({ { "asynchronous", true } });
    // The silent route never answers, so all 20 requests are still in flight when the facade is
    // deleted.
    for (int i = 0; i < 20; ++i)
        m_cloud->get({}, "api/hold", "", InterfaceCommon);
    // Waiting until the server has seen all 20 ensures the deletion happens mid-request and not
    // before sending.
    ASSERT_TRUE(m_server->waitForRequests(20, 10000));
    delete m_object; // stops and joins its workers
    m_object = nullptr;
    // The plug-in makes a new facade on demand.
    EXPECT_NE(m_loader->instance(), nullptr);
    // m_object points to a live facade again after the manual delete.
    m_object = m_loader->instance();
}

// The message handler is a plain function pointer and cannot capture state, so its state lives in
// globals. The mutex guards against messages logged from worker threads.
QMutex logMutex;
QStringList logLines;
QtMessageHandler previousHandler = nullptr;

void captureLog(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        QMutexLocker lock(&logMutex);
        logLines << message;
    }
    // Chaining to the previous handler keeps normal log output while capturing.
    if (previousHandler)
        previousHandler(type, context, message);
}

TEST_F(Asyn, LogsHoldNoValueKeyOrSignature)
{
    m_server->setRoute("GET", "/api/echo", fakecloud::FakeCloudRouter::echoRoute());
    m_server->setRoute("PUT", "/api/echo/key1", fakecloud::FakeCloudRouter::echoRoute());
    m_server->setRoute("GET", "/oyla/api/echo", fakecloud::FakeCloudRouter::echoRoute());
    previousHandler = qInstallMessageHandler(captureLog);
    SignalRecorder recorder(m_object);
    m_cloud->get({ { "token", "tokenvalue42" } }, "api/echo", "", InterfaceCommon);
    m_cloud->put({ { "password", "pw-secret-7" } }, "api/echo", "key1", "", InterfaceCommon);
    m_cloud->get({ { "accesstoken", "oylatoken99" }, { "dcode", "dev1" } }, "api/echo", "", InterfaceOyla);
    // Three requests with two signals each gives 6 signals.
    const bool done = recorder.waitFor(6);
    // The handler is restored before the ASSERT, so an early return cannot leave it installed.
    qInstallMessageHandler(previousHandler);
    ASSERT_TRUE(done);

    const auto requests = m_server->requests();
    QStringList secrets { "tokenvalue42", "pw-secret-7", "oylatoken99", "dev1", kCommonKey, kOylaKey };
    for (const auto &request : requests) {
        // The restauth and authcode values are computed by the client at send time, so they are
        // read back from the recorded requests and added to the forbidden strings.
        for (const char *name : { "restauth", "authcode" })
            if (request.has(name))
                secrets << QString::fromStdString(request.field(name));
    }
    QMutexLocker lock(&logMutex);
    const QString all = logLines.join('\n');
    // These two positive checks stop the test from passing vacuously when nothing was logged.
    EXPECT_TRUE(all.contains("params:")) << "the request records are written";
    EXPECT_TRUE(all.contains("token")) << "with the parameter names";
    for (const QString &secret : secrets)
        EXPECT_FALSE(all.contains(secret)) << secret.toStdString();
    EXPECT_FALSE(all.contains("restauth"));
}

} // namespace
