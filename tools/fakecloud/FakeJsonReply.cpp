/*
 * Builds the compact JSON bodies the fake services share. toText serialises a value, jsonReply
 * wraps that text in a Reply, succeeded and failure add the "success"/"message" envelope, and
 * handled turns a handler into a Route.
 */
#include "FakeJsonReply.h"

#include <json/json.h>

#include <utility>

namespace fakecloud {

std::string toText(const Json::Value &value)
{
    Json::StreamWriterBuilder builder;
    // An empty indentation string makes the writer put the whole value on one line.
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

Reply jsonReply(const Json::Value &value)
{
    Reply reply;
    reply.body = toText(value);
    return reply;
}

Reply succeeded(const Json::Value &data)
{
    Json::Value answer;
    answer["success"] = true;
    answer["message"] = "ok";
    if (!data.isNull())
        answer["data"] = data;
    return jsonReply(answer);
}

Reply failure(const std::string &message)
{
    Json::Value answer;
    answer["success"] = false;
    answer["message"] = message;
    return jsonReply(answer);
}

Route handled(std::function<Reply(const RecordedRequest &)> handler)
{
    Route route;
    route.handler = std::move(handler);
    return route;
}

} // namespace fakecloud
