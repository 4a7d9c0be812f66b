/*
 * Tests how PlatformClient signs request URLs and checks teacher details against a local HTTP
 * server. Signing orders the parameters by key and joins them as key=value pairs with &, putting
 * the platform secret at the end. The MD5 of that text goes first in the query as restauth. The
 * clock is fixed, so resttime and every signature are repeatable. The fixture answers the
 * teacher-info path with one body and every other path with another, so each case can script the
 * two-step school check and count the requests it makes.
 */
#include "PlatformClient.h"
#include "MD5.h"
#include "RawHttpServer.h"
#include "ToolkitLog.h"
#include "ToolkitTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Always reads 1700000000 seconds after the epoch, the resttime value seen in every signature
// below.
ToolkitClock fixedClock()
{
    return [] { return std::chrono::system_clock::from_time_t(1700000000); };
}

std::string md5Of(const std::string &text)
{
    MD5 md5;
    md5.init();
    md5.update(text);
    return md5.hexdigest();
}

TEST(PlatformClientTest, SignsTheTextEndingInTheSecretAndLeadsWithRestauth)
{
    const PlatformClient client("https://platform.test/", kPlatformSecret, fixedClock());
    // The value holds ~, &, =, #, ? and a space to show the two encodings. The signed text keeps
    // them raw except ~, which becomes %7E. The URL percent-encodes &, =, #, ? and the space but
    // leaves ~.
    const std::string url = client.buildUrl("api/user/teacherInfodxx", { { "teacherId", "t1~a&b=c#d?e f" } });
    // sessionkey=phpclient is added by the client because the caller passed only teacherId.
    const std::string signatureText
        = std::string("resttime=1700000000&sessionkey=phpclient&teacherId=t1%7Ea&b=c#d?e f&") + kPlatformSecret;
    EXPECT_EQ(url,
        "https://platform.test/api/user/teacherInfodxx?restauth=" + md5Of(signatureText)
            + "&resttime=1700000000&sessionkey=phpclient&teacherId=t1~a%26b%3Dc%23d%3Fe%20f");
}

TEST(PlatformClientTest, KeysTheCallerSetAreKept)
{
    const PlatformClient client("h/", kPlatformSecret, fixedClock());
    // A caller's sessionkey replaces the default and is signed as given, and school_id sorts
    // between resttime and sessionkey.
    const auto params = client.signParams({ { "sessionkey", "mine" }, { "school_id", "12" } });
    EXPECT_EQ(params.at("sessionkey"), "mine");
    EXPECT_EQ(params.at("restauth"),
        md5Of(std::string("resttime=1700000000&school_id=12&sessionkey=mine&") + kPlatformSecret));
    // %20 in the input comes out as + and ~ as %7E.
    EXPECT_EQ(PlatformClient::encodeValue("a%20b~c"), "a+b%7Ec");
}

// Platform answers by path; the school check follows the teacher's default school.
class PlatformClientCheckTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        server.setHandler([this](const RawRequest &request) {
            // Matches the teacher path only at the very start of the target; every other request,
            // the school lookup included, gets schoolAnswer.
            const bool teacher = request.target.find("/api/user/teacherInfodxx?") == 0;
            return RawReply { 200, teacher ? teacherAnswer : schoolAnswer, false };
        });
    }
    PlatformClient client() const { return PlatformClient(server.url("/"), kPlatformSecret, fixedClock()); }

    ToolkitScope scope;
    ToolkitLog log { fixedClock() };
    RawHttpServer server;
    std::string teacherAnswer;
    std::string schoolAnswer;
};

TEST_F(PlatformClientCheckTest, SchoolCodeIsComparedAsText)
{
    struct Case
    {
        const char *name;
        const char *teacher;
        const char *school;
        const char *given;
        bool expected;
        size_t requests;
    };
    // requests is how many calls a check makes: 2 when the teacher answer yields a
    // defaultSchoolID, 1 when the check stops after the teacher lookup.
    const Case cases[] = {
        { "match", R"({"data":{"myinfo":{"defaultSchoolID":"77"}}})", R"({"data":{"s_code":"0012"}})", "0012", true,
            2 },
        { "0012 is not 12", R"({"data":{"myinfo":{"defaultSchoolID":77}}})", R"({"data":{"s_code":"12"}})", "0012",
            false, 2 },
        { "empty myinfo", R"({"data":{"myinfo":{}}})", "", "0012", false, 1 },
        { "myinfo an array", R"({"data":{"myinfo":[1]}})", "", "0012", false, 1 },
        { "not JSON", "<html>", "", "0012", false, 1 },
    };
    for (const Case &c : cases) {
        teacherAnswer = c.teacher;
        schoolAnswer = c.school;
        // The server's request list keeps growing across cases, so only the entries added by this
        // case are counted.
        const size_t before = server.requests().size();
        EXPECT_EQ(client().compareSchoolId(log, "p1", c.given), c.expected) << c.name;
        const auto requests = server.requests();
        ASSERT_EQ(requests.size() - before, c.requests) << c.name;
        if (c.requests == 2) {
            // The school lookup must carry the teacher's default school as school_id.
            const auto items = queryItems(requests.back().target);
            EXPECT_NE(
                std::find(items.begin(), items.end(), std::make_pair(std::string("school_id"), std::string("77"))),
                items.end())
                << c.name;
        }
    }
}

TEST_F(PlatformClientCheckTest, PhoneNumberStaysOutOfTheLog)
{
    teacherAnswer = R"({"data":{"myinfo":{"mobile":"13800001111","token":"tok-secret"}}})";
    EXPECT_TRUE(client().comparePhoneNum(log, "p1", "13800001111"));
    EXPECT_FALSE(client().comparePhoneNum(log, "p1", "13900002222"));
    // The fixed clock reads 22:13:20 UTC on 2023-11-14, and the scope's default zone is UTC, so
    // the lines land in the hour-22 file of that day.
    const std::string logText = readTextFile(ToolkitLog::baseFolder() + "/2023-11-14/2023-11-14-22.log");
    // The field name must appear, while both numbers, the token from the answer and the restauth
    // query key must not.
    EXPECT_NE(logText.find("phoneNum"), std::string::npos);
    for (const char *secret : { "13800001111", "13900002222", "tok-secret", "restauth" })
        EXPECT_EQ(logText.find(secret), std::string::npos) << secret;
}

} // namespace
