/*
 * Builds the object names the service and clients must agree on: camera ids as hex of their UTF-16
 * units plus a per-object suffix, and a prefix of kind, user id and the first 8 hex digits of the
 * SHA-256 of XDG_RUNTIME_DIR.
 */
#include "SharedNames.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QString>

#include <cstdio>
#include <unistd.h>

namespace {

// The kernel's limit on a shared-memory or semaphore name ("sem." goes in front of the latter).
constexpr size_t kMaxPosixName = 250;

std::string sha256Hex(const std::string &text)
{
    return QCryptographicHash::hash(QByteArray::fromStdString(text), QCryptographicHash::Sha256).toHex().toStdString();
}

std::string sessionPrefix(const char *kind)
{
    const std::string runtime = qEnvironmentVariable("XDG_RUNTIME_DIR").toStdString();
    return std::string("/") + kind + "-" + std::to_string(getuid()) + "-" + sha256Hex(runtime).substr(0, 8) + "-";
}

// 'A' gives "41", 0x4E2D gives "4e2d".
void appendUnit(std::string &out, uint32_t unit)
{
    char buffer[8];
    std::snprintf(buffer, sizeof buffer, unit < 0x100 ? "%02x" : "%04x", unit);
    out += buffer;
}

} // namespace

std::string SharedNames::hexName(const std::wstring &cameraId)
{
    std::string out;
    for (wchar_t c : cameraId) {
        const uint32_t code = uint32_t(c);
        // For a 32-bit wchar_t, code points above 0xFFFF become surrogate pairs: 0x1F600 gives v =
        // 0xF600, then "d83dde00".
        if (code > 0xFFFF) {
            const uint32_t v = code - 0x10000;
            appendUnit(out, 0xD800 + (v >> 10));
            appendUnit(out, 0xDC00 + (v & 0x3FF));
        } else {
            appendUnit(out, code);
        }
    }
    return out;
}

std::string SharedNames::sharedMemName(const std::wstring &cameraId)
{
    return hexName(cameraId) + ".sharedmem";
}

std::string SharedNames::semaphoreName(const std::wstring &cameraId)
{
    return hexName(cameraId) + ".sharedmem.rwlock";
}

std::string SharedNames::posixName(const std::string &name)
{
    const std::string prefix = sessionPrefix("tusb");
    const std::string full = prefix + name;
    // Only names over the limit are hashed, into 64 hex digits after the prefix.
    return full.size() <= kMaxPosixName ? full : prefix + sha256Hex(name);
}

std::string SharedNames::textureName(uint32_t handle)
{
    return sessionPrefix("tusbtex") + std::to_string(handle);
}

std::vector<std::string> SharedNames::sessionPrefixes()
{
    return { sessionPrefix("tusb").substr(1), sessionPrefix("tusbtex").substr(1) };
}
