/*
 * Performs the face operations: detecting a face and searching a group through a signed cloud face
 * API, and registering a person through a platform URL. detectFace and searchFace build a JSON
 * request from the toolkit's settings and send it through postToFaceApi, which signs it with a
 * fresh FaceApiSigner and adds the API headers. They then reduce the answer to a small JSON text
 * for the caller. creatPerson posts without signing and judges the platform's code and result
 * fields. A search can also check the matched person against a school code or phone number through
 * the toolkit's platform.
 */
#include "FaceOperations.h"

#include "FaceApiSigner.h"
#include "FaceToolkit.h"
#include "HashRoutines.h"
#include "HttpCall.h"
#include "JsonText.h"

#include <json/json.h>

#include <cstdlib>

namespace {

// RequestFailed stands for any failed HTTP call, whatever HttpCall's own code was.
enum Result {
    Ok = 0,
    RequestFailed = 3,
    PlatformRefused = 4,
    MissingInput = 5,
    NoFace = 6,
    BadAnswer = 7,
    NoPerson = 8,
    SchoolMismatch = 9,
    PhoneMismatch = 10,
    PlatformCode = 11,
};

// Searches the serialized text, so the result is also true when the name appears only in a nested
// member or inside a string value.
bool contains(const Json::Value &value, const char *text)
{
    return JsonText::styled(value).find(text) != std::string::npos;
}

// Size and status only: answers carry login tokens and teachers' records.
void logFaceAnswer(ToolkitLog &log, long status, const std::string &answer)
{
    log.write("answer: status " + std::to_string(status) + ", " + std::to_string(answer.size()) + " bytes");
}

// The accepted candidate's token, or false for a token that is not text.
bool candidateToken(const Json::Value &candidate, std::string &token)
{
    // A missing or empty group or description list is not an error; the token stays empty and the
    // result is true. Only a first description that is neither a string nor null fails.
    token.clear();
    const Json::Value &groups = JsonText::member(candidate, "PersonGroupInfos");
    if (!groups.isArray() || groups.empty() || !contains(groups, "PersonExDescriptions"))
        return true;
    const Json::Value &descriptions = JsonText::member(groups[0], "PersonExDescriptions");
    if (!descriptions.isArray() || descriptions.empty())
        return true;
    return descriptions[0].isString() || descriptions[0].isNull() ? JsonText::scalarText(descriptions[0], token)
                                                                  : false;
}

struct Match
{
    std::string personId;
    std::string token;
};

// Walks the candidates of the first result that has any, in the API's order.
int walkCandidates(FaceToolkit &toolkit, const Json::Value &results, const std::string &schoolCode,
    const std::string &phoneNum, Match &match)
{
    // A non-array Results means nobody was found, not a malformed answer.
    if (!results.isArray()) {
        toolkit.log.write("searchFace out");
        return NoPerson;
    }
    for (Json::ArrayIndex i = 0; i < results.size(); ++i) {
        // Results whose text never mentions Candidates are skipped. The first one that does
        // decides the outcome, and later results are not examined.
        if (!contains(results[i], "Candidates"))
            continue;
        const Json::Value &candidates = JsonText::member(results[i], "Candidates");
        if (!candidates.isArray())
            return BadAnswer;
        if (candidates.empty())
            return NoPerson;
        // Candidates are tried in order. A filter mismatch moves on to the next candidate, and
        // only the last one's mismatch is returned. E.g. with a school code and three candidates
        // that fail, pass and fail, the second is accepted; if all three fail, the result is
        // SchoolMismatch.
        for (Json::ArrayIndex j = 0; j < candidates.size(); ++j) {
            const bool last = j + 1 == candidates.size();
            const Json::Value &candidate = candidates[j];
            std::string personId;
            if (contains(candidate, "PersonId")) {
                const Json::Value &id = JsonText::member(candidate, "PersonId");
                if (!id.isString() && !id.isNull())
                    return BadAnswer;
                JsonText::scalarText(id, personId);
            }
            // A school code takes precedence, and the phone number is checked only when the school
            // code is empty. With both empty, the first candidate is accepted. A candidate without
            // PersonId is compared using an empty id.
            if (!schoolCode.empty()) {
                toolkit.log.write("compareSchoolId");
                if (!toolkit.platform.compareSchoolId(toolkit.log, personId, schoolCode)) {
                    if (last)
                        return SchoolMismatch;
                    continue;
                }
            } else if (!phoneNum.empty()) {
                toolkit.log.write("comparePhoneNum");
                if (!toolkit.platform.comparePhoneNum(toolkit.log, personId, phoneNum)) {
                    if (last)
                        return PhoneMismatch;
                    continue;
                }
            }
            match.personId = personId;
            // The first accepted candidate ends the walk, even when its token turns out malformed.
            return candidateToken(candidate, match.token) ? Ok : BadAnswer;
        }
    }
    toolkit.log.write("searchFace out");
    return NoPerson;
}

} // namespace

// A new signer per request rereads config.txt. The one timestamp both enters the signature and
// goes out as X-TC-Timestamp, so the two always agree. The first line of the header text is the
// content type, and every later line is sent as written.
int FaceOperations::postToFaceApi(const std::string &action, const std::string &body, std::string &response)
{
    const FaceSettings &settings = m_toolkit.settings;
    const FaceApiSigner signer;
    const std::string timestamp = m_toolkit.requestTime();
    std::string authorization;
    signer.makeAuthorization(authorization, body, timestamp);
    const std::string headers = "application/json\r\nX-TC-Version:" + settings.XTcVersion
        + "\r\nX-TC-Region:" + settings.XTcRegion + "\r\nAuthorization:" + authorization + "\r\nX-TC-Action:" + action
        + "\r\nX-TC-Timestamp:" + timestamp + "\r\nHost:" + signer.host() + "\r\nX-TC-Language: zh-CN\r\n";
    m_toolkit.log.write(settings.TencentUrl);
    long status = 0;
    const int rc = HttpCall::doSynPost(utf8ToWide(settings.TencentUrl), utf8ToWide(headers), body, response, &status);
    // Any answer with a status line counts as sent, whatever the HTTP status; the caller then
    // judges the body.
    if (rc != 0) {
        m_toolkit.log.write("THTTPClient requestToServer err");
        return RequestFailed;
    }
    logFaceAnswer(m_toolkit.log, status, response);
    return Ok;
}

int FaceOperations::detectFace(const std::string &image, std::string *answer)
{
    m_toolkit.log.write("detectFace in");
    Json::Value request;
    request["Image"] = image;
    request["MaxFaceNum"] = m_toolkit.settings.MaxFaceNum;
    request["NeedQualityDetection"] = 1;
    std::string response;
    if (postToFaceApi("DetectFace", JsonText::styled(request), response) != Ok)
        return RequestFailed;

    Json::Value root;
    if (!JsonText::parse(response, root)) {
        m_toolkit.log.write("TEParasJsonErr");
        return BadAnswer;
    }
    const Json::Value &reply = JsonText::member(root, "Response");
    // The answer needs a Response member whose text mentions FaceInfos, otherwise it is BadAnswer.
    if (reply.isNull() || !contains(reply, "FaceInfos"))
        return BadAnswer;
    const Json::Value &faces = JsonText::member(reply, "FaceInfos");
    if (!faces.isArray() && !faces.isNull())
        return BadAnswer;
    // A null FaceInfos has size 0, so it gives NoFace just like an empty array.
    if (faces.size() < 1) {
        m_toolkit.log.write("TEDetectFaceErr");
        return NoFace;
    }
    const Json::Value &face = faces[0];
    Json::Value result;
    result["Height"] = JsonText::member(face, "Height");
    result["Width"] = JsonText::member(face, "Width");
    result["X"] = JsonText::member(face, "X");
    result["Y"] = JsonText::member(face, "Y");
    // Only the first face is reported, and its quality score goes out under the key "sorce".
    result["sorce"] = JsonText::member(JsonText::member(face, "FaceQualityInfo"), "Score");
    m_toolkit.log.write("detectFace out");
    if (answer)
        *answer = JsonText::styled(result);
    return Ok;
}

int FaceOperations::searchFace(
    const std::string &image, const std::string &schoolCode, const std::string &phoneNum, std::string *answer)
{
    m_toolkit.log.write("searchFace in");
    const FaceSettings &settings = m_toolkit.settings;
    Json::Value request;
    request["FaceMatchThreshold"] = settings.FaceMatchThreshold;
    request["GroupIds"].append(settings.GroupId);
    request["Image"] = image;
    request["MaxFaceNum"] = settings.MaxFaceNum;
    request["MaxPersonNum"] = settings.MaxPersonNum;
    request["NeedPersonInfo"] = 1;
    request["QualityControl"] = settings.QualityControl;
    std::string response;
    if (postToFaceApi("SearchFaces", JsonText::styled(request), response) != Ok)
        return RequestFailed;

    Json::Value root;
    if (!JsonText::parse(response, root))
        return BadAnswer;
    const Json::Value &reply = JsonText::member(root, "Response");
    if (reply.isNull() || !contains(reply, "FaceNum"))
        return BadAnswer;
    const Json::Value &faceNum = JsonText::member(reply, "FaceNum");
    // A FaceNum that is zero or not a number gives BadAnswer here, not NoFace.
    if (!faceNum.isNumeric() || faceNum.asDouble() < 1)
        return BadAnswer;

    Match match;
    const int rc = walkCandidates(m_toolkit, JsonText::member(reply, "Results"), schoolCode, phoneNum, match);
    if (rc != Ok)
        return rc;
    Json::Value result;
    // The id is empty when the accepted candidate had no PersonId, and the token is empty when it
    // had no descriptions.
    result["PersonId"] = match.personId;
    result["Tocken"] = match.token;
    if (answer)
        *answer = JsonText::styled(result);
    return Ok;
}

int FaceOperations::creatPerson(const std::string &uid, const std::string &image)
{
    m_toolkit.log.write("creatPerson in");
    // Both inputs are required; an empty one returns MissingInput before any request is made.
    if (uid.empty() || image.empty())
        return MissingInput;
    Json::Value request;
    // The image is sent as a JPEG data URI built from the given base64 text.
    request["imgStr"] = "data:image/jpeg;base64," + image;
    request["uid"] = uid;
    m_toolkit.log.write(m_toolkit.settings.TplatformUrl);
    std::string response;
    long status = 0;
    if (HttpCall::doSynPost(utf8ToWide(m_toolkit.settings.TplatformUrl), "application/json", JsonText::styled(request),
            response, &status)
        != 0) {
        m_toolkit.log.write("THTTPClient requestToServer err");
        return RequestFailed;
    }
    logFaceAnswer(m_toolkit.log, status, response);
    Json::Value root;
    if (!JsonText::parse(response, root) || !root.isObject())
        return BadAnswer;
    const Json::Value &code = JsonText::member(root, "code");
    // code must be a string or null, and its text, read with atoi, must give 0. So "0" passes and
    // "12" gives PlatformCode, while text starting with a non-digit also reads as 0.
    if (!code.isString() && !code.isNull())
        return BadAnswer;
    std::string codeText;
    JsonText::scalarText(code, codeText);
    if (std::atoi(codeText.c_str()) != 0) {
        m_toolkit.log.write("code !=0");
        return PlatformCode;
    }
    const Json::Value &result = JsonText::member(root, "result");
    // result must be null, a bool or a number. True or a nonzero number means the person was
    // created; false, 0 or null gives PlatformRefused.
    if (!result.isNull() && !result.isBool() && !result.isNumeric())
        return BadAnswer;
    return !result.isNull() && result.asBool() ? Ok : PlatformRefused;
}
