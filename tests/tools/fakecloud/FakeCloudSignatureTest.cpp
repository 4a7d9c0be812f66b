/*
 * Checks the fake cloud's request-signature verifier against a table of requests whose fields are
 * given already decoded. It also checks the two helpers the signed text is built from, urlEncode
 * and keyLess, and the form decoder FakeCloudForm::parse. Each table row pairs its fields with the
 * scheme the verdict must name and with whether the digest must match. The scheme is chosen by
 * which signature field the request carries. Several rows repeat an accepted row with one input or
 * the digest changed, and expect rejection; each such pair pins down one rule of the signed text.
 */
#include "FakeCloudSignature.h"
#include "FakeCloudForm.h"

#include <gtest/gtest.h>

using namespace fakecloud;

namespace {

Keys testKeys()
{
    Keys keys;
    // Two session keys let a digest made with one client's key be tried under the other client's
    // name, as restOtherClientsKey does.
    keys.sessionKeys = { { "pcclient", "k3yk3yk3yk3y" }, { "phpclient", "0123456789ab" } };
    // An empty app name mapped to an empty key serves the appnameEmpty row, whose signed text ends
    // with an empty key.
    keys.appKeys = { { "", "" } };
    // The key ends the authcode texts and the secret ends the auth text, as the digest comments in
    // the table show.
    keys.oylaKey = "0123456789abcdef";
    keys.oylaSecret = "abcdefghijklmnopq";
    return keys;
}

// One table row; its name also becomes the generated test's name, so each name must be unique.
struct SignatureCase
{
    const char *name;
    // Listed out of sorted order on purpose, while the digested texts in the comments are sorted.
    Fields fields; // as the server decodes them from the wire
    // The scheme the verdict must report; it is empty for the row that carries no signature field
    // at all.
    const char *scheme;
    // Whether the digest must be accepted; false rows still expect the scheme to be named.
    bool ok;
};

// Digests computed apart with md5sum over the texts in the comments.
const SignatureCase kSignatureCases[] = {
    // a=1&b=2&resttime=1700000000&sessionkey=pcclient&v=a+b%7Ec%2Bd%26%C3%A9&k3yk3yk3yk3y
    { "restValueEncoded",
        { { "b", "2" }, { "v", "a b~c+d&\xC3\xA9" }, { "a", "1" }, { "sessionkey", "pcclient" },
            { "resttime", "1700000000" }, { "restauth", "afcf932c0cd64983a5d47cd65022a1e9" } },
        "restauth", true },
    { "restValueChanged",
        { { "b", "2" }, { "v", "a b~c+d&e" }, { "a", "1" }, { "sessionkey", "pcclient" }, { "resttime", "1700000000" },
            { "restauth", "afcf932c0cd64983a5d47cd65022a1e9" } },
        "restauth", false },
    { "restOtherClientsKey",
        { { "b", "2" }, { "v", "a b~c+d&\xC3\xA9" }, { "a", "1" }, { "sessionkey", "phpclient" },
            { "resttime", "1700000000" }, { "restauth", "afcf932c0cd64983a5d47cd65022a1e9" } },
        "restauth", false },
    { "restUnknownIdentity", { { "a", "1" }, { "sessionkey", "nobody" }, { "resttime", "1" }, { "restauth", "x" } },
        "restauth", false },
    // A=2&a=1&resttime=5&sessionkey=phpclient&0123456789ab: capitals first
    { "restCapitalsFirst",
        { { "a", "1" }, { "A", "2" }, { "sessionkey", "phpclient" }, { "resttime", "5" },
            { "restauth", "8209883b63a102f940f157c50f686a79" } },
        "restauth", true },
    // resttime=9&sessionkey=pcclient&\U0001F600=y&\uFF21=x&k3yk3yk3yk3y: keys raw, ordered by UTF-16 units
    { "restKeysRawUtf16Order",
        { { "\xEF\xBC\xA1", "x" }, { "\xF0\x9F\x98\x80", "y" }, { "sessionkey", "pcclient" }, { "resttime", "9" },
            { "restauth", "02e22f96f087809d8c5f7790de1a8728" } },
        "restauth", true },
    // the same text in UTF-8 byte order
    { "restKeysUtf8Order",
        { { "\xEF\xBC\xA1", "x" }, { "\xF0\x9F\x98\x80", "y" }, { "sessionkey", "pcclient" }, { "resttime", "9" },
            { "restauth", "0b10e3c23f6ce8d4897c6de6254fcfa5" } },
        "restauth", false },
    // appname=&resttime=7&: empty name and key
    { "appnameEmpty", { { "appname", "" }, { "resttime", "7" }, { "restauth", "36459cc7436cd4d24744a02fb234195a" } },
        "restauth", true },
    // dc1700000000tok0123456789abcdef
    { "authcodeWithToken",
        { { "dcode", "dc" }, { "time", "1700000000" }, { "accesstoken", "tok" },
            { "authcode", "1cae75d732ad5bd725ac5c7fec5f9998" } },
        "authcode", true },
    // dc17000000000123456789abcdef
    { "authcodeWithoutToken",
        { { "dcode", "dc" }, { "time", "1700000000" }, { "authcode", "79386f30af5a76d534c3f98ab1ccf83a" } }, "authcode",
        true },
    { "authcodeTokenNotDigested",
        { { "dcode", "dc" }, { "time", "1700000000" }, { "accesstoken", "tok" },
            { "authcode", "79386f30af5a76d534c3f98ab1ccf83a" } },
        "authcode", false },
    // a&b=c+d17000000000123456789abcdef: raw values, no encoding
    { "authcodeRawValue",
        { { "dcode", "a&b=c+d" }, { "time", "1700000000" }, { "authcode", "207d119dfbf599fa89ec5ecdb94ddadd" } },
        "authcode", true },
    // en1700000000abcdefghijklmnopq
    { "authWithSecret", { { "enstr", "en" }, { "time", "1700000000" }, { "auth", "d22fc0a50d60cb7cd1db83f544ad239c" } },
        "auth", true },
    { "authWithKeyInsteadOfSecret",
        { { "enstr", "en" }, { "time", "1700000000" }, { "auth", "1cae75d732ad5bd725ac5c7fec5f9998" } }, "auth",
        false },
    { "noSignature", { { "a", "1" } }, "", false },
};

// gtest prints a parameter through PrintTo, so failures show the row's name instead of its raw
// bytes.
void PrintTo(const SignatureCase &c, std::ostream *out)
{
    *out << c.name;
}

class SignatureTable : public ::testing::TestWithParam<SignatureCase>
{
};

} // namespace

TEST_P(SignatureTable, Verdict)
{
    const SignatureCase &c = GetParam();
    // Fresh keys for every row, so no row can change another's keys.
    const Verdict verdict = FakeCloudSignature::check(c.fields, testKeys());
    EXPECT_EQ(verdict.scheme, c.scheme);
    // The verifier's reason is streamed only when the verdict differs, to explain the mismatch.
    EXPECT_EQ(verdict.ok, c.ok) << verdict.reason;
}

// Parameter names become test names, and gtest accepts only letters, digits and underscores in
// them.
INSTANTIATE_TEST_SUITE_P(FakeCloud, SignatureTable, ::testing::ValuesIn(kSignatureCases),
    [](const ::testing::TestParamInfo<SignatureCase> &info) { return std::string(info.param.name); });

TEST(FakeCloudSignature, EncodingAndKeyOrder)
{
    // A space becomes '+', while '~', '+', '&' and each UTF-8 byte of the accented letter become
    // uppercase %XX escapes.
    EXPECT_EQ(FakeCloudSignature::urlEncode("a b~c+d&\xC3\xA9"), "a+b%7Ec%2Bd%26%C3%A9");
    // Letters, digits, '-', '.' and '_' pass through unchanged; '/', the quote, CR and LF are
    // escaped.
    EXPECT_EQ(FakeCloudSignature::urlEncode("AZaz09-._/\"\r\n"), "AZaz09-._%2F%22%0D%0A");
    EXPECT_EQ(FakeCloudSignature::urlEncode(""), "");

    // 'Z' (0x5A) sorts before 'a' (0x61): capitals come first, as the restCapitalsFirst row relies
    // on.
    EXPECT_TRUE(FakeCloudSignature::keyLess("Z", "a"));
    // The keys first differ at the fifth character, where 'a' comes before 't'.
    EXPECT_TRUE(FakeCloudSignature::keyLess("restauth", "resttime"));
    // A character beyond U+FFFF is a surrogate pair (0xD83D...) and sorts before U+FF21,
    // although its UTF-8 bytes sort after.
    EXPECT_TRUE(FakeCloudSignature::keyLess("\xF0\x9F\x98\x80", "\xEF\xBC\xA1"));
    // The order is strict: swapping the pair gives false.
    EXPECT_FALSE(FakeCloudSignature::keyLess("\xEF\xBC\xA1", "\xF0\x9F\x98\x80"));
}

TEST(FakeCloudForm, DecodesQueryAndFormText)
{
    // Here '&&' yields no field, and 'bare' with no '=' gets an empty value. Both '%3D' and
    // lowercase '%3d' decode to '=', and the malformed '%zz' stays as literal text.
    const Fields fields = FakeCloudForm::parse("v=a+b%7Ec%2Bd%26%C3%A9&empty=&bare&&%3D=%3d%zz");
    const Fields expected = { { "v", "a b~c+d&\xC3\xA9" }, { "empty", "" }, { "bare", "" }, { "=", "=%zz" } };
    EXPECT_EQ(fields, expected);
}
