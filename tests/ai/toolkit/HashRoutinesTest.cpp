/*
 * Checks the hashing helpers against fixed digests: SHA-256 with lower-case hex, HMAC-SHA-256
 * including its rule for keys longer than a block, MD5 restarting on init, and hex decryption of
 * credentials with AES under the built-in key. Two local helpers turn raw HMAC output and hex text
 * into forms the assertions can compare. The AES table decrypts each case into a buffer pre-filled
 * with 'x'. Because the failing rows expect an empty string, decryptHex must write a terminator at
 * the start of the output even when it fails.
 */
#include "HashRoutines.h"
#include "AES.h"
#include "AiTestFiles.h"
#include "MD5.h"
#include "ToolkitDefaults.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Writes the 32-byte SHA-256-sized MAC into a local buffer and returns all 32 bytes as lower-case
// hex, so two MACs compare as plain strings.
std::string hmacHex(const std::string &key, const std::string &message)
{
    unsigned char out[32];
    hmacSha256(reinterpret_cast<const unsigned char *>(message.data()), message.size(),
        reinterpret_cast<const unsigned char *>(key.data()), key.size(), out);
    return toHexLower(out, 32);
}

// Turns hex text back into raw bytes, two digits per byte; here it is only fed sha256Hex output,
// so a digest can be used directly as a key.
std::string bytesOfHex(const std::string &hex)
{
    std::string bytes;
    for (size_t i = 0; i < hex.size(); i += 2)
        bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return bytes;
}

TEST(HashRoutinesTest, Sha256AndHexAreLowerCase)
{
    EXPECT_EQ(sha256Hex(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(sha256Hex("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // 0x00 checks that a leading zero is kept and 0xff checks that the letters come out
    // lower-case.
    const unsigned char bytes[] = { 0x00, 0xff };
    EXPECT_EQ(toHexLower(bytes, 2), "00ff");
}

TEST(HashRoutinesTest, HmacHashesKeysLongerThanABlock)
{
    // RFC 4231 test cases 2 and 6 (131-byte key).
    EXPECT_EQ(hmacHex("Jefe", "what do ya want for nothing?"),
        "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    EXPECT_EQ(hmacHex(std::string(131, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First"),
        "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
    // 65 bytes: one past the block, the key is its digest; 64 bytes: the key as it is.
    const std::string key65(65, 'k');
    // 65 bytes is one past the 64-byte block, so HMAC must hash the key first; using its 32-byte
    // digest as the key gives the same MAC.
    EXPECT_EQ(hmacHex(key65, "m"), hmacHex(bytesOfHex(sha256Hex(key65)), "m"));
    // A 64-byte key fits the block and is used unchanged, so swapping it for its digest must
    // change the MAC.
    EXPECT_NE(hmacHex(std::string(64, 'k'), "m"), hmacHex(bytesOfHex(sha256Hex(std::string(64, 'k'))), "m"));
}

TEST(HashRoutinesTest, Md5StartsAfreshOnInit)
{
    MD5 md5;
    md5.init();
    // Feeding "a" and then "bc" must give the digest of "abc", so successive updates continue one
    // message.
    md5.update("a");
    md5.update("bc");
    EXPECT_EQ(md5.hexdigest(), "900150983cd24fb0d6963f7d28e17f72");
    // init must drop the earlier state; otherwise this digest of empty input would still include
    // "abc".
    md5.init();
    md5.update("");
    EXPECT_EQ(md5.hexdigest(), "d41d8cd98f00b204e9800998ecf8427e");
}

// One row of the decryptHex table: the hex input, the expected return code and the text expected
// in the output buffer afterwards.
struct DecryptCase
{
    const char *name;
    std::string hex;
    int rc;
    std::string plain;
};

TEST(AesTest, DecryptHexTable)
{
    const AES aes(kBuiltInCredentialKey);
    // The 16-character text fills one 16-byte AES block, so block is 32 hex digits; the rows below
    // cut from it or add to it.
    const std::string block = encipherCredential(kBuiltInCredentialKey, "AKIDsecretId0001");
    const DecryptCase cases[] = {
        { "one block", encipherCredential(kBuiltInCredentialKey, "AKIDshort"), 0, "AKIDshort" },
        { "upper-case digits",
            [&] {
                std::string upper = block;
                for (char &c : upper)
                    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                return upper;
            }(),
            0, "AKIDsecretId0001" },
        { "tail copied as decoded", block + "7a7a", 0, "AKIDsecretId0001zz" },
        { "odd", block + "7", -1, "" },
        { "not hex", block.substr(0, 30) + "zz", -1, "" },
        { "shorter than a block", block.substr(0, 30), -1, "" },
        { "too long for the buffer", block + std::string(2048, '4'), -1, "" },
    };
    for (const DecryptCase &c : cases) {
        char out[1024];
        std::memset(out, 'x', sizeof(out));
        EXPECT_EQ(aes.decryptHex(c.hex.c_str(), out, sizeof(out)), c.rc) << c.name;
        EXPECT_EQ(std::string(out), c.plain) << c.name;
    }
    char out[1024];
    // A null input and a null output are each refused with -1, here called without a size
    // argument.
    EXPECT_EQ(aes.decryptHex(nullptr, out), -1);
    EXPECT_EQ(aes.decryptHex(block.c_str(), nullptr), -1);
}

} // namespace
