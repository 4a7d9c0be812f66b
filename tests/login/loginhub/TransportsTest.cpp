// Organisation, AI and sister-brand signing details of the transports.
#include "LoginApiFixture.h"

#include "KsCloudAiOpt.h"
#include "KsCloudApi.h"
#include "KsCloudOpt.h"
#include "KsCloudOrgOpt.h"
#include "KsCloudSign.h"
#include "ScopedEnv.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

using fakecloud::Route;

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

    m_org->setReply("POST", "/api/union/unionloginbypsw", 200, R"({"success":false,"errorcode":12,"message":"no"})");
    op->queryOrganizationLogin("u", "p", "qq", 1, 0);
    ASSERT_TRUE(recorder.waitFor(2));
    EXPECT_EQ(recorder.events.last(), "login:false:no");
}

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
    QTest::qWait(700); // past the shared request timer's own expiry
    EXPECT_EQ(recorder.events, QStringList{"net:api/union/unionbind"});
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0][1].toInt(), 5);
    m_org->stop();
}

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

TEST_F(LoginApiFixture, AccountSignatureEncodesValuesAndReturnsTheUrls)
{
    KsCloudOpt transport(nullptr);
    const QStringMap sent = transport.signParams({{"v", "a b~c"}, {"Z", "1"}});
    EXPECT_EQ(sent.value("v"), "a+b%7Ec");
    EXPECT_EQ(sent.value("restauth"),
        getMd5("Z=1&resttime=" + sent.value("resttime") + "&sessionkey=pcclient&v=a+b%7Ec&" + kCommonKey));
    m_cloud->setReply("*", "/api/x", 200, R"({"success":true})");
    const QString getUrl = transport.httpGet({{"q", "1"}}, "api/x");
    EXPECT_TRUE(getUrl.startsWith(cloudUrl() + "api/x?"));
    EXPECT_TRUE(getUrl.contains("q=1"));
    EXPECT_EQ(transport.httpPost({{"q", "1"}}, "api/x"), cloudUrl() + "api/x");
    EXPECT_TRUE(QTest::qWaitFor([&] { return m_cloud->requests().size() == 2; }, 5000));
}

TEST_F(LoginApiFixture, FaceStatusGoesAsCompactJsonAndIsReadWhateverTheStatus)
{
    ScopedEnv timeout("TAVO_LOGINHUB_TIMEOUT_MS", "500");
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

    Route quiet;
    quiet.silent = true;
    quiet.checkAuth = false;
    m_cloud->setRoute("POST", "/terminal/getFeatureUploadStatus", quiet);
    op->pollingFaceRegResult("t", cloudUrl());
    ASSERT_TRUE(recorder.waitFor(2));
    EXPECT_EQ(recorder.events.last(), "net:terminal/getFeatureUploadStatus");
    m_cloud->stop();
}
