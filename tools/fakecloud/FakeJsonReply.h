#pragma once

// The JSON answers the fake services share, written as the cloud writes them.

#include "FakeCloudTypes.h"

#include <json/value.h>

#include <functional>
#include <string>

namespace fakecloud {

// value as compact JSON text (no indentation).
std::string toText(const Json::Value &value);

// A 200 answer whose body is value.
Reply jsonReply(const Json::Value &value);

// {"success":true,"message":"ok","data":data}; without "data" when data is null.
Reply succeeded(const Json::Value &data);

// {"success":false,"message":message}, still with status 200, as the services answer.
Reply failure(const std::string &message);

// A route whose handler chooses the answer, once the request's signature is checked.
Route handled(std::function<Reply(const RecordedRequest &)> handler);

} // namespace fakecloud
