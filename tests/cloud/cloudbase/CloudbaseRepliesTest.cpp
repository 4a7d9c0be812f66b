/*
 * Maps server outcomes to the facade's pairs of signals. A JSON answer gives finish and
 * finishInfo. A non-JSON body, a 500 status or a refused connection gives error and errorInfo. A
 * 401 status gives auth and authInfo. An expired time-out gives only timeoutInfo and timeout, with
 * no answer afterwards. A shared AnswerGate holds chosen server answers until the test releases
 * them, so the test sets the order of events instead of relying on sleeps. Further cases cover
 * invalid time-out values, a forced manager reset and a receiver that spins a nested event loop.
 */
#include "AnswerGate.h"
#include "CloudbaseFixture.h"
#include "NestedReceiver.h"
#include "SignalRecorder.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTest>

#include <memory>
#include <string>

namespace {

using Replies = CloudbaseFixture;

// A route whose answer waits at the gate under key.
fakecloud::Route heldRoute(const std::shared_ptr<AnswerGate> &gate, const std::string &key, const char *body)
{
    // The handler captures the gate and key by value, so the route outlives this function. Its
    // answer waits at pass(key) until the test calls let for that key.
    fakecloud::Route route;
    route.handler = [gate, key, answer = std::string(body)](const fakecloud::RecordedRequest &) {
        gate->pass(key);
        fakecloud::Reply reply;
        reply.body = answer;
        return reply;
    };
    return route;
}

// A port nothing listens on.
int closedPort()
{
    // Takes a free ephemeral port, and the server closes it on return, so the port is very likely
    // unused when a request reaches it.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

TEST_F(Replies, OutcomeTable)
{
    struct Case
    {
        const char *name;
        int status;
        const char *body;
        QStringList signalNames;
        QJsonObject object; // for answers
    };
    // The two signal pairs a case can expect, in emission order.
    const QStringList answer { "finish", "finishInfo" };
    const QStringList failure { "error", "errorInfo" };
    const Case cases[] = {
        { "object", 200, R"({"success":true,"data":{"n":1}})", answer,
            QJsonObject { { "success", true }, { "data", QJsonObject { { "n", 1 } } } } },
        { "array", 200, "[1,2]", answer, QJsonObject() },
        { "empty object", 200, "{}", answer, QJsonObject() },
        { "empty array", 200, "[]", answer, QJsonObject() },
        { "html", 200, "<html>hi</html>", failure, QJsonObject() },
        { "401", 401, "{}", { "auth", "authInfo" }, QJsonObject() },
        { "500", 500, "{}", failure, QJsonObject() },
    };
    // An explicit host with a path of its own: the request path ("v1/api/r") differs from the
    // caller's api ("api/r"), which the error signals carry.
    const QString host = baseUrl() + "v1";
    // The route is re-scripted for each case. A new recorder per case sees only that case's
    // events.
    for (const Case &c : cases) {
        reply("GET", "/v1/api/r", c.status, c.body);
        SignalRecorder recorder(m_object);
        const QStringMap params { { "index", c.name } };
        m_cloud->get(params, "api/r", host, InterfaceCommon);
        ASSERT_TRUE(recorder.waitFor(2)) << c.name;
        QTest::qWait(50); // nothing more may follow
        ASSERT_EQ(recorder.names(), c.signalNames) << c.name;
        const auto &plain = recorder.events[0].args;
        const auto &info = recorder.events[1].args;
        EXPECT_EQ(info[0].value<QStringMap>(), params) << c.name;
        // On failure the info signal carries the caller's api, "api/r"; on answers and on auth
        // errors it carries the request path, "v1/api/r".
        EXPECT_EQ(info[1].toString(), c.signalNames == failure ? "api/r" : "v1/api/r") << c.name;
        if (c.signalNames == answer) {
            EXPECT_EQ(plain[0].toString(), "v1/api/r") << c.name;
            // Only a JSON object passes through: arrays and empty bodies both arrive as an empty
            // object.
            EXPECT_EQ(plain[1].toJsonObject(), c.object) << c.name;
            EXPECT_EQ(info[2].toJsonObject(), c.object) << c.name;
        } else if (c.status == 200) {
            // An HTML body with status 200 is a format error. The plain error signal carries 200,
            // and the info signal's message names the format error.
            EXPECT_EQ(plain[1].toInt(), 200) << c.name;
            EXPECT_EQ(info[3].toString(), "ID_HTTP_RESLUT_FORMAT_ERROR") << c.name;
        } else if (c.status == 500) {
            // The plain error signal carries Qt's network error enum, while the info signal
            // carries the HTTP status.
            EXPECT_EQ(plain[1].toInt(), int(QNetworkReply::InternalServerError));
            EXPECT_EQ(info[2].toInt(), 500);
            EXPECT_EQ(info[3].toString(), "ID_HTTP_ERROR");
        } else {
            EXPECT_EQ(info[2].toInt(), 401);
            EXPECT_EQ(info[3].toString(), "ID_Cloud_Authenticate_Error");
        }
    }
}

TEST_F(Replies, CallersApiInErrorsAndClosedPort)
{
    reply("POST", "/api/deep/r", 500, "{}");
    SignalRecorder recorder(m_object);
    // An explicit host without "/" gets one; the WithInfo error carries the caller's api.
    m_cloud->post({ { "k", "v" } }, "api/deep/r", baseUrl().chopped(1), InterfaceCommon);
    // A refused connection produces no HTTP response at all.
    m_cloud->get({ { "k", "w" } }, "api/x", QString("http://127.0.0.1:%1").arg(closedPort()), InterfaceCommon);
    ASSERT_TRUE(recorder.waitFor(4));
    // Both failures, including the refused connection, are reported through error and errorInfo,
    // not through the connect signals.
    EXPECT_EQ(recorder.count("error"), 2);
    EXPECT_EQ(recorder.count("errorInfo"), 2);
    for (const auto &event : recorder.events) {
        if (event.name != "errorInfo")
            continue;
        const QStringMap params = event.args[0].value<QStringMap>();
        // The two calls are told apart by their "k" parameter.
        EXPECT_EQ(event.args[1].toString(), params.value("k") == "v" ? "api/deep/r" : "api/x");
        if (params.value("k") == "w") {
            EXPECT_EQ(event.args[2].toInt(), 0); // no status
        }
    }
    for (const auto &event : recorder.events) {
        if (event.name == "error" && event.args[0].toString() == "api/x") {
            EXPECT_EQ(event.args[1].toInt(), int(QNetworkReply::ConnectionRefusedError));
        }
    }
}

TEST_F(Replies, TimeOutIsTheOnlyOutcome)
{
    // A 200 ms time-out applies to the clients made after this call.
    m_cloud->setParams({ { "timeout", 200 } });
    // The slow route answers once all time-outs have been reported.
    auto gate = std::make_shared<AnswerGate>();
    // The gate is closed before the route exists, so the first request cannot slip through.
    gate->hold("slow");
    m_server->setRoute("GET", "/api/slow", heldRoute(gate, "slow", R"({"late":true})"));
    // A silent route never answers, so the PUT and DELETE requests can only time out.
    fakecloud::Route silent;
    silent.silent = true;
    m_server->setRoute("PUT", "/api/hold/k1", silent);
    m_server->setRoute("DELETE", "/api/hold", silent);

    SignalRecorder recorder(m_object);
    m_cloud->get({ { "n", "1" } }, "api/slow", "", InterfaceCommon);
    // put sends to "/api/hold/k1", but its signals carry "api/hold".
    m_cloud->put({ { "n", "2" } }, "api/hold", "k1", "", InterfaceCommon);
    m_cloud->del({ { "n", "3" } }, "api/hold", "", InterfaceCommon);
    // Six events means three timeoutInfo and timeout pairs.
    ASSERT_TRUE(recorder.waitFor(6));
    // Released only after every time-out is recorded, so the slow answer arrives late.
    gate->let("slow");
    // Waits until the server has seen all three requests.
    ASSERT_TRUE(m_server->waitForRequests(3, 5000));
    QTest::qWait(800); // past the slow route's answer: nothing may follow
    ASSERT_EQ(recorder.events.size(), 6) << recorder.names().join(',').toStdString();
    QStringList seen;
    // Each pair arrives with timeoutInfo first.
    for (int i = 0; i < 6; i += 2) {
        EXPECT_EQ(recorder.events[i].name, "timeoutInfo");
        EXPECT_EQ(recorder.events[i + 1].name, "timeout");
        seen << recorder.events[i].args[0].value<QStringMap>().value("n") + ":" + recorder.events[i].args[1].toString();
    }
    // Sorted because the three time-outs may arrive in any order.
    seen.sort();
    EXPECT_EQ(seen, QStringList({ "1:api/slow", "2:api/hold", "3:api/hold" }));
}

TEST_F(Replies, BadTimeOutsAreIgnored)
{
    fakecloud::Route slow;
    slow.delayMs = 150;
    m_server->setRoute("GET", "/api/slow", slow);
    // Zero, negative, string and fractional values are all ignored. If any of them were taken,
    // including "100" read as 100 ms, the 150 ms answer would time out instead of finishing.
    m_cloud->setParams({ { "timeout", 0 } });
    m_cloud->setParams({ { "timeout", -5 } });
    m_cloud->setParams({ { "timeout", "100" } });
    m_cloud->setParams({ { "timeout", 2.5 } });
    SignalRecorder recorder(m_object);
    m_cloud->get({}, "api/slow", "", InterfaceCommon);
    ASSERT_TRUE(recorder.waitFor(2));
    EXPECT_EQ(recorder.names(), QStringList({ "finish", "finishInfo" }));
}

TEST_F(Replies, ClientKeepsTheTimeOutItWasMadeWith)
{
    fakecloud::Route slow;
    // The 300 ms delay outlasts the 100 ms time-out set later, but not the 30 s one.
    slow.delayMs = 300;
    m_server->setRoute("GET", "/api/slow", slow);
    // The sister brand's answer is held until its time-out has been reported.
    auto gate = std::make_shared<AnswerGate>();
    gate->hold("oyla");
    m_server->setRoute("GET", "/oyla/api/slow", heldRoute(gate, "oyla", "{}"));
    SignalRecorder recorder(m_object);
    m_cloud->get({}, "api/slow", "", InterfaceCommon); // makes the common client at 30 s
    m_cloud->setParams({ { "timeout", 100 } });
    // Reuses the common client made above, which keeps its 30 s limit, so this call also finishes.
    m_cloud->get({}, "api/slow", "", InterfaceCommon);
    m_cloud->get({}, "api/slow", "", InterfaceOyla); // a new client takes 100 ms
    // Exactly one time-out is expected, from the sister-brand client.
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.count("timeoutInfo") == 1; }, 10000));
    // Releases the held answer after its time-out, so that answer must produce no signal.
    gate->let("oyla");
    // Six events: two finish pairs and one time-out pair.
    ASSERT_TRUE(recorder.waitFor(6));
    EXPECT_EQ(recorder.count("finishInfo"), 2);
    EXPECT_EQ(recorder.count("timeoutInfo"), 1);
}

TEST_F(Replies, PendingGetSurvivesAForcedManagerReset)
{
    fakecloud::Route slow;
    slow.reply.body = R"({"which":"slow"})";
    // The 300 ms delay keeps this request pending across the manager reset.
    slow.delayMs = 300;
    m_server->setRoute("GET", "/api/slow", slow);
    reply("GET", "/api/fast", 200, R"({"which":"fast"})");
    SignalRecorder recorder(m_object);
    m_cloud->get({}, "api/slow", "", InterfaceCommon);
    ASSERT_EQ(managerCount(), 1);
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    m_object->findChild<QNetworkAccessManager *>()->setNetworkAccessible(QNetworkAccessManager::NotAccessible);
    QT_WARNING_POP
    m_cloud->get({}, "api/fast", "", InterfaceCommon); // goes out on a new manager
    // The old manager stays alive while its reply is still pending.
    EXPECT_EQ(managerCount(), 2);
    ASSERT_TRUE(recorder.waitFor(4));
    QStringList which;
    for (const auto &event : recorder.events)
        if (event.name == "finish")
            which << event.args[1].toJsonObject().value("which").toString();
    // The fast answer comes first, and the slow one still arrives through the retired manager.
    EXPECT_EQ(which, QStringList({ "fast", "slow" }));
    // The old manager goes once its last reply is done.
    EXPECT_TRUE(QTest::qWaitFor([&] { return managerCount() == 1; }, 2000));
}

TEST_F(Replies, NestedEventLoopInAReceiverGetsBothSisterBrandReplies)
{
    reply("GET", "/oyla/api/a", 200, R"({"n":1})");
    fakecloud::Route later;
    later.reply.body = R"({"n":2})";
    // The 150 ms delay makes the second answer arrive while the receiver's loop spins inside the
    // first answer's slot.
    later.delayMs = 150;
    m_server->setRoute("GET", "/oyla/api/b", later);

    SignalRecorder recorder(m_object);
    NestedReceiver receiver(m_object, &recorder);
    m_cloud->get({ { "dcode", "1" } }, "api/a", "", InterfaceOyla);
    m_cloud->get({ { "dcode", "2" } }, "api/b", "", InterfaceOyla);
    ASSERT_TRUE(recorder.waitFor(4));
    // Both answers were recorded inside the nested loop, so the second reply was delivered during
    // the first reply's slot.
    EXPECT_EQ(receiver.seenInsideLoop, 2);
}

} // namespace
