#pragma once

#include <string>

// TC3-HMAC-SHA256 "Authorization" value of one face-API request. Settings and credentials
// come from config.txt at construction; one signer per request.
class FaceApiSigner
{
public:
    // A missing config.txt leaves every setting empty: the request is still signed and the
    // API rejects it.
    FaceApiSigner();
    FaceApiSigner(
        std::string host, std::string service, std::string algorithm, std::string secretId, std::string secretKey);

    // timestamp: decimal seconds since 1970, the same text the request sends as X-TC-Timestamp.
    void makeAuthorization(std::string &out, const std::string &body, const std::string &timestamp) const;

    const std::string &host() const { return m_host; }

private:
    std::string m_host;
    std::string m_service;
    std::string m_algorithm;
    std::string m_secretId;
    std::string m_secretKey;
};
