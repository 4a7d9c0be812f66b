/*
 * Checks a request's signature against the test's keys. check() sorts the decoded fields by UTF-16
 * code units through keyLess and picks the scheme by which field is present: "restauth" first,
 * then "auth" or "authcode". Each check builds a text from field values and a key, takes its MD5
 * as lowercase hex with md5Hex, and compares it with the field that was sent. restText exposes the
 * same text that the "restauth" check digests.
 */
#include "FakeCloudSignature.h"

#include <openssl/evp.h>

#include <algorithm>
#include <map>

namespace fakecloud {

namespace {

// UTF-8 to UTF-16 code units; invalid bytes map to U+FFFD, which keeps the order total.
std::u16string toUtf16(const std::string &s)
{
    std::u16string out;
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        char32_t cp = 0xFFFD;
        std::size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c >> 5) == 0x6 && i + 1 < s.size()) {
            cp = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
            len = 2;
        } else if ((c >> 4) == 0xE && i + 2 < s.size()) {
            cp = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6)
                | (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
            len = 3;
        } else if ((c >> 3) == 0x1E && i + 3 < s.size()) {
            cp = ((c & 0x07u) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 12)
                | ((static_cast<unsigned char>(s[i + 2]) & 0x3Fu) << 6)
                | (static_cast<unsigned char>(s[i + 3]) & 0x3Fu);
            len = 4;
        }
        // U+1F600 becomes 0xF600 after the subtraction, then D83D and DE00. This is why keys are
        // ordered here rather than by raw UTF-8: surrogates sort below U+E000..U+FFFF in UTF-16,
        // but above them in UTF-8 byte order.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(cp));
        }
        i += len;
    }
    return out;
}

using SortedFields = std::map<std::string, std::string, bool (*)(const std::string &, const std::string &)>;

SortedFields sorted(const Fields &decoded)
{
    SortedFields map(&FakeCloudSignature::keyLess);
    // Assignment rather than insert, so a repeated name keeps its last value.
    for (const auto &[key, value] : decoded)
        map[key] = value;
    return map;
}

std::string valueOf(const SortedFields &map, const std::string &key)
{
    const auto it = map.find(key);
    return it == map.end() ? std::string() : it->second;
}

// Names are written as they are and values are encoded, with "restauth" left out. Example:
// {appname: a, x: "b c"} with key K gives "appname=a&x=b+c&K".
std::string restTextOf(const SortedFields &map, const std::string &key, bool keepTilde = false)
{
    std::string text;
    for (const auto &[name, value] : map) {
        if (name != "restauth")
            text += name + "=" + FakeCloudSignature::urlEncode(value, keepTilde) + "&";
    }
    return text + key;
}

Verdict restVerdict(const SortedFields &map, const Keys &keys)
{
    Verdict verdict { "restauth", false, {} };
    const std::map<std::string, std::string> *table = nullptr;
    std::string identity;
    // If both are sent, sessionkey wins and its key is looked up in sessionKeys.
    if (map.count("sessionkey")) {
        table = &keys.sessionKeys;
        identity = valueOf(map, "sessionkey");
    } else if (map.count("appname")) {
        table = &keys.appKeys;
        identity = valueOf(map, "appname");
    } else {
        verdict.reason = "no sessionkey or appname";
        return verdict;
    }
    const auto key = table->find(identity);
    if (key == table->end()) {
        verdict.reason = "unknown identity";
        return verdict;
    }
    // The updater's clients digest "~" as it stands; the others as "%7E".
    const std::string restauth = valueOf(map, "restauth");
    // Either form is accepted; the two texts differ only when some value contains "~".
    verdict.ok = FakeCloudSignature::md5Hex(restTextOf(map, key->second)) == restauth
        || FakeCloudSignature::md5Hex(restTextOf(map, key->second, true)) == restauth;
    if (!verdict.ok)
        verdict.reason = "restauth mismatch";
    return verdict;
}

Verdict sisterVerdict(const SortedFields &map, const Keys &keys)
{
    // When "auth" is present, this form is used even if "authcode" is also sent. A missing field
    // adds an empty string, and the parts are joined with no separator.
    if (map.count("auth")) {
        const std::string text = valueOf(map, "enstr") + valueOf(map, "time") + keys.oylaSecret;
        const bool ok = FakeCloudSignature::md5Hex(text) == valueOf(map, "auth");
        return { "auth", ok, ok ? "" : "auth mismatch" };
    }
    // The text is dcode, then time, then accesstoken only when it is sent, then oylaKey.
    std::string text = valueOf(map, "dcode") + valueOf(map, "time");
    if (map.count("accesstoken"))
        text += valueOf(map, "accesstoken");
    text += keys.oylaKey;
    const bool ok = FakeCloudSignature::md5Hex(text) == valueOf(map, "authcode");
    return { "authcode", ok, ok ? "" : "authcode mismatch" };
}

} // namespace

std::string FakeCloudSignature::urlEncode(const std::string &utf8, bool keepTilde)
{
    // Example: "a~ é" becomes "a%7E+%C3%A9", or "a~+%C3%A9" with keepTilde.
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(utf8.size() * 3);
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.'
            || c == '_' || (keepTilde && c == '~')) {
            out.push_back(static_cast<char>(c));
        } else if (c == ' ') {
            out.push_back('+');
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 0xF]);
        }
    }
    return out;
}

std::string FakeCloudSignature::md5Hex(const std::string &bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    // Lowercase, and the comparison with the sent field is byte for byte, so the case matters.
    static const char hex[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 0xF]);
    }
    return out;
}

bool FakeCloudSignature::keyLess(const std::string &a, const std::string &b)
{
    // Both strings are converted on every comparison. "Z" sorts before "a" (0x5A < 0x61).
    return toUtf16(a) < toUtf16(b);
}

std::string FakeCloudSignature::restText(const Fields &decoded, const std::string &key)
{
    return restTextOf(sorted(decoded), key);
}

Verdict FakeCloudSignature::check(const Fields &decoded, const Keys &keys)
{
    const SortedFields map = sorted(decoded);
    // A "restauth" field decides the scheme even if "auth" or "authcode" is also present.
    if (map.count("restauth"))
        return restVerdict(map, keys);
    if (map.count("auth") || map.count("authcode"))
        return sisterVerdict(map, keys);
    // An empty scheme marks a request that sent no signature field at all.
    return { "", false, "no signature" };
}

} // namespace fakecloud
