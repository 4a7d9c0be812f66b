#pragma once

// The fake server's own check of the three signature forms the cloud clients send:
// "restauth" (sessionkey and appname variants), "authcode" and "auth" (sister brand).
// Written apart from the clients' signer on purpose, so that a test compares two codes.

#include "FakeCloudTypes.h"

#include <string>

namespace fakecloud {

struct Verdict
{
    std::string scheme; // "restauth", "authcode", "auth", or "" when none was sent
    bool ok = false;
    std::string reason; // why it failed, without any value
};

class FakeCloudSignature
{
public:
    // Every byte but A-Z a-z 0-9 - . _ percent-encoded in uppercase hex, a space as "+"; with
    // keepTilde, "~" stays as it is (the form the updater's clients digest).
    static std::string urlEncode(const std::string &utf8, bool keepTilde = false);
    static std::string md5Hex(const std::string &bytes);
    // Orders keys by UTF-16 code units, as the clients' QMap<QString,...> does.
    static bool keyLess(const std::string &a, const std::string &b);
    // The text the "restauth" digest covers: k=urlEncode(v)& for every key but "restauth", then key.
    static std::string restText(const Fields &decoded, const std::string &key);
    // decoded: the request's parameters with their raw (decoded) values; last value of a key wins.
    static Verdict check(const Fields &decoded, const Keys &keys);
};

} // namespace fakecloud
