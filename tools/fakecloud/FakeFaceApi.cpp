/*
 * Fakes the cloud face API and the platform's teacher and school lookups. `mount` puts the face
 * API straight on the httplib server: it reads the whole raw body, recomputes the TC3 signature,
 * picks the scripted answer for the action and records every call. `installPlatform` adds router
 * routes that check an MD5 signature over the sorted query fields. One mutex guards the keys, the
 * scripted answers, the teacher and school tables and the call record; `loadScript` and the
 * setters fill these while handlers read them.
 */
#include "FakeFaceApi.h"

#include "FakeCloudRouter.h"

#include <httplib.h>
#include <json/json.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cstdio>
#include <ctime>
#include <fstream>

namespace fakecloud {

namespace {

// Writes two lowercase digits per byte, so byte 0xA3 becomes "a3".
std::string hex(const unsigned char *bytes, std::size_t count)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (std::size_t i = 0; i < count; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

std::string sha256(const std::string &bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    return hex(digest, length);
}

std::string md5(const std::string &bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_md5(), nullptr);
    return hex(digest, length);
}

// Returns the raw digest bytes, not hex, so that `tc3Authorization` can chain one result as the
// next key.
std::string hmac(const std::string &key, const std::string &message)
{
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    static const unsigned char none = 0;
    HMAC(EVP_sha256(), key.empty() ? &none : reinterpret_cast<const unsigned char *>(key.data()),
        static_cast<int>(key.size()), reinterpret_cast<const unsigned char *>(message.data()), message.size(), out,
        &length);
    return std::string(reinterpret_cast<const char *>(out), length);
}

// The error envelope nests "Error" under "Response" and carries a fixed RequestId, so a client
// sees the API's own error shape.
std::string errorAnswer(const std::string &code, const std::string &message)
{
    return R"({"Response":{"Error":{"Code":")" + code + R"(","Message":")" + message
        + R"("},"RequestId":"fake-request"}})";
}

} // namespace

FakeFaceApi::FakeFaceApi(FaceApiKeys keys)
    : keys_(std::move(keys))
{ }

std::string FakeFaceApi::tc3Authorization(
    const FaceApiKeys &keys, const std::string &host, const std::string &timestamp, const std::string &body)
{
    // The signing date is the UTC day of the timestamp in seconds, so a request near midnight is
    // signed with the UTC date, not the local one.
    const std::time_t seconds = static_cast<std::time_t>(std::strtoll(timestamp.c_str(), nullptr, 10));
    std::tm utc {};
    gmtime_r(&seconds, &utc);
    char date[32];
    std::snprintf(date, sizeof(date), "%04d-%02d-%02d", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday);
    // The canonical request has an empty query and exactly two signed headers, lowercase and
    // sorted. The body enters only as its SHA-256 hex, so any byte change in the body breaks the
    // signature.
    const std::string request
        = "POST\n/\n\ncontent-type:application/json\nhost:" + host + "\n\ncontent-type;host\n" + sha256(body);
    const std::string scope = std::string(date) + "/" + keys.service + "/tc3_request";
    const std::string toSign = keys.algorithm + "\n" + timestamp + "\n" + scope + "\n" + sha256(request);
    // The key is derived in four HMAC steps: "TC3" plus the secret keys the date, then the
    // service, then "tc3_request". A wrong service or date therefore gives a different key.
    const std::string signingKey = hmac(hmac(hmac("TC3" + keys.secretKey, date), keys.service), "tc3_request");
    const std::string signature = hmac(signingKey, toSign);
    return keys.algorithm + " Credential=" + keys.secretId + "/" + scope
        + ", SignedHeaders=content-type;host, Signature="
        + hex(reinterpret_cast<const unsigned char *>(signature.data()), signature.size());
}

// For example, "a%20b~c" becomes "a+b%7Ec". All other characters, including other percent
// sequences, pass unchanged.
std::string FakeFaceApi::platformEncode(const std::string &value)
{
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value.compare(i, 3, "%20") == 0) {
            out += '+';
            i += 2;
        } else if (value[i] == '~') {
            out += "%7E";
        } else {
            out += value[i];
        }
    }
    return out;
}

void FakeFaceApi::mount(httplib::Server &server)
{
    server.Post("/",
        [this](const httplib::Request &request, httplib::Response &response, const httplib::ContentReader &reader) {
            std::string body;
            // The whole body is collected before checking, because the signature covers the raw
            // bytes as sent.
            reader([&body](const char *data, std::size_t length) {
                body.append(data, length);
                return true;
            });
            FaceApiCall call;
            call.action = request.get_header_value("X-TC-Action");
            call.host = request.get_header_value("Host");
            call.timestamp = request.get_header_value("X-TC-Timestamp");
            call.bodySize = body.size();
            std::string answer;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                // The check runs under the lock because `setKeys` may replace `keys_`
                // concurrently. The Content-Type must be exactly "application/json"; a charset
                // suffix fails, since the signed header value is fixed to that text.
                call.authOk = request.get_header_value("Content-Type") == "application/json"
                    && request.get_header_value("Authorization")
                        == tc3Authorization(keys_, call.host, call.timestamp, body);
                const auto found = answers_.find(call.action);
                // A bad signature is reported even when the action is scripted. Every call is
                // recorded, failed or not, so tests can count rejected attempts.
                if (!call.authOk)
                    answer = errorAnswer(
                        "AuthFailure.SignatureFailure", "The provided credentials could not be validated.");
                else if (found == answers_.end())
                    answer = errorAnswer("InvalidAction", "The action is not scripted.");
                else
                    answer = found->second;
                calls_.push_back(call);
            }
            // The face API answers its errors with status 200, as the real one does.
            response.set_content(answer, "application/json");
        });
}

void FakeFaceApi::installPlatform(FakeCloudRouter &router, const std::string &secret)
{
    // Both paths share one handler, and `platformReply` tells them apart by path. The secret is
    // captured by value.
    for (const char *path : { "/api/user/teacherInfodxx", "/api/group/schools" }) {
        Route route;
        route.checkAuth = false; // checked below with the platform's own encoding
        route.handler = [this, secret](const RecordedRequest &request) { return platformReply(request, secret); };
        router.setRoute("GET", path, route);
    }
}

Reply FakeFaceApi::platformReply(const RecordedRequest &request, const std::string &secret)
{
    std::map<std::string, std::string> fields;
    // Copying into a map sorts the names. With duplicate names, emplace keeps the first value.
    for (const auto &field : request.queryFields)
        fields.emplace(field.first, field.second);
    std::string text;
    // Builds, for example, "teacherId=7&ts=9&" with the trailing "&" kept. The secret is then
    // appended and the MD5 hex of the whole compared with "restauth".
    for (const auto &field : fields) {
        if (field.first != "restauth")
            text += field.first + "=" + platformEncode(field.second) + "&";
    }
    Reply reply;
    // A missing "restauth" compares as an empty string and so always gets the 401.
    if (md5(text + secret) != fields["restauth"]) {
        reply.status = 401;
        reply.body = R"({"code":401,"msg":"restauth"})";
        return reply;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (request.path == "/api/user/teacherInfodxx") {
        const auto found = teachers_.find(fields["teacherId"]);
        // An unknown id is not an error: it answers code 0 with null data.
        reply.body = found == teachers_.end() ? R"({"code":0,"data":null})" : found->second;
    } else {
        const auto found = schoolCodes_.find(fields["school_id"]);
        reply.body = found == schoolCodes_.end() ? R"({"code":0,"data":null})"
                                                 : R"({"code":0,"data":{"s_code":")" + found->second + "\"}}";
    }
    return reply;
}

void FakeFaceApi::setTeacher(const std::string &teacherId, const std::string &answer)
{
    std::lock_guard<std::mutex> lock(mutex_);
    teachers_[teacherId] = answer;
}

void FakeFaceApi::setSchoolCode(const std::string &schoolId, const std::string &code)
{
    std::lock_guard<std::mutex> lock(mutex_);
    schoolCodes_[schoolId] = code;
}

void FakeFaceApi::setKeys(FaceApiKeys keys)
{
    std::lock_guard<std::mutex> lock(mutex_);
    keys_ = std::move(keys);
}

void FakeFaceApi::setAnswer(const std::string &action, const std::string &body)
{
    std::lock_guard<std::mutex> lock(mutex_);
    answers_[action] = body;
}

std::vector<FaceApiCall> FakeFaceApi::calls() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return calls_;
}

// Reads a script and overwrites the keys as a whole, so "algorithm" returns to its default and a
// missing "service" becomes "iai". Answers and teacher entries are stored as compact JSON text.
// Entries are added to the existing tables, never cleared. If the file is missing or is not a JSON
// object, the call fails with the parser's message appended when it gave one.
bool FakeFaceApi::loadScript(const std::string &path, FakeCloudRouter &router, std::string &error)
{
    std::ifstream in(path);
    Json::Value script;
    Json::CharReaderBuilder builder;
    if (!in || !Json::parseFromStream(builder, in, &script, &error) || !script.isObject()) {
        error = "cannot read face script " + path + (error.empty() ? "" : ": " + error);
        return false;
    }
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    FaceApiKeys keys;
    keys.secretId = script.get("secretId", "").asString();
    keys.secretKey = script.get("secretKey", "").asString();
    keys.service = script.get("service", "iai").asString();
    setKeys(keys);
    const Json::Value &answers = script["answers"];
    for (const auto &action : answers.getMemberNames())
        setAnswer(action, Json::writeString(writer, answers[action]));
    // The platform routes are installed only when the script names a secret; the teacher and
    // school tables are loaded either way.
    if (script.isMember("platformSecret"))
        installPlatform(router, script["platformSecret"].asString());
    const Json::Value &teachers = script["teachers"];
    for (const auto &id : teachers.getMemberNames())
        setTeacher(id, Json::writeString(writer, teachers[id]));
    const Json::Value &schools = script["schools"];
    for (const auto &id : schools.getMemberNames())
        setSchoolCode(id, schools[id].asString());
    return true;
}

} // namespace fakecloud
