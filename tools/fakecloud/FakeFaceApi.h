#pragma once

// The cloud face-recognition API and the platform's teacher and school interfaces, for the AI
// face service's tests: the face API on "/" by "X-TC-Action" with the TC3-HMAC-SHA256
// signature recomputed from the raw body, Host and timestamp; the platform routes with their
// signature checked after decoding. Answers are scripted.

#include "FakeCloudTypes.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace httplib {
class Server;
}

namespace fakecloud {

class FakeCloudRouter;

struct FaceApiKeys
{
    std::string secretId;
    std::string secretKey;
    std::string service = "iai";
    std::string algorithm = "TC3-HMAC-SHA256";
};

struct FaceApiCall
{
    std::string action;
    std::string host;
    std::string timestamp;
    std::size_t bodySize = 0;
    bool authOk = false;
};

class FakeFaceApi
{
public:
    explicit FakeFaceApi(FaceApiKeys keys = FaceApiKeys());

    // Installs the face API on "/" (POST); mount it before the router, whose catch-all
    // handlers would take the path otherwise.
    void mount(httplib::Server &server);

    // Platform routes "/api/user/teacherInfodxx" and "/api/group/schools" on the router:
    // teacherId -> teacher answer (JSON text), school_id -> s_code.
    void installPlatform(FakeCloudRouter &router, const std::string &secret);
    void setTeacher(const std::string &teacherId, const std::string &answer);
    void setSchoolCode(const std::string &schoolId, const std::string &code);

    void setKeys(FaceApiKeys keys);
    // The answer body of an action ("DetectFace", "SearchFaces") once the signature holds.
    void setAnswer(const std::string &action, const std::string &body);
    std::vector<FaceApiCall> calls() const;

    // Script of the program's "--face" option: {"secretId", "secretKey", "service",
    // "answers": {action: JSON}, "platformSecret", "teachers": {id: JSON}, "schools": {id: code}}.
    bool loadScript(const std::string &path, FakeCloudRouter &router, std::string &error);

    // The published method, as the face API computes it.
    static std::string tc3Authorization(
        const FaceApiKeys &keys, const std::string &host, const std::string &timestamp, const std::string &body);
    // The platform's signature text encoding of one value ("%20" as "+", "~" as "%7E").
    static std::string platformEncode(const std::string &value);

private:
    Reply platformReply(const RecordedRequest &request, const std::string &secret);

    mutable std::mutex mutex_;
    FaceApiKeys keys_;
    std::map<std::string, std::string> answers_;
    std::map<std::string, std::string> teachers_;
    std::map<std::string, std::string> schoolCodes_;
    std::vector<FaceApiCall> calls_;
};

} // namespace fakecloud
