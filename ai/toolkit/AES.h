#pragma once

#include <cstddef>
#include <string>

// AES-128 decryption of the credentials stored in config.txt: one ECB block under a key known
// to every installation. This is obfuscation, not protection; config.txt keeps this form
// because installations are delivered with it.
class AES
{
public:
    // The key is 16 bytes; a key of another length makes every decryption fail.
    explicit AES(std::string key);
    virtual ~AES() = default;

    // Hex digits -> first 16 bytes deciphered, further decoded bytes copied unchanged, text up
    // to the first zero byte. 0 done; -1 for a null output, a null, odd, non-hex or too long
    // input, or fewer than one block (32 digits), with out left as an empty text.
    int decryptHex(const char *hex, char *out, size_t outSize = 1024) const;

private:
    std::string m_key;
};
