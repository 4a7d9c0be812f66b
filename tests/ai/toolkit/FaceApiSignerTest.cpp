/*
 * Tests the authorization header that FaceApiSigner builds. The tests check one fixed known
 * signature, the UTC date in the credential scope whatever the local time zone, host and
 * enciphered credentials read from config.txt by signers built after each write, and a header that
 * still forms when the credentials cannot be recovered.
 */
#include "FaceApiSigner.h"
#include "ToolkitDefaults.h"
#include "ToolkitTestSupport.h"

#include <gtest/gtest.h>

namespace {

// This body's hash enters the canonical request, so changing it changes every expected signature
// below.
const char *const kBody = "{\"Action\":\"DetectFace\"}";

TEST(FaceApiSignerTest, MatchesTheSignatureOfThePublishedMethod)
{
    // Made once with the openssl command line, step by step:
    //   ph=$(printf '%s' "$body" | openssl dgst -sha256 -r)
    //   creq="POST\n/\n\ncontent-type:application/json\nhost:$host\n\ncontent-type;host\n$ph"
    //   sts="TC3-HMAC-SHA256\n1700000000\n2023-11-14/iai/tc3_request\n$(sha256 of creq)"
    //   k1=HMAC(key "TC3secretKeyExample", "2023-11-14"); k2=HMAC(k1, "iai"); k3=HMAC(k2, "tc3_request")
    //   signature=HMAC(k3, sts)   (openssl dgst -sha256 -mac HMAC -macopt hexkey:...)
    const FaceApiSigner signer("iai.tencentcloudapi.com", "iai", "TC3-HMAC-SHA256", "AKIDtest", "secretKeyExample");
    std::string header;
    signer.makeAuthorization(header, kBody, "1700000000");
    EXPECT_EQ(header,
        "TC3-HMAC-SHA256 Credential=AKIDtest/2023-11-14/iai/tc3_request, SignedHeaders=content-type;host, "
        "Signature=bc739bc5672311b3aa8b3cf0faa20f594d9beef87029d9b113bd8302e56d8b8c");
}

TEST(FaceApiSignerTest, SignsTheUtcDateInAnyTimeZone)
{
    struct Case
    {
        const char *timeZone;
        std::chrono::system_clock::time_point time;
        const char *date;
    };
    // Kiritimati is well ahead of UTC and Honolulu well behind it. A signer using local time would
    // therefore name the wrong day for the second and third cases.
    const Case cases[] = {
        { "Pacific/Kiritimati", utcTime(2024, 5, 6, 0, 0, 1), "2024-05-06" },
        { "Pacific/Kiritimati", utcTime(2024, 5, 6, 23, 59, 59), "2024-05-06" },
        { "Pacific/Honolulu", utcTime(2024, 5, 6, 0, 0, 1), "2024-05-06" },
    };
    for (const Case &c : cases) {
        ToolkitScope scope(c.timeZone);
        const FaceApiSigner signer("h", "iai", "TC3-HMAC-SHA256", "id", "key");
        // The time point is turned into whole seconds because makeAuthorization takes the
        // timestamp as decimal text.
        const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(c.time.time_since_epoch()).count();
        std::string header;
        signer.makeAuthorization(header, "", std::to_string(seconds));
        EXPECT_NE(header.find(std::string("Credential=id/") + c.date + "/iai/tc3_request"), std::string::npos)
            << c.timeZone << " " << header;
    }
}

TEST(FaceApiSignerTest, ReadsConfigAtEveryRequest)
{
    ToolkitScope scope;
    // n1 and n2 are enciphered with the built-in key, the way installations store them. The signer
    // must decipher both to reproduce the known signature.
    const std::string config
        = "service = iai\nalgorithm = TC3-HMAC-SHA256\nn1 = " + encipherCredential(kBuiltInCredentialKey, "AKIDtest")
        + "\nn2 = " + encipherCredential(kBuiltInCredentialKey, "secretKeyExample") + "\n";
    scope.writeConfig("host = iai.tencentcloudapi.com\n" + config);
    std::string fromConfig;
    FaceApiSigner().makeAuthorization(fromConfig, kBody, "1700000000");
    EXPECT_NE(fromConfig.find("Signature=bc739bc5672311b3aa8b3cf0faa20f594d9beef87029d9b113bd8302e56d8b8c"),
        std::string::npos)
        << fromConfig;

    // Only the host changes. It enters the signed host header, so the known signature must no
    // longer appear.
    scope.writeConfig("host = other.test\n" + config);
    const FaceApiSigner changed;
    std::string afterChange;
    changed.makeAuthorization(afterChange, kBody, "1700000000");
    EXPECT_EQ(changed.host(), "other.test");
    EXPECT_EQ(afterChange.find("bc739bc5"), std::string::npos);

    // A credential key of the installation's own replaces the built-in one.
    scope.writeConfig("host = iai.tencentcloudapi.com\ncredentialKey = abcdefghijklmnop\nservice = iai\n"
                      "algorithm = TC3-HMAC-SHA256\nn1 = "
        + encipherCredential("abcdefghijklmnop", "AKIDtest")
        + "\nn2 = " + encipherCredential("abcdefghijklmnop", "secretKeyExample") + "\n");
    std::string ownKey;
    FaceApiSigner().makeAuthorization(ownKey, kBody, "1700000000");
    // The same plain credentials stored under another key must decipher to the same texts and so
    // yield an identical header.
    EXPECT_EQ(ownKey, fromConfig);
}

TEST(FaceApiSignerTest, BadCredentialsSignWithEmptyTexts)
{
    ToolkitScope scope;
    // n1 is three hex digits rather than an enciphered block, and n2 is absent. The header still
    // forms, with nothing between Credential= and the date.
    scope.writeConfig("host = h\nservice = iai\nalgorithm = TC3-HMAC-SHA256\nn1 = 123\n");
    std::string header;
    FaceApiSigner().makeAuthorization(header, "", "1700000000");
    EXPECT_NE(header.find("Credential=/2023-11-14/iai/tc3_request"), std::string::npos) << header;
}

} // namespace
