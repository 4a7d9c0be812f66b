/*
 * Answers the account service's login, token and profile-form requests for one account given at
 * start. Every route captures the account by value, so the routes keep their own copy after the
 * caller's object is gone. Profile lookups return fixed demo data: two subjects, two grades, a
 * chain of one region per level, and two schools. Failures go through `failure` with the service's
 * message, and successes through `succeeded`. A body is built by hand where the answer needs a
 * different shape, such as a top-level "uid".
 */
#include "FakeDemoAccount.h"

#include "FakeCloudRouter.h"
#include "FakeJsonReply.h"

#include <json/json.h>

#include <initializer_list>
#include <utility>

namespace fakecloud {

namespace {

// The account service's own texts (it answers in Chinese), which the login pages know.
const char kWrongPassword[] = "账号或密码错误";
const char kTokenExpired[] = "登录信息已失效，请重新登录";

// Builds the login answer by hand with "success", "message" and "data". "realname" repeats the
// username because the demo account has no separate name.
Reply loggedIn(const DemoAccount &account)
{
    Json::Value data;
    data["uid"] = account.uid;
    data["token"] = account.token;
    data["username"] = account.username;
    data["realname"] = account.username;
    Json::Value answer;
    answer["success"] = true;
    answer["message"] = "ok";
    answer["data"] = data;
    Reply reply;
    reply.body = toText(answer);
    return reply;
}

// Builds an array of two-key objects. The key names are passed in because endpoints differ:
// subjects use "tech_id" and "tech_name", while regions use "area_id" and "name".
Json::Value pairs(
    const char *idKey, const char *nameKey, std::initializer_list<std::pair<const char *, const char *>> rows)
{
    Json::Value list(Json::arrayValue);
    for (const auto &row : rows) {
        Json::Value item;
        item[idKey] = row.first;
        item[nameKey] = row.second;
        list.append(item);
    }
    return list;
}

// One region per level, each under the one above: province 11, city 21, district 31.
Json::Value regions(const std::string &level, const std::string &pid)
{
    // Level "1" ignores pid. Level "2" with pid "11" gives city 21, but level "2" with pid "99"
    // gives an empty array, as does any unknown level.
    if (level == "1")
        return pairs("area_id", "name", { { "11", "Demo Province" } });
    if (level == "2" && pid == "11")
        return pairs("area_id", "name", { { "21", "Demo City" } });
    if (level == "3" && pid == "21")
        return pairs("area_id", "name", { { "31", "Demo District" } });
    return Json::Value(Json::arrayValue);
}

// The schools whose name holds keyword (all of them for an empty one).
Json::Value schools(const std::string &keyword, const char *idKey)
{
    Json::Value list(Json::arrayValue);
    for (const auto &row : { std::make_pair("501", "Demo North School"), std::make_pair("502", "Demo South School") }) {
        // The match is a case-sensitive substring test: "North" keeps only 501, "north" keeps
        // none, and an empty keyword keeps both.
        if (!keyword.empty() && std::string(row.second).find(keyword) == std::string::npos)
            continue;
        Json::Value item;
        item[idKey] = row.first;
        item["s_name"] = row.second;
        list.append(item);
    }
    return list;
}

void installProfileRoutes(FakeCloudRouter &router, const DemoAccount &account)
{
    router.setRoute("*", "/api/res/allsubject", handled([](const RecordedRequest &) {
        return succeeded(pairs("tech_id", "tech_name", { { "1", "Maths" }, { "2", "Physics" } }));
    }));
    router.setRoute("*", "/api/res/classBySubjectid", handled([](const RecordedRequest &request) {
        // Any non-empty subject id gets the same two grades; only a missing or empty one fails.
        if (request.field("subjectid").empty())
            return failure("no subject");
        return succeeded(pairs("tech_id", "tech_name", { { "71", "Grade 7" }, { "81", "Grade 8" } }));
    }));
    router.setRoute("*", "/api/group/citys", handled([](const RecordedRequest &request) {
        return succeeded(regions(request.field("level"), request.field("pid")));
    }));
    router.setRoute("*", "/api/group/searchSchoolByCity", handled([](const RecordedRequest &request) {
        return succeeded(schools(request.field("keyword"), "school_id"));
    }));
    // Reads the keyword from "key" rather than "keyword", but searches the same two schools.
    router.setRoute("*", "/api/group/schoolitems",
        handled([](const RecordedRequest &request) { return succeeded(schools(request.field("key"), "school_id")); }));
    router.setRoute("*", "/api/userstep/maketwo", handled([account](const RecordedRequest &request) {
        // The first save step needs the account's own uid and a non-empty realname, and answers
        // with null data.
        if (request.field("uid") != account.uid || request.field("realname").empty())
            return failure("incomplete profile");
        return succeeded(Json::Value());
    }));
    router.setRoute("*", "/api/userstep/makethree", handled([account](const RecordedRequest &request) {
        if (request.field("uid") != account.uid)
            return failure("no such user");
        // Either a school id or a free school name is enough for the second save step.
        if (request.field("schoolid").empty() && request.field("schoolname").empty())
            return failure("no school");
        return succeeded(Json::Value());
    }));
    router.setRoute("*", "/api/contacter/admindetail", handled([](const RecordedRequest &) {
        Json::Value contact;
        contact["name"] = "Demo Admin";
        contact["mobile"] = "13900000000";
        contact["weixin"] = "demo_admin";
        return succeeded(contact);
    }));
}

} // namespace

// Splits at the first colon, so "a:b:c" gives username "a" and password "b:c". Inputs ":x", "x:"
// and "x" fail and leave account untouched; uid and token keep whatever account held.
bool parseDemoAccount(const std::string &text, DemoAccount &account)
{
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon == 0 || colon + 1 == text.size())
        return false;
    account.username = text.substr(0, colon);
    account.password = text.substr(colon + 1);
    return true;
}

void installDemoAccount(FakeCloudRouter &router, const DemoAccount &account)
{
    // Both username and password must match exactly; any mismatch gets the service's
    // wrong-password text.
    router.setRoute("*", "/api/userstep/login", handled([account](const RecordedRequest &request) {
        if (request.field("username") != account.username || request.field("password") != account.password)
            return failure(kWrongPassword);
        return loggedIn(account);
    }));
    // The account page asks whether the number has an account before it logs in.
    router.setRoute("*", "/api/userstep/checkmobile", handled([account](const RecordedRequest &request) {
        // The username doubles as the mobile number. On success the uid sits at the top level of
        // the answer rather than under "data".
        if (request.field("mobile") != account.username)
            return failure("not registered");
        Json::Value answer;
        answer["success"] = true;
        answer["message"] = "ok";
        answer["uid"] = account.uid;
        Reply reply;
        reply.body = toText(answer);
        return reply;
    }));
    // Both the uid and the token must match; a stale or foreign token gets the service's
    // expired-login text.
    router.setRoute("*", "/api/userstep/loginbytoken", handled([account](const RecordedRequest &request) {
        if (request.field("uid") != account.uid || request.field("token") != account.token)
            return failure(kTokenExpired);
        return loggedIn(account);
    }));
    // Only the uid is checked, and the answer is the account's fixed token.
    router.setRoute("*", "/api/login/token", handled([account](const RecordedRequest &request) {
        if (request.field("uid") != account.uid)
            return failure("no such user");
        Json::Value answer;
        answer["success"] = true;
        answer["message"] = "ok";
        answer["data"]["token"] = account.token;
        Reply reply;
        reply.body = toText(answer);
        return reply;
    }));
    // The profile routes are installed alongside the login routes, so one call serves the whole
    // flow from login to profile completion.
    installProfileRoutes(router, account);
}

} // namespace fakecloud
