// Organisation, AI and sister-brand signing details of the transports.
#include "LoginApiFixture.h"

#include "KsCloudAiOpt.h"
#include "KsCloudApi.h"
#include "KsCloudOpt.h"
#include "KsCloudOrgOpt.h"
#include "KsCloudSign.h"
#include "KsLoginKeys.h"
#include "ScopedEnv.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTest>

using fakecloud::Route;

// Only a lower-case ".cn" ending, with or without a trailing slash, counts as a cn host; "cn" as a
// sub-domain, an upper-case ending and an empty host do not.
TEST(OrganisationHost, CnHostsSelectTheSecondPair)
{
    struct Case
    {
        const char *host;
        bool cn;
    };
    const Case cases[] = {
        {"https://org.example.cn/", true},
        {"https://org.example.cn", true},
        {"https://org.example.com/", false},
        {"https://org.example.CN/", false},
        {"https://cn.example.com/", false},
        {"", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(KsCloudOrgOpt::isCnHost(c.host), c.cn) << c.host;
}

// Organisation login goes to the organisation server only, signed with the application id as
// sessionkey. An errorcode of 11 turns the reply into a bind request built from ulogintype and
// uopenid.
TEST_F(LoginApiFixture, OrganisationRequestsCarryTheApplicationId)
{
    m_org->setReply("POST", "/api/union/unionloginbypsw", 200,
        R"({"success":false,"errorcode":11,"ulogintype":"qq","uopenid":35,"message":"bind first"})");
    auto op = makeOperator();
    OperatorRecorder recorder(op.get());
    op->queryOrganizationLogin("u", "p w", "qq", 1, 1);
    ASSERT_TRUE(recorder.waitFor(1));
    EXPECT_EQ(recorder.events, QStringList{"bind:qq:35"});
    const auto seen = requestsTo(*m_org, "/api/union/unionloginbypsw");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_TRUE(seen[0].authOk);
    EXPECT_EQ(seen[0].field("sessionkey"), kOrgId);
    EXPECT_TRUE(requestsTo(*m_cloud, "/api/union/unionloginbypsw").empty());

    // Any other error code reports a failed login with the server's message.
    m_org->setReply("POST", "/api/union/unionloginbypsw", 200, R"({"success":false,"errorcode":12,"message":"no"})");
    op->queryOrganizationLogin("u", "p", "qq", 1, 0);
    ASSERT_TRUE(recorder.waitFor(2));
    EXPECT_EQ(recorder.events.last(), "login:false:no");
}

// A silent route and a 500 ms timeout: the ask must end in exactly one net error naming the path,
// and the transport's error signal must fire once with code 5 as its second argument.
TEST_F(LoginApiFixture, UnansweredOrganisationRequestEndsWithCodeFiveOnly)
{
    ScopedEnv timeout("TAVO_LOGINHUB_TIMEOUT_MS", "500");
    Route quiet;
    quiet.silent = true;
    m_org->setRoute("*", "/api/union/unionbind", quiet);
    auto op = makeOperator();
    OperatorRecorder recorder(op.get());
    QSignalSpy errors(op->api()->organisationTransport(), &KsCloudOrgOpt::sglHttpRequestError);
    op->bindOrganizationByUserName("u", "p", 0, 1, "qq", "35");
    ASSERT_TRUE(recorder.waitFor(1));
    // Waiting 700 ms checks that no second outcome comes when the shared timer expires.
    QTest::qWait(700); // past the shared request timer's own expiry
    EXPECT_EQ(recorder.events, QStringList{"net:api/union/unionbind"});
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0][1].toInt(), 5);
    m_org->stop();
}

// For the sister-brand host, every value is percent-encoded, a blank dcode is added, and
// sessionkey and restauth are left out. For example "x&y=z" goes out as "x%26y%3Dz", and the
// authcode is the MD5 of time, raw token and common key joined.
TEST_F(LoginApiFixture, SisterBrandHostSignsWithAuthcodeAndEncodesEveryValue)
{
    writeVersionIni("http://oyla.example.test/");
    KsCloudOpt transport(nullptr);
    const QStringMap sent = transport.signParams({{"a", "x&y=z"}, {"accesstoken", "t k"}});
    EXPECT_TRUE(sent.contains("dcode"));
    EXPECT_EQ(sent.value("dcode"), "");
    EXPECT_FALSE(sent.contains("sessionkey"));
    EXPECT_FALSE(sent.contains("restauth"));
    EXPECT_EQ(sent.value("a"), "x%26y%3Dz");
    EXPECT_EQ(sent.value("accesstoken"), "t%20k");
    // The digest is over the raw values.
    EXPECT_EQ(sent.value("authcode"), getMd5(sent.value("time") + "t k" + kCommonKey));
}

// A .cn organisation host switches to the second id and secret pair. restauth is the MD5 of the
// sorted key=value pairs joined with "&", followed by "&" and the secret, e.g.
// "a=1&resttime=<t>&sessionkey=<id>&<secret>".
TEST_F(LoginApiFixture, OrganisationHostTextChoosesPairAndSignature)
{
    writeVersionIni(QString(), "http://org.example.cn/");
    const QStringMap cn = KsCloudOrgOpt(nullptr).signParams({{"a", "1"}});
    EXPECT_EQ(cn.value("sessionkey"), KsLoginKeys::orgAppId(true));
    EXPECT_NE(cn.value("sessionkey"), kOrgId);
    EXPECT_EQ(cn.value("restauth"), getMd5("a=1&resttime=" + cn.value("resttime") + "&sessionkey="
                                         + KsLoginKeys::orgAppId(true) + "&" + KsLoginKeys::orgAppSecret(true)));

    // With the sister-brand host, the organisation transport signs like the account one, but its
    // authcode puts the raw dcode first and the organisation secret last.
    writeVersionIni(QString(), "http://oyla.example.test/");
    const QStringMap oyla = KsCloudOrgOpt(nullptr).signParams({{"dcode", "d&1"}});
    EXPECT_FALSE(oyla.contains("sessionkey"));
    EXPECT_EQ(oyla.value("dcode"), "d%261");
    EXPECT_EQ(oyla.value("authcode"), getMd5("d&1" + oyla.value("time") + kOrgSecret));
}

// Three requests are left unanswered, two on the cloud and one on the organisation server.
// Destroying the operator while they wait must bring no net error afterwards.
TEST_F(LoginApiFixture, OperatorDestroyedWithRequestsInFlight)
{
    fakecloud::Route quiet;
    quiet.silent = true;
    quiet.checkAuth = false;
    m_cloud->setRoute("*", "/api/userstep/login", quiet);
    m_cloud->setRoute("*", "/terminal/getFeatureUploadStatus", quiet);
    m_org->setRoute("*", "/api/union/unionlist", quiet);
    auto op = makeOperator();
    int outcomes = 0;
    QObject::connect(op.get(), &KsCloudOperator::sigHttpNetError, [&] { ++outcomes; });
    op->loginProcess("u", "p", 0, false);
    op->queryOrganization();
    op->pollingFaceRegResult("t", cloudUrl());
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_cloud->requests().size() == 2 && m_org->requests().size() == 1; }, 5000));
    op.reset();
    QTest::qWait(100);
    EXPECT_EQ(outcomes, 0);
    m_cloud->stop();
    m_org->stop();
}

// The transport's only manager is marked as having no network. The request must still succeed
// because a fresh manager is made before sending.
TEST_F(LoginApiFixture, ManagerWithoutNetworkIsReplacedBeforeSending)
{
    m_cloud->setReply("GET", "/api/userstep/checkmobile", 200, R"({"success":true,"uid":"u","message":"m"})");
    auto op = makeOperator();
    OperatorRecorder recorder(op.get());
    KsCloudOpt *transport = op->api()->accountTransport();
    const auto managers = transport->findChildren<QNetworkAccessManager *>();
    ASSERT_EQ(managers.size(), 1);
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    managers[0]->setNetworkAccessible(QNetworkAccessManager::NotAccessible);
    QT_WARNING_POP
    op->checkUserExist("1");
    ASSERT_TRUE(recorder.waitFor(1));
    EXPECT_EQ(recorder.events, QStringList{"exists:true:m"});
    // The replaced manager had no reply left: it is gone, and one manager remains.
    EXPECT_EQ(transport->managerCount(), 1);
    EXPECT_FALSE(transport->findChildren<QNetworkAccessManager *>().contains(managers[0]));
}

// Account signing encodes space as "+" and "~" as "%7E". The pairs sort by byte value, so "Z"
// comes before "resttime", and sessionkey is pcclient.
TEST_F(LoginApiFixture, AccountSignatureEncodesValuesAndReturnsTheUrls)
{
    KsCloudOpt transport(nullptr);
    const QStringMap sent = transport.signParams({{"v", "a b~c"}, {"Z", "1"}});
    EXPECT_EQ(sent.value("v"), "a+b%7Ec");
    EXPECT_EQ(sent.value("restauth"),
        getMd5("Z=1&resttime=" + sent.value("resttime") + "&sessionkey=pcclient&v=a+b%7Ec&" + kCommonKey));
    m_cloud->setReply("*", "/api/x", 200, R"({"success":true})");
    // httpGet returns the full URL with its query and httpPost returns it without one; both
    // requests must reach the fake cloud.
    const QString getUrl = transport.httpGet({{"q", "1"}}, "api/x");
    EXPECT_TRUE(getUrl.startsWith(cloudUrl() + "api/x?"));
    EXPECT_TRUE(getUrl.contains("q=1"));
    EXPECT_EQ(transport.httpPost({{"q", "1"}}, "api/x"), cloudUrl() + "api/x");
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_cloud->requests().size() == 2; }, 5000));
}

TEST_F(LoginApiFixture, FaceStatusGoesAsCompactJsonAndIsReadWhateverTheStatus)
{
    // The AI platform signs nothing.
    Route busy;
    busy.checkAuth = false;
    busy.reply.status = 500;
    busy.reply.body = R"({"code":3,"result":1,"msg":"busy"})";
    m_cloud->setRoute("POST", "/terminal/getFeatureUploadStatus", busy);
    auto op = makeOperator();
    OperatorRecorder recorder(op.get());
    op->pollingFaceRegResult("a b", cloudUrl().chopped(1));
    ASSERT_TRUE(recorder.waitFor(1));
    EXPECT_EQ(recorder.events, QStringList{"face:3:1:busy"});
    const auto seen = requestsTo(*m_cloud, "/terminal/getFeatureUploadStatus");
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].body, R"({"token":"a b"})");
    EXPECT_EQ(seen[0].header("Content-Type"), "application/json");

    // The short time-out only for the request no answer comes to: a slow answer must not meet it.
    ScopedEnv timeout("TAVO_LOGINHUB_TIMEOUT_MS", "500");
    Route quiet;
    quiet.silent = true;
    quiet.checkAuth = false;
    m_cloud->setRoute("POST", "/terminal/getFeatureUploadStatus", quiet);
    // This time the base URL keeps its trailing slash, and the unanswered request ends in a net
    // error naming its path.
    op->pollingFaceRegResult("t", cloudUrl());
    ASSERT_TRUE(recorder.waitFor(2));
    EXPECT_EQ(recorder.events.last(), "net:terminal/getFeatureUploadStatus");
    m_cloud->stop();
}
