#include "FakeDemoAccount.h"

#include "FakeCloudRouter.h"

#include <json/json.h>

namespace fakecloud {

namespace {

std::string toText(const Json::Value &value)
{
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

Reply failure(const std::string &message)
{
    Json::Value answer;
    answer["success"] = false;
    answer["message"] = message;
    Reply reply;
    reply.body = toText(answer);
    return reply;
}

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

Route handled(std::function<Reply(const RecordedRequest &)> handler)
{
    Route route;
    route.handler = std::move(handler);
    return route;
}

} // namespace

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
    router.setRoute("*", "/api/userstep/login", handled([account](const RecordedRequest &request) {
        if (request.field("username") != account.username || request.field("password") != account.password)
            return failure("wrong user name or password");
        return loggedIn(account);
    }));
    router.setRoute("*", "/api/userstep/loginbytoken", handled([account](const RecordedRequest &request) {
        if (request.field("uid") != account.uid || request.field("token") != account.token)
            return failure("token expired");
        return loggedIn(account);
    }));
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
}

} // namespace fakecloud
