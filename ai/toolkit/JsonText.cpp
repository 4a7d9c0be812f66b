/*
 * Helpers over the JsonCpp builder API: write styled text, parse with the error text dropped, and
 * read scalars and members without the throws of a type mismatch.
 */
#include "JsonText.h"

#include <json/json.h>

#include <memory>

namespace JsonText {

std::string styled(const Json::Value &value)
{
    Json::StreamWriterBuilder builder;
    builder["commentStyle"] = "None";
    builder["indentation"] = "\t";
    // The writer ends without a line feed, so one is appended here.
    return Json::writeString(builder, value) + "\n";
}

bool parse(const std::string &text, Json::Value &value)
{
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    return reader->parse(text.data(), text.data() + text.size(), &value, &errors);
}

bool scalarText(const Json::Value &value, std::string &text)
{
    if (value.isObject() || value.isArray())
        return false;
    text = value.asString();
    return true;
}

const Json::Value &member(const Json::Value &value, const char *key)
{
    // A static null returned by reference lets callers chain lookups through missing keys, as
    // member(member(v, "data"), "myinfo") does.
    static const Json::Value null;
    if (!value.isObject())
        return null;
    const Json::Value *found = value.find(key, key + std::char_traits<char>::length(key));
    return found ? *found : null;
}

} // namespace JsonText
