/*
 * Fakes the phone side of a scan-code login. The control routes, or direct calls, set a phone
 * state under `mutex_`, and each poll reads that state to build its answer. A poll also records
 * its code. A poll that sees `Confirmed` or `Refused` answers that state once and then resets the
 * phone to `Waiting`, so each scripted confirmation or refusal is delivered to exactly one poll.
 */
#include "FakeCodeLogin.h"

#include "FakeCloudRouter.h"
#include "FakeJsonReply.h"

#include <json/json.h>

namespace fakecloud {

namespace {

// Wraps an action into an unsigned route whose answer is always an empty success object, so the
// program can drive the phone without signing anything.
Route control(std::function<void(const RecordedRequest &)> action)
{
    Route route;
    route.checkAuth = false;
    route.handler = [action](const RecordedRequest &request) {
        action(request);
        return succeeded(Json::Value(Json::objectValue));
    };
    return route;
}

} // namespace

void FakeCodeLogin::install(FakeCloudRouter &router)
{
    Route pollRoute;
    pollRoute.handler = [this](const RecordedRequest &request) { return poll(request); };
    router.setRoute("GET", "/v1/web/redirect/pcenter", pollRoute);
    router.setRoute("POST", "/fakecloud/codelogin/scan",
        control([this](const RecordedRequest &r) { scan(r.field("realname"), r.field("avatar")); }));
    router.setRoute("POST", "/fakecloud/codelogin/confirm",
        control([this](const RecordedRequest &r) { confirm(r.field("uid"), r.field("token")); }));
    router.setRoute("POST", "/fakecloud/codelogin/refuse", control([this](const RecordedRequest &) { refuse(); }));
}

void FakeCodeLogin::scan(const std::string &realname, const std::string &avatar)
{
    std::lock_guard<std::mutex> lock(mutex_);
    phone_ = Phone::Scanned;
    realname_ = realname;
    avatar_ = avatar;
}

void FakeCodeLogin::confirm(const std::string &uid, const std::string &token)
{
    std::lock_guard<std::mutex> lock(mutex_);
    phone_ = Phone::Confirmed;
    uid_ = uid;
    token_ = token;
}

void FakeCodeLogin::refuse()
{
    std::lock_guard<std::mutex> lock(mutex_);
    phone_ = Phone::Refused;
}

std::vector<std::string> FakeCodeLogin::polledCodes() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return codes_;
}

Reply FakeCodeLogin::poll(const RecordedRequest &request)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // The code is appended before the state is read, so `polledCodes()` holds one entry per poll,
    // including polls answered while the phone is still waiting.
    codes_.push_back(request.field("enstr"));
    Json::Value data(Json::objectValue);
    switch (phone_) {
    // A waiting phone answers an empty data object with no "confirm" key at all, which is
    // different from a confirm value of 0.
    case Phone::Waiting:
        break;
    case Phone::Scanned:
        data["confirm"] = 0;
        data["realname"] = realname_;
        data["avatar"] = avatar_;
        break;
    case Phone::Confirmed:
        // One answer carries the token; the phone then starts over.
        data["confirm"] = 1;
        data["uid"] = uid_;
        data["token"] = token_;
        phone_ = Phone::Waiting;
        break;
    case Phone::Refused:
        // A refusal carries no uid or token. Like a confirmation, it is seen by one poll only, and
        // the next poll finds the phone waiting again.
        data["confirm"] = -1;
        phone_ = Phone::Waiting;
        break;
    }
    return succeeded(data);
}

} // namespace fakecloud
