/*
 * Pins the signing helpers to fixed results. It covers URL and percent encoding, MD5 over UTF-8,
 * the rest signature (which adds an identity, resttime and a restauth digest), the sister-brand
 * signature (with its auth or authcode digest), and the builders that turn a signed map into a
 * query or body. A fixed time string keeps every digest reproducible; only signTimeNow reads the
 * clock.
 */
#include "KsCloudSign.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// A fixed time value so that every digest in the tables stays stable.
const QString kTime = QStringLiteral("1700000000");
const QString kKey = QStringLiteral("k7tavo2pc9ql");

TEST(KsCloudSign, UrlEncodeTable)
{
    struct Case
    {
        QString in;
        QString out;
    };
    const Case cases[] = {
        { "", "" },
        { "a b~c+d&é", "a+b%7Ec%2Bd%26%C3%A9" },
        { "AZaz09-._", "AZaz09-._" },
        { "=#/?%", "%3D%23%2F%3F%25" },
        { "  ", "++" },
        { QString::fromUtf8("\xF0\x9F\x98\x80"), "%F0%9F%98%80" },
    };
    // urlEncode turns spaces into "+", escapes "~", and leaves letters, digits, "-", "." and "_"
    // alone; multi-byte characters are escaped byte by byte.
    for (const Case &c : cases)
        EXPECT_EQ(urlEncode(c.in), c.out) << c.in.toStdString();
    // percentEncode differs from urlEncode: a space becomes "%20" and "~" stays unescaped.
    EXPECT_EQ(percentEncode("a b~+"), "a%20b~%2B");
}

TEST(KsCloudSign, Md5OfUtf8Bytes)
{
    EXPECT_EQ(getMd5(""), "d41d8cd98f00b204e9800998ecf8427e");
    // This digest equals the login-code case below, which shows that auth is the MD5 of enstr,
    // then time, then secret.
    EXPECT_EQ(getMd5("E1" + kTime + "oy7uqsmut2jqbb4ms"), "4e6bb227dd058dcd7790d553463e28e5");
}

// Digests computed independently of this code (Python's hashlib over the text the service builds).
TEST(KsCloudSign, RestDigestTable)
{
    struct Case
    {
        const char *name;
        QStringMap params;
        QString identityKey;
        QString identityValue;
        QString key;
        QString digest;
    };
    const Case cases[] = {
        { "plain", { { "b", "2" }, { "a", "1" } }, "sessionkey", "pcclient", kKey, "6660b2f7fd845d2afd923ed99e584c2f" },
        // Capitals first; empty value; the caller's sessionkey/resttime replaced, its restauth digested.
        { "order and replacement",
            { { "b", "2" }, { "a", "1" }, { "v", "a b~c+d&é" }, { "Zeta", "" }, { "alpha", "x" }, { "restauth", "old" },
                { "sessionkey", "evil" }, { "resttime", "1" } },
            "sessionkey", "pcclient", kKey, "eb209859a3a22da145ae384adb90f5c7" },
        // Keys are never encoded.
        { "raw keys", { { "k y", "1" }, { QString::fromUtf8("\xF0\x9F\x98\x80"), "ü" } }, "sessionkey", "pcclient",
            kKey, "e3335c675993582461d89051027ad824" },
        // UTF-16 units, not code points: a surrogate pair (D83D...) sorts before U+FF5A.
        { "utf-16 order", { { QString(QChar(0xFF5A)), "1" }, { QString::fromUtf8("\xF0\x9F\x98\x80"), "2" } },
            "sessionkey", "pcclient", kKey, "97f74ecb17c6970dc60c5c6f85ea671c" },
        { "empty app name and key", {}, "appname", "", "", "d54e21372faeb7d24798634cdfbcb9dd" },
        { "appname", { { "event", "click" } }, "appname", "TavoZeb", "appkey123", "2913b9eb3b4408baeaca64f882828109" },
    };
    for (const Case &c : cases) {
        // Arguments are the params, the identity key and value, the signing key and the time.
        const QStringMap signedParams = signRest(c.params, c.identityKey, c.identityValue, c.key, kTime);
        EXPECT_EQ(signedParams.value("restauth"), c.digest) << c.name;
        // The identity and time in the signed map override any values the caller supplied.
        EXPECT_EQ(signedParams.value(c.identityKey), c.identityValue) << c.name;
        EXPECT_EQ(signedParams.value("resttime"), kTime) << c.name;
    }
}

TEST(KsCloudSign, SessionAndAppNameSignersFixTheirIdentity)
{
    const QStringMap params { { "b", "2" }, { "a", "1" } };
    EXPECT_EQ(
        signWithSessionKey(params, "pcclient", kKey, kTime).value("restauth"), "6660b2f7fd845d2afd923ed99e584c2f");
    EXPECT_EQ(signWithAppName({ { "event", "click" } }, "TavoZeb", "appkey123", kTime).value("restauth"),
        "2913b9eb3b4408baeaca64f882828109");
}

TEST(KsCloudSign, QueryAndBodyCarryEncodedValuesInKeyOrder)
{
    const QStringMap signedParams
        = signWithSessionKey({ { "b", "2" }, { "a", "1" }, { "v", "x y" } }, "pcclient", kKey, kTime);
    // Pairs are sorted by key and values are URL-encoded ("x y" becomes "x+y"), with restauth
    // included.
    const QString pairs
        = "a=1&b=2&restauth=" + signedParams.value("restauth") + "&resttime=" + kTime + "&sessionkey=pcclient&v=x+y";
    // The query is the same pairs prefixed with "?"; the body is them as UTF-8 bytes without the
    // prefix.
    EXPECT_EQ(buildQuery(signedParams), "?" + pairs);
    EXPECT_EQ(buildBody(signedParams), pairs.toUtf8());
    // An empty value still keeps its "=".
    EXPECT_EQ(buildBody({ { "e", "" } }), QByteArray("e="));
}

TEST(KsCloudSign, OylaSignatureTable)
{
    struct Case
    {
        const char *name;
        QStringMap params;
        QString digestKey;
        QString digest;
        QStringMap expectedRest; // every other member of the signed map
    };
    const Case cases[] = {
        { "login code", { { "OylaLoginCode", "x" }, { "enstr", "E1" } }, "auth", "4e6bb227dd058dcd7790d553463e28e5",
            { { "enstr", "E1" }, { "time", kTime } } },
        { "with token", { { "dcode", "D1" }, { "accesstoken", "tok" } }, "authcode", "4b73832551b1f709be353becdf224df8",
            { { "dcode", "D1" }, { "accesstoken", "tok" }, { "time", kTime } } },
        // Without dcode it is added empty and digested as nothing.
        { "bare", {}, "authcode", "416313f09bd320035a0332fd832c0a54", { { "dcode", "" }, { "time", kTime } } },
    };
    for (const Case &c : cases) {
        QStringMap signedParams = signOyla(c.params, "oy8jk5nwn0pjho53", "oy7uqsmut2jqbb4ms", kTime);
        // take removes the digest so the rest of the map can be compared whole. The login-code
        // case uses "auth" and drops its marker; the others use "authcode".
        EXPECT_EQ(signedParams.take(c.digestKey), c.digest) << c.name;
        // signOyla always adds "time"; the bare case also gets an empty "dcode".
        EXPECT_EQ(signedParams, c.expectedRest) << c.name;
    }
}

TEST(KsCloudSign, OylaValuesStayRawInTheMapAndAreEncodedOnTheWire)
{
    const QStringMap signedParams = signOyla({ { "dcode", "a&b=c+d#e f" } }, "k", "s", kTime);
    // signOyla keeps values raw; encoding happens only in buildEncodedQuery and buildEncodedBody.
    EXPECT_EQ(signedParams.value("dcode"), "a&b=c+d#e f");
    // authcode is the MD5 of dcode, then time, then key.
    EXPECT_EQ(signedParams.value("authcode"), getMd5("a&b=c+d#e f" + kTime + "k"));
    const QString query = buildEncodedQuery(signedParams);
    // authcode sorts first among the keys.
    EXPECT_TRUE(query.startsWith("?authcode="));
    // The encoded builders escape "&", "=", "+" and "#", and write a space as "%20".
    EXPECT_TRUE(query.contains("&dcode=a%26b%3Dc%2Bd%23e%20f&time=" + kTime));
    EXPECT_EQ(buildEncodedBody({ { "a", "1 2" }, { "b", "&" } }), QByteArray("a=1%202&b=%26"));
}

TEST(KsCloudSign, TimeIsWholeSecondsNow)
{
    // Whole seconds taken before and after bracket the signed time.
    const qint64 before = QDateTime::currentMSecsSinceEpoch() / 1000;
    const qint64 value = signTimeNow().toLongLong();
    const qint64 after = QDateTime::currentMSecsSinceEpoch() / 1000;
    EXPECT_GE(value, before);
    EXPECT_LE(value, after);
}

} // namespace
