// The login road through the operator: what goes on the wire, and one outcome per reply.
#include "LoginApiFixture.h"

#include "AnswerGate.h"
#include "FakeCloudRouter.h"
#include "FakeDemoAccount.h"
#include "KsCloudSign.h"
#include "ScopedEnv.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <algorithm>
#include <memory>
#include <optional>

using fakecloud::Reply;
using fakecloud::Route;

TEST_F(LoginApiFixture, PasswordLoginIsSignedAndEncodedAndMarkedAccountLogin)
{
    m_cloud->setReply("POST", "/api/userstep/login", 200, R"({"success":true,"message":"ok","data":{"uid":"7"}})");
    auto op = makeOperator();
    OperatorRecorder recorder(op.get());
    // The 2 and false arguments are not sent as they are: the body below carries rememberMe "1",
    // usertype "1" and issign "false".
    op->loginProcess("13800000000", "p w~&", 2, false);
    // The field checks below run only after the operator has handled the reply. If no outcome
    // arrives, the assertion stops the test first.
    ASSERT_TRUE(recorder.waitFor(1));
    EXPECT_EQ(recorder.events, QStringList { "info:AccountLogin" });

    // The fake cloud records every request. Exactly one entry for this path means the password
    // login goes out once and is not retried after a 200.
    const auto seen = requestsTo(*m_cloud, "/api/userstep/login");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].authOk);
    EXPECT_EQ(seen[0].authScheme, "restauth");
    EXPECT_EQ(seen[0].field("sessionkey"), "pcclient");
    // field() gives the decoded value while body holds the raw bytes. So the space, tilde and
    // ampersand must reach the server as "+", %7E and %26, which shows the password is
    // form-encoded exactly once.
    EXPECT_EQ(seen[0].field("password"), "p w~&");
    EXPECT_NE(seen[0].body.find("password=p+w%7E%26"), std::string::npos) << seen[0].body;
    EXPECT_EQ(seen[0].field("rememberMe"), "1");
    EXPECT_EQ(seen[0].field("usertype"), "1");
    EXPECT_EQ(seen[0].field("issign"), "false");
}

// One row of the reply table: a canned status and body, or one of the two transport cases, plus
// the ordered outcome events the operator must emit for it.
struct ReplyCase
{
    const char *name;
    int status;
    const char *body;
    // When silent or closedPort is set, the test never installs status and body, so those rows
    // leave them as 0 and "".
    bool silent;
    bool closedPort;
    QStringList expected;
};

// Each ReplyCase gets its own fixture instance, so a route or version file set by one row does not
// leak into the next.
class LoginReplyTable : public LoginApiFixture, public ::testing::WithParamInterface<ReplyCase>
{
};

// Waiting for as many events as the row expects and then comparing the whole list checks both the
// kind and the order of the outcomes. It also catches a duplicate that arrived in time.
TEST_P(LoginReplyTable, EachReplyHasExactlyOneOutcome)
{
    const ReplyCase &c = GetParam();
    // A short time-out only where no answer comes: a slow answer must not meet it.
    std::optional<ScopedEnv> timeout;
    if (c.silent)
        timeout.emplace("TAVO_LOGINHUB_TIMEOUT_MS", "600");
    // Listening on port 0 lets the system pick a free local port. Closing it again leaves a port
    // where nothing listens, and the host written by writeVersionIni names that port, so the
    // connection fails at once.
    if (c.closedPort) {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        const QString host = QString("http://127.0.0.1:%1/").arg(probe.serverPort());
        probe.close();
        writeVersionIni(host);
    } else if (c.silent) {
        // This route accepts the request but gives no answer, so only the 600 ms time-out set
        // above can end the login.
        Route quiet;
        quiet.silent = true;
        m_cloud->setRoute("*", "/api/userstep/login", quiet);
    } else {
        // The route is set for "*", so the canned reply does not depend on which method the
        // operator uses.
        m_cloud->setReply("*", "/api/userstep/login", c.status, c.body);
    }
    auto op = makeOperator();
    OperatorRecorder recorder(op.get());
    op->loginProcess("13800000000", "secret", 0, true);
    ASSERT_TRUE(recorder.waitFor(c.expected.size()));
    EXPECT_EQ(recorder.events, c.expected);
    m_cloud->stop(); // releases a silent handler
}

// Each row's name becomes the test suffix through the lambda below. A 401 maps to "auth", not a
// network error. A 500, even with a success body, and HTML in a 200 both count as network
// failures. JSON that parses but has no success flag, such as {} or an array, is a failed login
// with an empty message. Silence gives a network failure and then "timeout".
INSTANTIATE_TEST_SUITE_P(Replies, LoginReplyTable,
    ::testing::Values(
        ReplyCase { "Success", 200, R"({"success":true,"message":"ok"})", false, false, { "info:AccountLogin" } },
        ReplyCase { "Failure", 200, R"({"success":false,"message":"bad"})", false, false, { "login:false:bad" } },
        ReplyCase { "Unauthorised", 401, R"({"error":"x"})", false, false, { "auth" } },
        ReplyCase { "ServerError", 500, R"({"success":true})", false, false, { "net:api/userstep/login" } },
        ReplyCase { "Html", 200, "<html>oops</html>", false, false, { "net:api/userstep/login" } },
        ReplyCase { "EmptyObject", 200, "{}", false, false, { "login:false:" } },
        ReplyCase { "Array", 200, R"([{"success":true}])", false, false, { "login:false:" } },
        ReplyCase { "ClosedPort", 0, "", false, true, { "net:api/userstep/login" } },
        ReplyCase { "Silence", 0, "", true, false, { "net:api/userstep/login", "timeout" } }),
    [](const ::testing::TestParamInfo<ReplyCase> &info) { return std::string(info.param.name); });

// A USB-disk check posts to the same path as the password login. Alone it reports as "upan", with
// the data object and the message.
TEST_F(LoginApiFixture, LoginAfterUsbDiskCheckRoutesBothRepliesToThePasswordHandler)
{
    m_cloud->setReply("POST", "/api/userstep/login", 200, R"({"success":false,"message":"no","data":{"a":1}})");
    auto op = makeOperator();
    OperatorRecorder recorder(op.get());
    op->checkMakeUpanLogin("u", "p");
    ASSERT_TRUE(recorder.waitFor(1));
    EXPECT_EQ(recorder.events, QStringList { R"(upan:false:{"a":1}:no)" });

    // Clearing the list keeps the first round out of the comparison, so only the second round's
    // events are checked.
    recorder.events.clear();
    // With a check and a password login both in flight, both replies come back as "login" events.
    // The check's reply is not reported as "upan".
    op->checkMakeUpanLogin("u", "p");
    op->loginProcess("u", "p", 0, false);
    ASSERT_TRUE(recorder.waitFor(2));
    EXPECT_EQ(recorder.events, (QStringList { "login:false:no", "login:false:no" }));
}

// The stored login kind survives a failure and is cleared by the first success. So the first good
// reply reports FaceLogin, and the second, arriving after that success, reports an empty kind.
TEST_F(LoginApiFixture, LoginKindClearsOnlyOnSuccess)
{
    // "bad" fails at once; the two good ones answer later, one after the other, each when the
    // test lets it.
    auto gate = std::make_shared<AnswerGate>();
    // The held tokens make their handler calls wait in pass() until the test calls let() for that
    // token, which fixes the order of the replies.
    gate->hold("good1");
    gate->hold("good2");
    Route route;
    // The gate is captured by shared pointer, so the handler and the test use one gate, whichever
    // outlives the other.
    route.handler = [gate](const fakecloud::RecordedRequest &request) {
        Reply reply;
        const std::string token = request.field("uPanToken");
        if (token == "bad") {
            reply.body = R"({"success":false,"message":"expired"})";
            return reply;
        }
        gate->pass(token);
        reply.body = R"({"success":true,"message":"ok"})";
        return reply;
    };
    m_cloud->setRoute("POST", "/api/userstep/LoginByUpanToken", route);
    auto op = makeOperator();
    OperatorRecorder recorder(op.get());
    // The requests go out as good2, good1, bad and are answered as bad, good1, good2. This shows
    // the outcome order follows the reply order, not the request order.
    op->autoFaceLogin("good2");
    op->autoFaceLogin("good1");
    op->autoFaceLogin("bad");
    ASSERT_TRUE(recorder.waitFor(1));
    gate->let("good1");
    ASSERT_TRUE(recorder.waitFor(2));
    gate->let("good2");
    ASSERT_TRUE(recorder.waitFor(3));
    EXPECT_EQ(recorder.events, (QStringList { "login:false:expired", "info:FaceLogin", "info:" }));
    // All three requests reached the server, so the empty kind in the last event comes from the
    // cleared state, not from a lost request.
    EXPECT_EQ(requestsTo(*m_cloud, "/api/userstep/LoginByUpanToken").size(), 3u);
}

// A failure reports no token even though its reply carries "t1". Only the success passes on its
// token ("t2") along with the message.
TEST_F(LoginApiFixture, AccountTokenAnswersOnlyOnSuccess)
{
    auto op = makeOperator();
    OperatorRecorder recorder(op.get());
    m_cloud->setReply("POST", "/api/login/token", 200, R"({"success":false,"message":"gone","data":{"token":"t1"}})");
    op->loginToken("7");
    ASSERT_TRUE(recorder.waitFor(1));
    m_cloud->setReply("POST", "/api/login/token", 200, R"({"success":true,"message":"ok","data":{"token":"t2"}})");
    op->loginToken("7");
    ASSERT_TRUE(recorder.waitFor(2));
    EXPECT_EQ(recorder.events, (QStringList { "token:false::gone", "token:true:t2:ok" }));
}

// On failure the input object comes back unchanged, with both keys. On success, OylaToken is added
// next to the original uid, whether that uid was a number or text.
TEST_F(LoginApiFixture, SisterBrandTokenKeepsTheRecordAndAddsTheTokenOnSuccess)
{
    auto op = makeOperator();
    OperatorRecorder recorder(op.get());
    m_cloud->setReply("GET", "/api/userstep/oylatoken", 200, R"({"success":false,"data":"x"})");
    op->oylaUidConvertToken(QJsonObject { { "uid", 42 }, { "name", "n" } });
    ASSERT_TRUE(recorder.waitFor(1));
    m_cloud->setReply("GET", "/api/userstep/oylatoken", 200, R"({"success":true,"data":"oy-1"})");
    op->oylaUidConvertToken(QJsonObject { { "uid", "43" } });
    ASSERT_TRUE(recorder.waitFor(2));
    EXPECT_EQ(recorder.events,
        (QStringList { R"(oyla:false:{"name":"n","uid":42})", R"(oyla:true:{"OylaToken":"oy-1","uid":"43"})" }));
    const auto seen = requestsTo(*m_cloud, "/api/userstep/oylatoken");
    ASSERT_EQ(seen.size(), 2u);
    // The numeric uid 42 from the JSON object goes out as the text "42" in the GET field.
    EXPECT_EQ(seen[0].field("uid"), "42");
}

// The auth value is recomputed here from the time field the server saw. The check therefore holds
// whatever clock value the operator used.
TEST_F(LoginApiFixture, ScanCodeLoginSignsWithAuthAndSendsNoMarker)
{
    m_cloud->setReply("GET", "/v1/web/redirect/pcenter", 200, R"({"success":true,"message":"ok"})");
    auto op = makeOperator();
    OperatorRecorder recorder(op.get());
    op->startCodeLogin("en str&x", "login");
    ASSERT_TRUE(recorder.waitFor(1));
    EXPECT_EQ(recorder.events, QStringList { "code:true" });
    const auto seen = requestsTo(*m_cloud, "/v1/web/redirect/pcenter");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].authScheme, "auth");
    EXPECT_TRUE(seen[0].authOk);
    const QString expected = getMd5(QString("en str&x") + QString::fromStdString(seen[0].field("time")) + kOylaSecret);
    EXPECT_EQ(seen[0].field("auth"), expected.toStdString());
    EXPECT_FALSE(seen[0].has("OylaLoginCode"));
    // The raw enstr, with its space and ampersand, arrives intact after decoding. The same text
    // also feeds the digest above.
    EXPECT_EQ(seen[0].field("enstr"), "en str&x");
}

// The route answers according to the mobile number. If the replies were crossed between the two
// operators, each recorder would see the other's message.
TEST_F(LoginApiFixture, TwoOperatorsEachGetOnlyTheirOwnAnswer)
{
    Route route;
    route.handler = [](const fakecloud::RecordedRequest &request) {
        Reply reply;
        reply.body = request.field("mobile") == "13800000001" ? R"({"success":true,"uid":"u1","message":"one"})"
                                                              : R"({"success":true,"uid":"","message":"two"})";
        return reply;
    };
    m_cloud->setRoute("GET", "/api/userstep/checkmobile", route);
    auto first = makeOperator();
    auto second = makeOperator();
    OperatorRecorder firstRecorder(first.get());
    OperatorRecorder secondRecorder(second.get());
    first->checkUserExist("13800000001");
    second->checkUserExist("13800000002");
    ASSERT_TRUE(firstRecorder.waitFor(1));
    ASSERT_TRUE(secondRecorder.waitFor(1));
    EXPECT_EQ(firstRecorder.events, QStringList { "exists:true:one" });
    // Success with an empty user id means the number is not registered.
    EXPECT_EQ(secondRecorder.events, QStringList { "exists:false:two" });
}

// The first slot spins a nested event loop. The test passes only if the second reply can be
// delivered while that slot has not yet returned.
TEST_F(LoginApiFixture, ReceiverWithNestedEventLoopSeesTheNextReply)
{
    m_cloud->setReply("GET", "/api/userstep/checkmobile", 200, R"({"success":true,"uid":"u","message":"m"})");
    auto op = makeOperator();
    int answers = 0;
    bool sawSecondInsideFirst = false;
    // Using op as the context disconnects the lambda when op is destroyed, before the captured
    // locals go away.
    QObject::connect(op.get(), &KsCloudOperator::sglCheckUserExist, op.get(), [&](bool, const QString &) {
        if (++answers == 1)
            sawSecondInsideFirst = QTest::qWaitFor([&] { return answers == 2; }, 5000);
    });
    op->checkUserExist("1");
    op->checkUserExist("2");
    // The outer wait (8000 ms) outlasts the inner one (5000 ms), so a failed nested delivery shows
    // up in sawSecondInsideFirst rather than as an outer time-out.
    ASSERT_TRUE(QTest::qWaitFor([&] { return answers == 2; }, 8000));
    EXPECT_TRUE(sawSecondInsideFirst);
}

// All Qt log output is captured while a password login and a token login run. The test then checks
// that none of these appear: the password, the token, the scheme word, both auth values the server
// received, or kCommonKey.
TEST_F(LoginApiFixture, LogsHoldNoPasswordTokenOrDigest)
{
    m_cloud->setReply("POST", "/api/userstep/login", 200, R"({"success":true,"message":"ok"})");
    // A 500 on the token route is enough here. The test needs two outcomes, not two successes.
    m_cloud->setReply("POST", "/api/userstep/loginbytoken", 500, "{}");
    // qInstallMessageHandler takes a plain function pointer, so the handler cannot capture
    // anything. A static list is the only place it can write to.
    static QStringList captured;
    captured.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext &, const QString &text) { captured.append(text); });
    auto op = makeOperator();
    OperatorRecorder recorder(op.get());
    op->loginProcess("13800000000", "hunter2pw", 1, false);
    op->quckLoginProcess("7", "tok-secret-9", true, false);
    const bool arrived = recorder.waitFor(2);
    // The previous handler is restored before the assertion. Otherwise a failed wait would leave
    // the capturing handler installed for later tests.
    qInstallMessageHandler(previous);
    ASSERT_TRUE(arrived);
    const auto seen = m_cloud->requests();
    ASSERT_EQ(seen.size(), 2u);
    const QString all = captured.join("\n");
    // A non-empty capture shows that logging did happen, so the absence checks are not passing on
    // an empty log.
    EXPECT_FALSE(captured.isEmpty());
    for (const QString &secret : { QString("hunter2pw"), QString("tok-secret-9"), QString("restauth"),
             QString::fromStdString(seen[0].field("restauth")), QString::fromStdString(seen[1].field("restauth")),
             QString(kCommonKey) })
        EXPECT_FALSE(all.contains(secret)) << secret.toStdString();
}

TEST_F(LoginApiFixture, DemoAccountAnswersPasswordAndTokenLogins)
{
    fakecloud::DemoAccount account;
    // Parsing splits only at the first colon, so the password keeps its own colon.
    ASSERT_TRUE(fakecloud::parseDemoAccount("teacher:pa:ss", account));
    EXPECT_EQ(account.password, "pa:ss");
    fakecloud::installDemoAccount(m_cloud->router(), account);
    auto op = makeOperator();
    OperatorRecorder recorder(op.get());
    // The wrong password is refused with a message, and the right one succeeds. The quick login
    // uses the account's uid and token, and the token request then returns that same token.
    op->loginProcess("teacher", "wrong", 0, false);
    ASSERT_TRUE(recorder.waitFor(1));
    op->loginProcess("teacher", "pa:ss", 0, false);
    ASSERT_TRUE(recorder.waitFor(2));
    op->quckLoginProcess(QString::fromStdString(account.uid), QString::fromStdString(account.token), false, false);
    ASSERT_TRUE(recorder.waitFor(3));
    op->loginToken(QString::fromStdString(account.uid));
    ASSERT_TRUE(recorder.waitFor(4));
    EXPECT_EQ(recorder.events,
        (QStringList { QString::fromUtf8("login:false:账号或密码错误"), "info:AccountLogin", "info:CodeLogin",
            "token:true:" + QString::fromStdString(account.token) + ":ok" }));
}

TEST_F(LoginApiFixture, DemoAccountRefusesIncompleteProfilesAndAnswersUnknownRegionsEmpty)
{
    fakecloud::DemoAccount account;
    ASSERT_TRUE(fakecloud::parseDemoAccount("teacher:pw", account));
    fakecloud::installDemoAccount(m_cloud->router(), account);
    auto op = makeOperator();
    QSignalSpy two(op.get(), &KsCloudOperator::sglMoreInfoMakeTwo);
    QSignalSpy three(op.get(), &KsCloudOperator::sglMoreInfoMakeThree);
    QSignalSpy contains(op.get(), &KsCloudOperator::sglContainSchoolInfo);
    QSignalSpy cities(op.get(), &KsCloudOperator::sglGetCityInfo);
    const QString uid = QString::fromStdString(account.uid);

    // The first call has an empty name and the second an unknown uid. Both must be refused.
    op->saveMoreUserInfoMakeTwo(uid, "", "Maths", "Grade 7", "1", "71", "1", "false");
    op->saveMoreUserInfoMakeTwo("999", "Ann", "Maths", "Grade 7", "1", "71", "1", "false");
    op->saveMoreUserInfoMakeThree(uid, "1", "", "", "31");
    op->saveMoreUserInfoMakeThree(uid, "1", "", "New School", "31");
    ASSERT_TRUE(QTest::qWaitFor([&] { return two.count() == 2 && three.count() == 2; }, 5000));
    for (const auto &answer : two)
        EXPECT_FALSE(answer.at(0).toBool());
    QList<bool> threeResults { three.at(0).at(0).toBool(), three.at(1).at(0).toBool() };
    // The two make-three replies may arrive in either order, so the results are sorted before
    // comparing.
    std::sort(threeResults.begin(), threeResults.end());
    EXPECT_EQ(threeResults, (QList<bool> { false, true })) << "only the request naming a school is accepted";

    // The school check matches whole names; an unknown parent has no regions.
    op->createSchoolInfo(31, "Demo North School");
    ASSERT_TRUE(QTest::qWaitFor([&] { return contains.count() == 1; }, 5000));
    // "Demo" is only a prefix of the school name, so it must not count as a match.
    op->createSchoolInfo(31, "Demo");
    ASSERT_TRUE(QTest::qWaitFor([&] { return contains.count() == 2; }, 5000));
    EXPECT_TRUE(contains.at(0).at(0).toBool());
    EXPECT_FALSE(contains.at(1).at(0).toBool());
    // Parent 99 is unknown, so the answer is an empty array, not a failure.
    op->getCityInfo(99, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cities.count() == 1; }, 5000));
    EXPECT_TRUE(cities.at(0).at(0).toJsonArray().isEmpty());
}
