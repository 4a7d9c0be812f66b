#pragma once

#include <string>

namespace Json {
class Value;
}

// JSON texts as the face service writes and reads them.
namespace JsonText {

// Tabs, one member per line, short arrays on one line, final line feed.
std::string styled(const Json::Value &value);

bool parse(const std::string &text, Json::Value &value);

// A scalar as text (null empty, numbers in decimal); false for objects and arrays, which
// would make the JSON library throw.
bool scalarText(const Json::Value &value, std::string &text);

// value[key] of an object; null for anything else instead of an exception.
const Json::Value &member(const Json::Value &value, const char *key);

} // namespace JsonText
