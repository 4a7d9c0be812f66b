/*
 * Fakes one organisation account on the organisation-login host. The list route echoes the
 * configured organisations. Password login answers a logged-in reply only once the account is
 * bound; before that it answers "not bound" with the openid that binding checks. A binding with
 * the configured phone and password sets a flag that later logins see. Each handler captures its
 * own copy of the account.
 */
#include "FakeOrgRoutes.h"

#include "FakeCloudRouter.h"
#include "FakeJsonReply.h"

#include <json/json.h>

#include <atomic>
#include <memory>

namespace fakecloud {

namespace {

Reply loggedIn(const OrgAccount &account)
{
    Json::Value data;
    data["uid"] = account.uid;
    data["token"] = account.token;
    data["username"] = account.username;
    // realname simply repeats the username.
    data["realname"] = account.username;
    Json::Value value;
    value["success"] = true;
    value["message"] = "ok";
    value["data"] = data;
    return jsonReply(value);
}

Reply notBound(const OrgAccount &account)
{
    Json::Value value;
    value["success"] = false;
    // unionbind compares the ulogintype and uopenid it receives with these two values.
    value["errorcode"] = 11;
    value["message"] = "not bound";
    value["ulogintype"] = account.ulogintype;
    value["uopenid"] = account.uopenid;
    return jsonReply(value);
}

} // namespace

bool parseOrgAccount(const std::string &text, OrgAccount &account)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    // The first three parts end at colons, and the fourth takes the rest. Example:
    // "ann:pw:138:a:b" gives "ann", "pw", "138" and "a:b".
    for (int i = 0; i < 3; ++i) {
        const auto colon = text.find(':', start);
        if (colon == std::string::npos)
            return false;
        parts.push_back(text.substr(start, colon - start));
        start = colon + 1;
    }
    parts.push_back(text.substr(start));
    // Any empty part fails, as in "ann::138:x" or a trailing "ann:pw:138:".
    for (const std::string &part : parts) {
        if (part.empty())
            return false;
    }
    account.username = parts[0];
    account.password = parts[1];
    account.bindPhone = parts[2];
    account.bindPassword = parts[3];
    return true;
}

void installOrgAccount(FakeCloudRouter &router, const OrgAccount &account)
{
    // Handlers run on several worker threads: the binding is the one state they share.
    auto bound = std::make_shared<std::atomic<bool>>(account.bound);

    router.setRoute("*", "/api/union/unionlist", handled([account](const RecordedRequest &) {
        Json::Value list(Json::arrayValue);
        for (const auto &organisation : account.organisations) {
            Json::Value item;
            item["uloginname"] = organisation.first;
            item["ulogintype"] = organisation.second;
            list.append(item);
        }
        Json::Value value;
        value["success"] = true;
        value["message"] = "ok";
        value["data"] = list;
        return jsonReply(value);
    }));
    // All three fields must match first; wrong credentials fail whether or not the account is
    // bound.
    router.setRoute("*", "/api/union/unionloginbypsw", handled([account, bound](const RecordedRequest &request) {
        if (request.field("username") != account.username || request.field("password") != account.password
            || request.field("ulogintype") != account.ulogintype)
            return failure("wrong account or password");
        return bound->load() ? loggedIn(account) : notBound(account);
    }));
    router.setRoute("*", "/api/union/unionbind", handled([account, bound](const RecordedRequest &request) {
        // The organisation user is checked before the phone and password, and each mismatch has
        // its own message.
        if (request.field("ulogintype") != account.ulogintype || request.field("uopenid") != account.uopenid)
            return failure("unknown organisation user");
        if (request.field("username") != account.bindPhone || request.field("password") != account.bindPassword)
            return failure("wrong phone or password");
        // The binding lasts for the life of the process; no route unbinds it.
        bound->store(true);
        return loggedIn(account);
    }));
}

} // namespace fakecloud
