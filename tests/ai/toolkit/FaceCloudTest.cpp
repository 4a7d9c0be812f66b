/*
 * Runs FaceToolkit and FaceOperations end to end against the fake cloud behind TLS, trusting the
 * test CA through TAVO_CA_FILE. The fake face API holds its own secret id and key and records each
 * call with whether its signature checked out. The fake platform records the requests it serves
 * together with their status. Each test writes config.txt pointing both the face API and the
 * platform at the TLS front, with credentials enciphered as installations store them.
 */
#include "FaceOperations.h"
#include "FaceToolkit.h"
#include "FakeCloudServer.h"
#include "FakeCloudTls.h"
#include "FakeFaceApi.h"
#include "ToolkitDefaults.h"
#include "ToolkitTestSupport.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Paints a yellow ellipse on a cyan square, so the PNG is a real decodable image of the given
// side. It is wrapped as a base64 data URI with an upper-case PNG type.
std::string pngDataUri(int side)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QPainter painter(&image);
    painter.setBrush(Qt::yellow);
    painter.drawEllipse(side / 4, side / 5, side / 2, side * 3 / 5);
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "data:image/PNG;base64," + png.toBase64().toStdString();
}

// The toolkit against the fake cloud over TLS: face API and platform with their own checks.
class FaceCloudTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The fake API's secret key equals the n2 that writeConfig enciphers here, which is why
        // signatures pass. The platform is installed with the toolkit's built-in platform secret.
        fakecloud::FaceApiKeys keys;
        keys.secretId = "AKIDfake";
        keys.secretKey = "fakeSecretKey0123";
        faceApi.setKeys(keys);
        faceApi.installPlatform(cloud.router(), kBuiltInPlatformSecret);
        ASSERT_TRUE(cloud.start());
        ASSERT_TRUE(tls.start());
        writeConfig("fakeSecretKey0123");
    }

    void writeConfig(const std::string &secretKey)
    {
        // Only n2 varies, so a test can make the toolkit sign with a key the fake API does not
        // hold.
        scope.writeConfig("TencentUrl = " + tls.baseUrl() + "\ncloudHost = " + tls.baseUrl()
            + "\nhost = iai.tencentcloudapi.test\nservice = iai\nalgorithm = TC3-HMAC-SHA256\nn1 = "
            + encipherCredential(kBuiltInCredentialKey, "AKIDfake")
            + "\nn2 = " + encipherCredential(kBuiltInCredentialKey, secretKey)
            + "\nX-TC-Version = 2018-03-01\nX-TC-Region = ap-beijing\nGroupId = g1\nMaxFaceNum = 1\n");
    }

    ToolkitScope scope;
    // The CA named here is the one that signed server.pem, the certificate the TLS front serves.
    ScopedEnv ca { "TAVO_CA_FILE", QByteArray::fromStdString(testCertDir() + "/ca.pem") };
    fakecloud::FakeFaceApi faceApi;
    fakecloud::FakeCloudServer cloud;
    // Declared after cloud and faceApi, so it is built after them and destroyed before the router
    // and fake API it refers to.
    fakecloud::FakeCloudTls tls { cloud.router(), &faceApi, testCertDir() + "/server.pem",
        testCertDir() + "/server.key" };
};

TEST_F(FaceCloudTest, DetectFacePassesTheSignatureCheck)
{
    // A 280 by 336 face at 140,112 in a 560 image. The answer keeps X, Y, Width, Height and the
    // quality Score, the last under the key "sorce".
    faceApi.setAnswer("DetectFace", R"({"Response":{"FaceInfos":[{"X":140,"Y":112,"Width":280,"Height":336,
        "FaceQualityInfo":{"Score":93}}],"ImageWidth":560,"ImageHeight":560,"RequestId":"r"}})");
    FaceToolkit toolkit;
    std::string answer;
    EXPECT_EQ(FaceOperations(toolkit).detectFace(pngDataUri(560), &answer), 0);
    EXPECT_EQ(
        answer, "{\n\t\"Height\" : 336,\n\t\"Width\" : 280,\n\t\"X\" : 140,\n\t\"Y\" : 112,\n\t\"sorce\" : 93\n}\n");
    const auto calls = faceApi.calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].authOk);
    EXPECT_EQ(calls[0].host, "iai.tencentcloudapi.test");

    // Another secret key in config.txt: the API refuses, the toolkit reports a bad answer.
    writeConfig("someOtherSecretKey");
    answer = "untouched";
    EXPECT_EQ(FaceOperations(toolkit).detectFace(pngDataUri(560), &answer), 7);
    EXPECT_EQ(answer, "untouched");
    // The last recorded call shows the request did reach the fake API and failed only its
    // signature check.
    EXPECT_FALSE(faceApi.calls().back().authOk);
}

TEST_F(FaceCloudTest, SearchFaceConfirmsOnThePlatform)
{
    // This PersonId holds &, ~ and #, which must survive query encoding to reach the platform
    // unchanged.
    faceApi.setAnswer("SearchFaces", R"({"Response":{"FaceNum":1,"Results":[{"Candidates":[
        {"PersonId":"x&y~z#1","PersonGroupInfos":[{"PersonExDescriptions":["token-1"]}]}]}]}})");
    // Teacher school 31 maps to code 0012, which equals the schoolCode passed to searchFace, so
    // the candidate is accepted.
    faceApi.setTeacher("x&y~z#1", R"({"data":{"myinfo":{"defaultSchoolID":31}}})");
    faceApi.setSchoolCode("31", "0012");
    FaceToolkit toolkit;
    std::string answer;
    EXPECT_EQ(FaceOperations(toolkit).searchFace(pngDataUri(64), "0012", "", &answer), 0);
    EXPECT_EQ(answer, "{\n\t\"PersonId\" : \"x&y~z#1\",\n\t\"Tocken\" : \"token-1\"\n}\n");
    const auto requests = cloud.requests();
    // Exactly two platform requests are made: the teacher lookup, then the school-code lookup
    // using the id the first one returned.
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].field("teacherId"), "x&y~z#1");
    EXPECT_EQ(requests[0].status, 200);
    EXPECT_EQ(requests[1].field("school_id"), "31");
    EXPECT_EQ(requests[1].status, 200);
}

} // namespace
