/*
 * Builds the Authorization header value for a face-API POST by the TC3-HMAC-SHA256 scheme. It
 * combines the hash of the JSON body, the hash of a canonical request, a UTC-dated credential
 * scope and a chain of HMAC-SHA256 keys derived from the secret key. The default constructor reads
 * host, service, algorithm and the two encrypted credentials from config.txt each time it runs.
 */
#include "FaceApiSigner.h"

#include "AES.h"
#include "Config.h"
#include "HashRoutines.h"
#include "ModulePaths.h"
#include "ToolkitDefaults.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace {

// A credential that fails to decrypt becomes empty, so signing still runs and the server rejects
// the request.
std::string decipher(const AES &aes, const std::string &hex)
{
    char plain[1024];
    return aes.decryptHex(hex.c_str(), plain, sizeof(plain)) == 0 ? std::string(plain) : std::string();
}

// The scope date comes from the same timestamp that is signed and is taken as UTC, so "86400"
// gives "1970-01-02" whatever the local zone.
std::string utcDate(const std::string &timestamp)
{
    const std::time_t seconds = static_cast<std::time_t>(std::strtoll(timestamp.c_str(), nullptr, 10));
    std::tm utc {};
    gmtime_r(&seconds, &utc);
    char text[32];
    std::snprintf(text, sizeof(text), "%.4d-%.2d-%.2d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
    return text;
}

std::string hmacOf(const std::string &key, const std::string &message)
{
    unsigned char out[32];
    hmacSha256(reinterpret_cast<const unsigned char *>(message.data()), message.size(),
        reinterpret_cast<const unsigned char *>(key.data()), key.size(), out);
    return std::string(reinterpret_cast<const char *>(out), sizeof(out));
}

} // namespace

FaceApiSigner::FaceApiSigner()
{
    try {
        const Config config(aiConfigPath(), "=", "#");
        m_host = config.read("host", "");
        m_service = config.read("service", "");
        m_algorithm = config.read("algorithm", "");
        const AES aes(config.read("credentialKey", kBuiltInCredentialKey));
        m_secretId = decipher(aes, config.read("n1", ""));
        m_secretKey = decipher(aes, config.read("n2", ""));
    } catch (const Config::File_not_found &) { }
}

FaceApiSigner::FaceApiSigner(
    std::string host, std::string service, std::string algorithm, std::string secretId, std::string secretKey)
    : m_host(std::move(host))
    , m_service(std::move(service))
    , m_algorithm(std::move(algorithm))
    , m_secretId(std::move(secretId))
    , m_secretKey(std::move(secretKey))
{ }

void FaceApiSigner::makeAuthorization(std::string &out, const std::string &body, const std::string &timestamp) const
{
    const std::string date = utcDate(timestamp);
    const std::string signedHeaders = "content-type;host";
    // Method POST, path "/", empty query, then the two signed headers in lower case and sorted,
    // their names, and the body's SHA-256 in hex. The request must send exactly these content-type
    // and host values.
    const std::string canonicalRequest
        = "POST\n/\n\ncontent-type:application/json\nhost:" + m_host + "\n\n" + signedHeaders + "\n" + sha256Hex(body);
    const std::string scope = date + "/" + m_service + "/tc3_request";
    const std::string toSign = m_algorithm + "\n" + timestamp + "\n" + scope + "\n" + sha256Hex(canonicalRequest);

    // Each HMAC gives 32 raw bytes that become the next key: the prefixed secret signs the date,
    // then the service, then "tc3_request", and the last key signs toSign.
    const std::string dateKey = hmacOf("TC3" + m_secretKey, date);
    const std::string serviceKey = hmacOf(dateKey, m_service);
    const std::string signingKey = hmacOf(serviceKey, "tc3_request");
    const std::string signature = hmacOf(signingKey, toSign);

    out = m_algorithm + " Credential=" + m_secretId + "/" + scope + ", SignedHeaders=" + signedHeaders
        + ", Signature=" + toHexLower(reinterpret_cast<const unsigned char *>(signature.data()), signature.size());
}
