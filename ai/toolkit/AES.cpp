/*
 * Decrypts hex-encoded AES-128 ciphertext with OpenSSL's EVP interface. Only the first 16-byte
 * block is deciphered, in ECB mode without padding, and the result is returned as zero-terminated
 * text.
 */
#include "AES.h"

#include <openssl/evp.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

const size_t kBlock = 16;

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Odd length or any non-hex digit fails. E.g. "0aFF" gives the bytes 0x0a and 0xff, and an empty
// string gives no bytes.
bool decodeHex(const char *hex, std::vector<unsigned char> &bytes)
{
    const size_t length = std::strlen(hex);
    if (length % 2 != 0)
        return false;
    bytes.clear();
    for (size_t i = 0; i < length; i += 2) {
        const int high = hexValue(hex[i]);
        const int low = hexValue(hex[i + 1]);
        if (high < 0 || low < 0)
            return false;
        bytes.push_back(static_cast<unsigned char>(high * 16 + low));
    }
    return true;
}

struct CipherDeleter
{
    void operator()(EVP_CIPHER_CTX *context) const { EVP_CIPHER_CTX_free(context); }
};

} // namespace

AES::AES(std::string key)
    : m_key(std::move(key))
{ }

int AES::decryptHex(const char *hex, char *out, size_t outSize) const
{
    if (!out || outSize == 0)
        return -1;
    out[0] = '\0';
    std::vector<unsigned char> bytes;
    // The decoded bytes and the closing zero must fit the output.
    if (!hex || !decodeHex(hex, bytes) || bytes.size() < kBlock || bytes.size() + 1 > outSize || m_key.size() != kBlock)
        return -1;

    std::unique_ptr<EVP_CIPHER_CTX, CipherDeleter> context(EVP_CIPHER_CTX_new());
    unsigned char plain[2 * kBlock];
    int written = 0;
    const auto *key = reinterpret_cast<const unsigned char *>(m_key.data());
    // Padding is off because exactly one block goes through EVP_DecryptUpdate with no final call;
    // with padding on, OpenSSL would hold that block back and write nothing.
    if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_128_ecb(), nullptr, key, nullptr) != 1
        || EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1
        || EVP_DecryptUpdate(context.get(), plain, &written, bytes.data(), kBlock) != 1 || written != int(kBlock))
        return -1;
    // Only the first block is replaced with plaintext, and later decoded bytes stay as they were.
    // The text ends at the first zero byte, e.g. a zero at offset 5 of the deciphered block gives
    // 5 characters.
    std::memcpy(bytes.data(), plain, kBlock);
    bytes.push_back(0);
    const size_t textLength = std::strlen(reinterpret_cast<const char *>(bytes.data()));
    std::memcpy(out, bytes.data(), textLength + 1);
    return 0;
}
