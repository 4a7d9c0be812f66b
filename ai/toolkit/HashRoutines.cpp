/*
 * Wraps OpenSSL's one-shot digest and HMAC calls and turns their raw bytes into lower-case hex;
 * both text conversions return their input unchanged.
 */
#include "HashRoutines.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

std::string sha256Hex(const std::string &bytes)
{
    // EVP_MAX_MD_SIZE fits any OpenSSL digest; length receives the 32 bytes SHA-256 writes, so the
    // text has 64 digits.
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    return toHexLower(digest, length);
}

void hmacSha256(const unsigned char *message, size_t messageLength, const unsigned char *key, size_t keyLength,
    unsigned char out[32])
{
    unsigned int length = 32;
    // HMAC() needs a non-null key pointer even for an empty key.
    static const unsigned char noKey = 0;
    // A null message is also replaced by the one-byte dummy; with messageLength 0 none of its
    // bytes is read.
    HMAC(EVP_sha256(), key ? key : &noKey, static_cast<int>(keyLength), message ? message : &noKey, messageLength, out,
        &length);
}

std::string toHexLower(const unsigned char *bytes, size_t count)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        // High half first: the byte 0xA3 gives "a3".
        text += digits[bytes[i] >> 4];
        text += digits[bytes[i] & 0x0f];
    }
    return text;
}

std::string utf8ToWide(const std::string &utf8)
{
    return utf8;
}

std::string utf8ToAnsi(const std::string &utf8)
{
    return utf8;
}
