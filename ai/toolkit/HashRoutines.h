#pragma once

#include <cstddef>
#include <string>

// Published algorithms the toolkit signs with, over OpenSSL with one context per call.

// SHA-256 of the bytes as 64 lower-case hex digits.
std::string sha256Hex(const std::string &bytes);

// HMAC-SHA256 (RFC 2104) of the message into out (32 bytes).
void hmacSha256(const unsigned char *message, size_t messageLength, const unsigned char *key, size_t keyLength,
    unsigned char out[32]);

// Two lower-case hex digits per byte, high half first.
std::string toHexLower(const unsigned char *bytes, size_t count);

// Texts are UTF-8 on this platform: both conversions are identities.
std::string utf8ToWide(const std::string &utf8);
std::string utf8ToAnsi(const std::string &utf8);
