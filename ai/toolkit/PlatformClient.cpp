/*
 * Builds signed GET URLs for the platform and checks a person against its records. compareSchoolId
 * fetches the teacher record, takes its default school id and fetches that school to compare its
 * code; comparePhoneNum compares the record's mobile number. A failed request, an unparsable
 * answer or a missing member yields false.
 */
#include "PlatformClient.h"

#include "Config.h"
#include "HashRoutines.h"
#include "HttpCall.h"
#include "JsonText.h"
#include "MD5.h"
#include "ToolkitDefaults.h"
#include "ToolkitLog.h"

#include <json/json.h>

namespace {

const char *const kClientId = "phpclient";
const char *const kTeacherPath = "api/user/teacherInfodxx";
const char *const kSchoolPath = "api/group/schools";

void replaceAll(std::string &text, const std::string &from, const std::string &to)
{
    // Resuming the search after the inserted text means text a replacement put in is never
    // searched again.
    for (auto pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
        text.replace(pos, from.size(), to);
}

std::string percentEncoded(const std::string &text)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const unsigned char c : text) {
        // Only RFC 3986 unreserved characters pass; every other byte, UTF-8 bytes included,
        // becomes %XX with upper-case digits: a space gives "%20" and "&" gives "%26".
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
            || c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 0x0f];
        }
    }
    return out;
}

// The answer's size and status only: platform answers carry tokens, phone numbers and records.
void logPlatformAnswer(ToolkitLog &log, long status, const std::string &answer)
{
    log.write("platform answer: status " + std::to_string(status) + ", " + std::to_string(answer.size()) + " bytes");
}

// answer["data"]["myinfo"] when both are objects.
const Json::Value &myInfo(const Json::Value &answer)
{
    return JsonText::member(JsonText::member(answer, "data"), "myinfo");
}

} // namespace

PlatformClient::PlatformClient(ToolkitClock clock)
    : PlatformClient(std::string(), kBuiltInPlatformSecret, std::move(clock))
{ }

PlatformClient::PlatformClient(std::string host, std::string secret, ToolkitClock clock)
    : m_host(std::move(host))
    , m_secret(std::move(secret))
    , m_clock(std::move(clock))
{ }

void PlatformClient::load(const Config &config)
{
    m_host = config.read("cloudHost", "");
    m_secret = config.read("platformSecret", kBuiltInPlatformSecret);
}

std::string PlatformClient::encodeValue(const std::string &value)
{
    // The value is not percent-encoded here, so the replacements only touch "%20" or "~" already
    // present in it: "a~b" is signed as "a%7Eb".
    std::string encoded = utf8ToAnsi(value);
    replaceAll(encoded, "%20", "+");
    replaceAll(encoded, "~", "%7E");
    return encoded;
}

PlatformClient::Params PlatformClient::signParams(const Params &params) const
{
    Params signedParams = params;
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(m_clock().time_since_epoch()).count();
    // emplace keeps a key the caller already set, so a caller's own sessionkey or resttime is
    // signed and sent instead of these.
    signedParams.emplace("sessionkey", kClientId);
    signedParams.emplace("resttime", std::to_string(seconds));
    std::string text;
    // std::map walks keys in sorted order, so {teacherId: 7} signs
    // "resttime=<seconds>&sessionkey=phpclient&teacherId=7&" followed by the secret.
    for (const auto &entry : signedParams) {
        if (entry.first != "restauth")
            text += entry.first + "=" + encodeValue(entry.second) + "&";
    }
    text += m_secret;
    MD5 md5;
    md5.init();
    md5.update(text);
    signedParams.emplace("restauth", md5.hexdigest());
    return signedParams;
}

std::string PlatformClient::buildUrl(const std::string &path, const Params &params) const
{
    const Params signedParams = signParams(params);
    std::string query;
    // The first pair opens the query with "?" and the rest use "&"; signParams always adds keys,
    // so the query is never empty.
    for (const auto &entry : signedParams)
        query += (query.empty() ? "?" : "&") + percentEncoded(entry.first) + "=" + percentEncoded(entry.second);
    return m_host + path + query;
}

bool PlatformClient::fetchTeacher(ToolkitLog &log, const std::string &personId, std::string &answer) const
{
    long status = 0;
    const int received
        = HttpCall::doSynGet(utf8ToWide(buildUrl(kTeacherPath, { { "teacherId", personId } })), "", answer, &status);
    logPlatformAnswer(log, status, answer);
    // Only a result of 1 counts as success; the answer is logged before that check, whatever the
    // result.
    return received == 1;
}

bool PlatformClient::compareSchoolId(ToolkitLog &log, std::string personId, std::string schoolCode) const
{
    std::string answer;
    if (!fetchTeacher(log, personId, answer))
        return false;
    Json::Value teacher;
    std::string schoolId;
    if (JsonText::parse(answer, teacher)) {
        const Json::Value &info = myInfo(teacher);
        // Any missing or non-scalar defaultSchoolID leaves schoolId empty, and the check fails
        // before a second request is made.
        if (info.isObject() && info.size() > 0 && JsonText::styled(info).find("defaultSchoolID") != std::string::npos)
            JsonText::scalarText(JsonText::member(info, "defaultSchoolID"), schoolId);
    }
    if (schoolId.empty())
        return false;

    long status = 0;
    const int received
        = HttpCall::doSynGet(utf8ToWide(buildUrl(kSchoolPath, { { "school_id", schoolId } })), "", answer, &status);
    logPlatformAnswer(log, status, answer);
    if (received != 1)
        return false;
    Json::Value school;
    std::string found;
    if (JsonText::parse(answer, school))
        JsonText::scalarText(JsonText::member(JsonText::member(school, "data"), "s_code"), found);
    // A missing s_code leaves found empty, which matches only an empty schoolCode.
    if (found != schoolCode) {
        log.write("error: input schoolcode:" + schoolCode + "; search schoolcode :" + found);
        return false;
    }
    return true;
}

bool PlatformClient::comparePhoneNum(ToolkitLog &log, std::string personId, std::string phoneNum) const
{
    std::string answer;
    if (!fetchTeacher(log, personId, answer))
        return false;
    Json::Value teacher;
    std::string found;
    if (JsonText::parse(answer, teacher))
        JsonText::scalarText(JsonText::member(myInfo(teacher), "mobile"), found);
    // Likewise, a record without mobile matches only an empty phoneNum.
    if (found != phoneNum) {
        // Phone numbers stay out of the log.
        log.write("error: input phoneNum does not match the search phoneNum");
        return false;
    }
    return true;
}
