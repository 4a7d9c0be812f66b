/*
 * Fakes a web face registration page and the terminal's poll for its result. Both handlers share
 * one token set held through a `shared_ptr`, so they keep working after the object itself is gone.
 * Opening the page with a token records that token. The status route answers result 2 once its
 * token is recorded, and result 1 otherwise.
 */
#include "FakeFaceRegRoutes.h"

#include "FakeCloudRouter.h"
#include "FakeCloudTypes.h"

#include <json/json.h>

namespace fakecloud {

namespace {

// The status request carries {"token": ...} as a JSON body; a form or query field is taken too.
std::string requestToken(const RecordedRequest &request)
{
    // A field wins over the body. An unparsable body or a non-object gives an empty token, which
    // the page never records, so such a poll always answers result 1.
    const std::string field = request.field("token");
    if (!field.empty())
        return field;
    Json::Value body;
    Json::CharReaderBuilder builder;
    std::string errors;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    const char *begin = request.body.data();
    if (!reader->parse(begin, begin + request.body.size(), &body, &errors) || !body.isObject())
        return std::string();
    return body.get("token", "").asString();
}

} // namespace

void FakeFaceRegRoutes::install(FakeCloudRouter &router, const std::string &webPrefix)
{
    // The handlers run on server threads and may outlive this object's scope in the test: they
    // hold the state, not the object.
    const std::shared_ptr<State> state = state_;
    Route page;
    page.checkAuth = false;
    page.handler = [state](const RecordedRequest &request) {
        Reply reply;
        reply.contentType = "text/html; charset=utf-8";
        const std::string token = request.field("token");
        // A page visit without a token answers 400 and records nothing.
        if (token.empty()) {
            reply.status = 400;
            reply.body = "<html><body>No registration code.</body></html>";
            return reply;
        }
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            state->tokens.insert(token);
        }
        reply.body = "<html><body>Your face was registered. You may close this page.</body></html>";
        return reply;
    };
    router.setRoute("GET", webPrefix + "upload", page);

    Route status;
    status.checkAuth = false;
    status.handler = [state](const RecordedRequest &request) {
        bool done;
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            // The token is looked up under the same lock the page takes to insert it, so a poll
            // sees a registration as soon as the page handler has returned.
            done = state->tokens.count(requestToken(request)) > 0;
        }
        Reply reply;
        reply.body = done ? R"({"code":0,"result":2,"msg":"registered"})" : R"({"code":0,"result":1,"msg":""})";
        return reply;
    };
    router.setRoute("*", "/terminal/getFeatureUploadStatus", status);
}

// Lets a test check the same token set the status route reads, without polling over HTTP.
bool FakeFaceRegRoutes::uploaded(const std::string &token) const
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    return state_->tokens.count(token) > 0;
}

} // namespace fakecloud
