/*
 * Tests how the AI cloud client turns a watched network reply into signals, using a fake HTTP
 * server. Each test routes a path on the server, sends a GET through the client's own network
 * manager and hands the reply to watchReply with fixed params and an api name. AiRecorder appends
 * one Event per signal to a shared list, which the test reads after waitUntilGone. The cases cover
 * how status and body pick the signal, a time-out that stays the only signal even when a late
 * answer follows, a manager swap that keeps its in-flight reply, and a reply from another manager
 * being refused.
 */
#include "AnswerGate.h"
#include "FailOnConnectWarnings.h"
#include "FakeCloudServer.h"
#include "KsAiCloudInterface.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <iterator>
#include <memory>

namespace {

// Connects by name, with the signatures callers spell, to the AI client's five signals.
class AiRecorder : public QObject
{
    Q_OBJECT
public:
    // One recorded signal. Fields a signal does not carry keep their defaults (code 0, empty text
    // and object), and the tests compare against those defaults.
    struct Event
    {
        QString name;
        QStringMap params;
        QString api;
        int code = 0;
        QString text; // message or URL
        QJsonObject object;
    };

    // String-based SIGNAL/SLOT connects are only checked at run time, where Qt logs a warning for
    // a signature it cannot match instead of failing the build.
    explicit AiRecorder(KsAiCloudInterface *client)
    {
        connect(client, SIGNAL(sglHttpRequestFinishWithInfo(QStringMap, QString, QJsonObject, QString)), this,
            SLOT(onFinish(QStringMap, QString, QJsonObject, QString)));
        connect(client, SIGNAL(sglHttpRequestErrorWithInfo(QStringMap, QString, int, QString)), this,
            SLOT(onError(QStringMap, QString, int, QString)));
        connect(client, SIGNAL(sglHttpConnectErrorWithInfo(QStringMap, QString)), this,
            SLOT(onConnect(QStringMap, QString)));
        connect(client, SIGNAL(sglHttpAuthenticateErrorWithInfo(QStringMap, QString, int, QString)), this,
            SLOT(onAuth(QStringMap, QString, int, QString)));
        connect(
            client, SIGNAL(sglhttptimeoutWithInfo(QStringMap, QString)), this, SLOT(onTimeout(QStringMap, QString)));
    }

    QVector<Event> events;

public slots:
    void onFinish(QStringMap params, QString api, QJsonObject data, QString url)
    {
        // A finish carries no code, so code stays 0. The URL goes into text and the answer into
        // object.
        events.append({ "finish", params, api, 0, url, data });
    }
    void onError(QStringMap params, QString api, int code, QString message)
    {
        events.append({ "error", params, api, code, message, {} });
    }
    void onConnect(QStringMap params, QString api) { events.append({ "connect", params, api, 0, {}, {} }); }
    void onAuth(QStringMap params, QString api, int code, QString message)
    {
        events.append({ "auth", params, api, code, message, {} });
    }
    void onTimeout(QStringMap params, QString api) { events.append({ "timeout", params, api, 0, {}, {} }); }
};

// Every signal must hand these params back unchanged, and each test checks them with EXPECT_EQ
// against this map.
const QStringMap kParams { { "question", "why" }, { "lang", "zh" } };
// The caller's api differs from the request path, so each signal shows which one it carries.
const QString kApi = QStringLiteral("chat");

// m_recorder is declared after m_client, so it is built after the client it connects to in its
// initializer. Swapping the two declarations would connect to an unconstructed object.
class AiClient : public ::testing::Test
{
protected:
    void SetUp() override
    {
        tavoFailOnConnectWarnings();
        ASSERT_TRUE(m_server.start());
    }

    // Registers a GET route that skips the authentication check. delayMs postpones the answer, and
    // silent makes a route that never answers. A later call for the same path replaces the earlier
    // route.
    void route(const char *path, int status, const char *body, int delayMs = 0, bool silent = false)
    {
        fakecloud::Route r;
        r.checkAuth = false;
        r.reply.status = status;
        r.reply.body = body;
        r.delayMs = delayMs;
        r.silent = silent;
        m_server.setRoute("GET", path, r);
    }

    // Sends a GET on the client's manager and hands the reply to it.
    QPointer<QNetworkReply> send(const char *path)
    {
        // The base URL ends with '/' (see the plain concatenation in
        // RefusesAReplyOfAnotherManager), so mid(1) drops the path's leading slash. For example,
        // "/api/ai/chat" is joined as "api/ai/chat", with no doubled slash.
        const QUrl url(QString::fromStdString(m_server.baseUrl()) + QLatin1String(path).mid(1));
        QNetworkReply *reply = m_client.networkManager()->get(QNetworkRequest(url));
        // EXPECT rather than ASSERT, because this helper must still return the reply for the
        // caller to wait on.
        EXPECT_TRUE(m_client.watchReply(reply, kParams, kApi));
        return reply;
    }

    // Once the reply is deleted nothing more can come of it: the events then are all there are.
    void waitUntilGone(const QPointer<QNetworkReply> &reply)
    {
        // Both conditions must hold within 10 s. A reply freed without any signal fails here
        // instead of passing with an empty list.
        EXPECT_TRUE(QTest::qWaitFor([&] { return reply.isNull() && !m_recorder.events.isEmpty(); }, 10000));
    }

    fakecloud::FakeCloudServer m_server;
    KsAiCloudInterface m_client;
    AiRecorder m_recorder { &m_client };
};

// Table-driven. The list is cleared and the route is replaced for each case, so every case sees
// only its own signal.
TEST_F(AiClient, EachReplyEndsInExactlyOneSignal)
{
    struct Case
    {
        const char *name;
        int status;
        const char *body;
        const char *signal;
        QString api; // the request path for answers and authentication errors, else the caller's api
        QString text;
        QJsonObject object; // of an answer
    };
    const QString path = QStringLiteral("api/ai/chat");
    // Status and body pick the signal. "array answer" still finishes but yields an empty object,
    // since "[1,2]" is not a JSON object. "not JSON" reports an error whose code is 200 and whose
    // api is the caller's.
    const Case cases[] = {
        { "answer", 200, R"({"answer":42})", "finish", path, QString(), QJsonObject { { "answer", 42 } } },
        { "array answer", 200, "[1,2]", "finish", path, QString(), QJsonObject() },
        { "not JSON", 200, "<html>busy</html>", "error", kApi, "ID_HTTP_RESLUT_FORMAT_ERROR", QJsonObject() },
        { "authentication", 401, R"({"error":"who"})", "auth", path, "ID_Cloud_Authenticate_Error", QJsonObject() },
        { "server error", 500, "{}", "error", kApi, "ID_HTTP_ERROR", QJsonObject() },
        { "no such path", 404, "{}", "error", kApi, "ID_HTTP_ERROR", QJsonObject() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        m_recorder.events.clear();
        route("/api/ai/chat", c.status, c.body);
        waitUntilGone(send("/api/ai/chat"));
        ASSERT_EQ(m_recorder.events.size(), 1);
        const AiRecorder::Event &e = m_recorder.events.first();
        EXPECT_EQ(e.name, QLatin1String(c.signal));
        EXPECT_EQ(e.params, kParams);
        EXPECT_EQ(e.api, c.api);
        if (e.name == QLatin1String("finish")) {
            EXPECT_TRUE(e.text.endsWith(QLatin1String("/api/ai/chat"))) << e.text.toStdString();
            EXPECT_EQ(e.object, c.object);
        } else {
            // For every signal other than finish, the code equals the HTTP status, so the "not
            // JSON" case expects 200.
            EXPECT_EQ(e.code, c.status);
            EXPECT_EQ(e.text, c.text);
        }
    }
    // One server request per case (six in all), so no case was retried.
    EXPECT_EQ(m_server.requests().size(), std::size(cases));
}

TEST_F(AiClient, TimeOutIsTheOnlyOutcome)
{
    // One server that never answers, one that answers after the time-out: neither adds a signal.
    // The late answer is held until the time-out has been reported.
    route("/api/ai/silent", 200, "{}", 0, true);
    // The handler runs inside the fake server and calls pass on "late" before building its reply.
    // The test calls let only after the time-out signal was seen, which holds the late answer back
    // until then.
    auto gate = std::make_shared<AnswerGate>();
    gate->hold("late");
    fakecloud::Route held;
    held.checkAuth = false;
    held.handler = [gate](const fakecloud::RecordedRequest &) {
        gate->pass("late");
        fakecloud::Reply reply;
        reply.body = R"({"late":1})";
        return reply;
    };
    m_server.setRoute("GET", "/api/ai/late", held);
    // A 100 ms time-out expires long before the silent route (never) or the held route could
    // answer.
    m_client.setTimeout(100);
    for (const char *path : { "/api/ai/silent", "/api/ai/late" }) {
        SCOPED_TRACE(path);
        m_recorder.events.clear();
        // path is a const char*, so comparing through std::string compares text rather than
        // pointer addresses.
        const bool late = path == std::string("/api/ai/late");
        const QPointer<QNetworkReply> reply = send(path);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !m_recorder.events.isEmpty(); }, 10000));
        if (late)
            gate->let("late");
        waitUntilGone(reply);
        // The server's request list spans both loop passes, so the late pass expects 2 (silent
        // first, then late).
        ASSERT_TRUE(m_server.waitForRequests(late ? 2 : 1, 10000));
        QTest::qWait(100); // the late answer had its chance to show
        ASSERT_EQ(m_recorder.events.size(), 1);
        EXPECT_EQ(m_recorder.events[0].name, QLatin1String("timeout"));
        EXPECT_EQ(m_recorder.events[0].params, kParams);
        EXPECT_EQ(m_recorder.events[0].api, kApi);
    }
}

TEST_F(AiClient, UnknownNetworkErrorReplacesTheManagerWithoutLosingTheReply)
{
    // The 200 ms delay keeps the reply in flight while the manager is replaced.
    route("/api/ai/slow", 200, R"({"answer":42})", 200);
    QPointer<QNetworkAccessManager> first = m_client.networkManager();
    // A content-not-found error leaves the manager as it is. Only the unknown network error below
    // replaces it.
    m_client.slotError(QNetworkReply::ContentNotFoundError);
    EXPECT_EQ(m_client.networkManager(), first.data());

    const QPointer<QNetworkReply> reply = send("/api/ai/slow");
    m_client.slotError(QNetworkReply::UnknownNetworkError);
    EXPECT_NE(m_client.networkManager(), first.data());
    waitUntilGone(reply);
    ASSERT_EQ(m_recorder.events.size(), 1);
    EXPECT_EQ(m_recorder.events[0].name, QLatin1String("finish"));
    // The retired manager goes once its last reply has ended.
    EXPECT_TRUE(QTest::qWaitFor([&] { return first.isNull(); }, 10000));
}

// watchReply must reject a reply created by a different QNetworkAccessManager and emit nothing for
// it.
TEST_F(AiClient, RefusesAReplyOfAnotherManager)
{
    route("/api/ai/chat", 200, "{}");
    QNetworkAccessManager other;
    const QUrl url(QString::fromStdString(m_server.baseUrl()) + QStringLiteral("api/ai/chat"));
    QNetworkReply *reply = other.get(QNetworkRequest(url));
    EXPECT_FALSE(m_client.watchReply(reply, kParams, kApi));
    EXPECT_TRUE(QTest::qWaitFor([&] { return reply->isFinished(); }, 10000));
    QTest::qWait(0); // let a wrongly kept reply report
    EXPECT_TRUE(m_recorder.events.isEmpty());
    // The client refused the reply, so the test deletes it itself while `other` is still alive.
    delete reply;
}

} // namespace

#include "CloudbaseAiClientTest.moc"
