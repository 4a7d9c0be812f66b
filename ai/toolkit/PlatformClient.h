#pragma once

#include "ToolkitClock.h"

#include <map>
#include <string>

class Config;
class ToolkitLog;

// Signed GET requests to the maker's platform, confirming a found person by school code or
// phone number.
class PlatformClient
{
public:
    using Params = std::map<std::string, std::string>;

    explicit PlatformClient(ToolkitClock clock = systemToolkitClock());
    PlatformClient(std::string host, std::string secret, ToolkitClock clock = systemToolkitClock());

    // "cloudHost" (a plain prefix of every interface path) and "platformSecret".
    void load(const Config &config);

    // host + path + query; keys and values percent-encoded in the query (the platform decodes
    // before it checks the signature), so no value can add parameters.
    std::string buildUrl(const std::string &path, const Params &params) const;
    // Adds "sessionkey", "resttime" and "restauth"; keys already set are kept.
    Params signParams(const Params &params) const;
    static std::string encodeValue(const std::string &value);

    bool compareSchoolId(ToolkitLog &log, std::string personId, std::string schoolCode) const;
    bool comparePhoneNum(ToolkitLog &log, std::string personId, std::string phoneNum) const;

    const std::string &host() const { return m_host; }

private:
    bool fetchTeacher(ToolkitLog &log, const std::string &personId, std::string &answer) const;

    std::string m_host;
    std::string m_secret;
    ToolkitClock m_clock;
};
