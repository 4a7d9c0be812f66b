/*
 * Tests FaceOperations against two RawHttpServer instances standing in for the face API and the
 * platform, with the toolkit's clock fixed at 1700000000. The platform handler recomputes each
 * request's MD5 signature from the decoded query plus kPlatformSecret. It then answers teacher and
 * school-code lookups from the fixture's maps, recording the teacher ids it is asked for. Table
 * tests cover the return codes of detectFace, searchFace and creatPerson, the exact bodies and
 * header order sent, use from two threads at once, and the codes returned when config.txt is
 * missing.
 */
#include "FaceOperations.h"
#include "FaceApiSigner.h"
#include "FaceToolkit.h"
#include "MD5.h"
#include "PlatformClient.h"
#include "RawHttpServer.h"
#include "ToolkitDefaults.h"
#include "ToolkitTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <thread>

namespace {

// The servers never decode this payload; it only has to appear verbatim in request bodies.
const char *const kImage = "data:image/PNG;base64,iVBORw0KGgo=";

std::string styledSearchAnswer(const std::string &personId, const std::string &token)
{
    // Builds the tab-indented JSON that searchFace writes on success, keys sorted, with the token
    // under "Tocken".
    return "{\n\t\"PersonId\" : \"" + personId + "\",\n\t\"Tocken\" : \"" + token + "\"\n}\n";
}

// The face API, the platform and the settings of one test.
class FaceOperationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The face API URL carries a query, yet the detect test expects the target "/", so that
        // query is not sent. The limits at the end feed the search body checked in
        // SearchFaceRequestAndMalformedAnswers.
        scope.writeConfig("TencentUrl = " + faceApi.url("/?Action=ignored") + "\nTplatformUrl = "
            + platform.url("/person/create") + "\ncloudHost = " + platform.url("/") + "\nplatformSecret = "
            + kPlatformSecret + "\nhost = iai.tencentcloudapi.test\nservice = iai\nalgorithm = TC3-HMAC-SHA256\nn1 = "
            + encipherCredential(kBuiltInCredentialKey, "AKIDtest")
            + "\nn2 = " + encipherCredential(kBuiltInCredentialKey, "secretKeyExample")
            + "\nX-TC-Version = 2018-03-01\nX-TC-Region = ap-beijing\nGroupId = g1\nMaxFaceNum = 1\n"
              "MaxPersonNum = 5\nFaceMatchThreshold = 80\nQualityControl = 2\n");
        // The fixed clock supplies the timestamp that every signature below uses, and the day and
        // hour in logText's file name.
        toolkit = std::make_unique<FaceToolkit>([] { return std::chrono::system_clock::from_time_t(1700000000); });
        // Platform requests are signature-checked by default; CreatPersonTable swaps in fixed
        // replies instead.
        platform.setHandler([this](const RawRequest &request) { return platformReply(request); });
    }

    void answerFaceApi(const std::string &body)
    {
        // body is captured by value because the handler runs later, on the server thread.
        faceApi.setHandler([body](const RawRequest &) { return RawReply { 200, body, false }; });
    }

    // Checks the signature over the decoded query, then answers from the tables.
    RawReply platformReply(const RawRequest &request)
    {
        // The std::map sorts keys. Each value except restauth is re-encoded with
        // PlatformClient::encodeValue and joined as key=value&, trailing "&" included. With only
        // teacherId=p1 in the query, the hashed text is "teacherId=p1&" followed by the secret.
        std::map<std::string, std::string> items;
        for (const auto &item : queryItems(request.target))
            items[item.first] = item.second;
        std::string text;
        for (const auto &item : items) {
            if (item.first != "restauth")
                text += item.first + "=" + PlatformClient::encodeValue(item.second) + "&";
        }
        MD5 md5;
        md5.init();
        md5.update(text + kPlatformSecret);
        if (md5.hexdigest() != items["restauth"])
            return RawReply { 401, "{\"error\":\"signature\"}", false };
        // Targets starting with the teacher path are teacher lookups; every other target is
        // answered as a school-code lookup keyed by school_id. Unknown ids get {"data":null}.
        if (request.target.rfind("/api/user/teacherInfodxx?", 0) == 0) {
            teacherIds.push_back(items["teacherId"]);
            const auto found = teachers.find(items["teacherId"]);
            return RawReply { 200, found == teachers.end() ? "{\"data\":null}" : found->second, false };
        }
        const auto found = schoolCodes.find(items["school_id"]);
        return RawReply { 200,
            found == schoolCodes.end() ? "{\"data\":null}" : "{\"data\":{\"s_code\":\"" + found->second + "\"}}",
            false };
    }

    std::string logText() const
    {
        return readTextFile(scope.dataHome() + "/Pendra/TAICloudInterface/2023-11-14/2023-11-14-22.log");
    }

    ToolkitScope scope;
    RawHttpServer faceApi;
    RawHttpServer platform;
    std::unique_ptr<FaceToolkit> toolkit;
    std::map<std::string, std::string> teachers; // teacherId -> answer
    std::map<std::string, std::string> schoolCodes; // school_id -> s_code
    // Teacher ids in the order the platform saw them; SearchFaceTable clears it before each case.
    std::vector<std::string> teacherIds;
};

TEST_F(FaceOperationsTest, DetectFaceSendsTheSignedRequestAndAnswersFiveMembers)
{
    // Sharpness, ImageWidth and RequestId have no place in the answer, which keeps only five
    // members.
    answerFaceApi(R"({"Response":{"FaceInfos":[{"X":10,"Y":20,"Width":100,"Height":120,
        "FaceQualityInfo":{"Score":87,"Sharpness":60}}],"ImageWidth":560,"RequestId":"r1"}})");
    std::string answer;
    ASSERT_EQ(FaceOperations(*toolkit).detectFace(kImage, &answer), 0);
    EXPECT_EQ(
        answer, "{\n\t\"Height\" : 120,\n\t\"Width\" : 100,\n\t\"X\" : 10,\n\t\"Y\" : 20,\n\t\"sorce\" : 87\n}\n");

    const auto requests = faceApi.requests();
    ASSERT_EQ(requests.size(), 1u);
    const RawRequest &request = requests[0];
    EXPECT_EQ(request.target, "/");
    // The body is the toolkit's styled JSON with sorted keys. Any formatting change breaks this
    // exact match and the signature computed over it.
    const std::string body = std::string("{\n\t\"Image\" : \"") + kImage
        + "\",\n\t\"MaxFaceNum\" : 1,\n\t\"NeedQualityDetection\" : 1\n}\n";
    EXPECT_EQ(request.body, body);
    std::string authorization;
    // The expected Authorization is signed separately from the same inputs as the fixture config
    // and the fixed timestamp, so the sent line must match byte for byte.
    FaceApiSigner("iai.tencentcloudapi.test", "iai", "TC3-HMAC-SHA256", "AKIDtest", "secretKeyExample")
        .makeAuthorization(authorization, body, "1700000000");
    // libcurl always writes the Host line first; the other seven follow in the block's order.
    const std::vector<std::string> expected = {
        "Content-Type: application/json",
        "X-TC-Version:2018-03-01",
        "X-TC-Region:ap-beijing",
        "Authorization:" + authorization,
        "X-TC-Action:DetectFace",
        "X-TC-Timestamp:1700000000",
        "X-TC-Language: zh-CN",
    };
    const auto &lines = request.headerLines;
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Host:iai.tencentcloudapi.test"), 1);
    // Only the block's lines are compared, in order and with the spacing after each colon exactly
    // as sent, so other headers between them do not matter.
    std::vector<std::string> blockLines;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(blockLines), [](const std::string &line) {
        return line.rfind("X-TC-", 0) == 0 || line.rfind("Authorization:", 0) == 0
            || line.rfind("Content-Type:", 0) == 0;
    });
    EXPECT_EQ(blockLines, expected);
    // The line proves logging reached the file named after the fixed clock's day and hour.
    EXPECT_NE(logText().find("detectFace out"), std::string::npos);
}

TEST_F(FaceOperationsTest, DetectFaceFailuresLeaveTheAnswer)
{
    struct Case
    {
        const char *name;
        const char *reply;
        int rc;
        const char *logLine;
    };
    // An empty FaceInfos gives 6, and every other unusable reply gives 7. When logLine is set, it
    // must appear in the log.
    const Case cases[] = {
        { "no face", R"({"Response":{"FaceInfos":[],"RequestId":"r"}})", 6, "TEDetectFaceErr" },
        { "API error", R"({"Response":{"Error":{"Code":"AuthFailure.SignatureFailure"}}})", 7, nullptr },
        { "not JSON", "<html>busy</html>", 7, "TEParasJsonErr" },
        { "no Response", R"({"Other":{"FaceInfos":[]}})", 7, nullptr },
        { "FaceInfos not an array", R"({"Response":{"FaceInfos":{"X":1}}})", 7, nullptr },
        { "JSON array", R"([1,2])", 7, nullptr },
    };
    for (const Case &c : cases) {
        answerFaceApi(c.reply);
        std::string answer = "untouched";
        EXPECT_EQ(FaceOperations(*toolkit).detectFace(kImage, &answer), c.rc) << c.name;
        EXPECT_EQ(answer, "untouched") << c.name;
        if (c.logLine) {
            EXPECT_NE(logText().find(c.logLine), std::string::npos) << c.name;
        }
    }
}

// A null personId means nothing is written, and the answer must stay "untouched".
struct SearchCase
{
    const char *name;
    const char *results; // Response.Results
    const char *schoolCode;
    const char *phoneNum;
    int rc;
    const char *personId;
    const char *token;
    std::vector<std::string> teacherIds; // platform lookups in order
};

TEST_F(FaceOperationsTest, SearchFaceTable)
{
    // p1 carries a mobile number. p2's school id is a number, not text, and still has to find code
    // 0012 under the key "2".
    teachers = {
        { "p1", R"({"data":{"myinfo":{"defaultSchoolID":"s1","mobile":"13800001111"}}})" },
        { "p2", R"({"data":{"myinfo":{"defaultSchoolID":2}}})" },
        { "a&b~c", R"({"data":{"myinfo":{"defaultSchoolID":"s2"}}})" },
        { "p12", R"({"data":{"myinfo":{"defaultSchoolID":"s12"}}})" },
    };
    schoolCodes = { { "s1", "9999" }, { "2", "0012" }, { "s2", "0012" }, { "s12", "12" } };
    // Example "school fails then passes": p1's school s1 maps to 9999, not 0012, so p2 is tried
    // next. Its school 2 maps to 0012, so p2 is returned with an empty token after two lookups.
    // "0012 is not 12" shows that school codes are compared as text.
    const SearchCase cases[] = {
        { "empty candidates first", R"([{"FaceRect":{}},{"Candidates":[]},{"Candidates":[{"PersonId":"p9"}]}])", "", "",
            8, nullptr, nullptr, {} },
        { "first candidate without platform",
            R"([{"Candidates":[{"PersonId":"p1","PersonGroupInfos":[{"GroupId":"g1","PersonExDescriptions":["tok1"]}]},
              {"PersonId":"p2"}]}])",
            "", "", 0, "p1", "tok1", {} },
        { "school fails then passes", R"([{"Candidates":[{"PersonId":"p1"},{"PersonId":"p2"}]}])", "0012",
            "13800001111", 0, "p2", "", { "p1", "p2" } },
        { "school fails for all", R"([{"Candidates":[{"PersonId":"p1"},{"PersonId":"p12"}]}])", "0012", "", 9, nullptr,
            nullptr, { "p1", "p12" } },
        { "0012 is not 12", R"([{"Candidates":[{"PersonId":"p12"}]}])", "0012", "", 9, nullptr, nullptr, { "p12" } },
        { "phone fails", R"([{"Candidates":[{"PersonId":"p1"}]}])", "", "13900002222", 10, nullptr, nullptr, { "p1" } },
        { "phone matches", R"([{"Candidates":[{"PersonId":"p1"}]}])", "", "13800001111", 0, "p1", "", { "p1" } },
        { "no PersonId", R"([{"Candidates":[{"Score":91}]}])", "", "", 0, "", "", {} },
        { "empty token", R"([{"Candidates":[{"PersonId":"p1","PersonGroupInfos":[{"PersonExDescriptions":[]}]}]}])", "",
            "", 0, "p1", "", {} },
        { "& and ~ arrive intact", R"([{"Candidates":[{"PersonId":"a&b~c"}]}])", "0012", "", 0, "a&b~c", "",
            { "a&b~c" } },
        { "no results", R"([])", "", "", 8, nullptr, nullptr, {} },
        { "PersonId not text", R"([{"Candidates":[{"PersonId":5}]}])", "", "", 7, nullptr, nullptr, {} },
        { "token not text", R"([{"Candidates":[{"PersonId":"p1","PersonGroupInfos":[{"PersonExDescriptions":[7]}]}]}])",
            "", "", 7, nullptr, nullptr, {} },
    };
    for (const SearchCase &c : cases) {
        // Cleared per case so each case compares only its own lookups.
        teacherIds.clear();
        // Each case's Results array is spliced into a reply that always reports FaceNum 1.
        answerFaceApi(std::string(R"({"Response":{"FaceNum":1,"Results":)") + c.results + "}}");
        std::string answer = "untouched";
        EXPECT_EQ(FaceOperations(*toolkit).searchFace(kImage, c.schoolCode, c.phoneNum, &answer), c.rc) << c.name;
        EXPECT_EQ(answer, c.personId ? styledSearchAnswer(c.personId, c.token) : "untouched") << c.name;
        EXPECT_EQ(teacherIds, c.teacherIds) << c.name;
    }
    // The token of the first-candidate case must never be written to the log.
    EXPECT_EQ(logText().find("tok1"), std::string::npos);
}

TEST_F(FaceOperationsTest, SearchFaceRequestAndMalformedAnswers)
{
    // Each of these shapes gives 7, including FaceNum 0, FaceNum as text and an API error.
    const std::pair<const char *, int> answers[] = {
        { R"({"Response":{"FaceNum":0,"Results":[]}})", 7 },
        { R"({"Response":{"FaceNum":"1","Results":[]}})", 7 },
        { R"({"Response":{"Error":{"Code":"x"}}})", 7 },
        { "not json", 7 },
    };
    for (const auto &a : answers) {
        answerFaceApi(a.first);
        std::string answer;
        EXPECT_EQ(FaceOperations(*toolkit).searchFace(kImage, "", "", &answer), a.second) << a.first;
    }
    const auto requests = faceApi.requests();
    ASSERT_FALSE(requests.empty());
    // The numbers in the body come from FaceMatchThreshold, MaxPersonNum and QualityControl in the
    // fixture's config, with GroupId wrapped in an array.
    EXPECT_EQ(requests[0].body,
        std::string("{\n\t\"FaceMatchThreshold\" : 80,\n\t\"GroupIds\" : [ \"g1\" ],\n\t\"Image\" : \"") + kImage
            + "\",\n\t\"MaxFaceNum\" : 1,\n\t\"MaxPersonNum\" : 5,\n\t\"NeedPersonInfo\" : 1,\n"
              "\t\"QualityControl\" : 2\n}\n");
    EXPECT_EQ(requests[0].header("X-TC-Action"), "SearchFaces");
}

TEST_F(FaceOperationsTest, CreatPersonTable)
{
    struct Case
    {
        const char *reply;
        int rc;
    };
    // Only code "0" as text with result true gives 0. A false or missing result gives 4, another
    // code text gives 11, and a numeric code or non-JSON gives 7.
    const Case cases[] = {
        { R"({"code":"0","result":true})", 0 },
        { R"({"code":"0","result":false})", 4 },
        { R"({"code":"0"})", 4 },
        { R"({"code":"1","result":true})", 11 },
        { R"({"code":0,"result":true})", 7 },
        { "<html>", 7 },
    };
    for (const Case &c : cases) {
        // c is captured by reference, which holds because the handler is called within the same
        // loop pass.
        platform.setHandler([&c](const RawRequest &) { return RawReply { 200, c.reply, false }; });
        EXPECT_EQ(FaceOperations(*toolkit).creatPerson("u1", "QUJD"), c.rc) << c.reply;
    }
    const auto requests = platform.requests();
    ASSERT_EQ(requests.size(), std::size(cases));
    EXPECT_EQ(requests[0].target, "/person/create");
    EXPECT_EQ(requests[0].body, "{\n\t\"imgStr\" : \"data:image/jpeg;base64,QUJD\",\n\t\"uid\" : \"u1\"\n}\n");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");

    // An empty uid or image gives 5 before any request is sent, as the unchanged request count
    // below confirms.
    EXPECT_EQ(FaceOperations(*toolkit).creatPerson("", "QUJD"), 5);
    EXPECT_EQ(FaceOperations(*toolkit).creatPerson("u1", ""), 5);
    EXPECT_EQ(platform.requests().size(), std::size(cases));
    EXPECT_NE(logText().find("creatPerson in"), std::string::npos);
}

TEST_F(FaceOperationsTest, DetectAndSearchOnTwoThreads)
{
    // One handler serves both threads and picks its reply by X-TC-Action.
    faceApi.setHandler([](const RawRequest &request) {
        const bool detect = request.header("X-TC-Action") == "DetectFace";
        return RawReply { 200,
            detect ? R"({"Response":{"FaceInfos":[{"X":1,"Y":2,"Width":3,"Height":4,
                                        "FaceQualityInfo":{"Score":5}}]}})"
                   : R"({"Response":{"FaceNum":1,"Results":[{"Candidates":[{"PersonId":"p1"}]}]}})",
            false };
    });
    // The mobile "1" equals the phoneNum that each search passes, so every search can succeed.
    teachers = { { "p1", R"({"data":{"myinfo":{"mobile":"1"}}})" } };
    std::vector<int> detects, searches;
    // Both threads use the same FaceToolkit, each building a fresh FaceOperations per call. Each
    // thread fills its own vector, and both are read only after the joins.
    std::thread detector([&] {
        for (int i = 0; i < 10; ++i)
            detects.push_back(FaceOperations(*toolkit).detectFace(kImage, nullptr));
    });
    std::thread searcher([&] {
        for (int i = 0; i < 10; ++i) {
            std::string answer;
            searches.push_back(FaceOperations(*toolkit).searchFace(kImage, "", "1", &answer));
        }
    });
    detector.join();
    searcher.join();
    EXPECT_EQ(detects, std::vector<int>(10, 0));
    EXPECT_EQ(searches, std::vector<int>(10, 0));
}

TEST(FaceToolkitTest, WithoutConfigTheRequestsFail)
{
    ToolkitScope scope; // config.txt never written
    FaceToolkit toolkit;
    // Settings that were never read stay as empty text and zero.
    EXPECT_EQ(toolkit.settings.TencentUrl, "");
    EXPECT_EQ(toolkit.settings.MaxFaceNum, 0);
    std::string answer = "untouched";
    // Each operation returns 3 without a config, and none of them writes the answer.
    EXPECT_EQ(FaceOperations(toolkit).detectFace(kImage, &answer), 3);
    EXPECT_EQ(FaceOperations(toolkit).searchFace(kImage, "", "", &answer), 3);
    EXPECT_EQ(FaceOperations(toolkit).creatPerson("u1", "QUJD"), 3);
    EXPECT_EQ(answer, "untouched");
}

} // namespace
