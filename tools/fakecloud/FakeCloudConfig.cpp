/*
 * Reads the fake server's JSON script into a Config and hands it to a server's router. parse fills
 * the keys, the file mode, the worker-thread count, the scripted routes and an optional default
 * route; load reads a file and passes its text to parse. apply pushes keys, file mode, routes and
 * default route into the router; options stay with whoever builds the server. Keys are always
 * replaced, while an absent worker count or a non-"store" mode keeps what the Config already held.
 */
#include "FakeCloudConfig.h"

#include "FakeCloudRouter.h"
#include "FakeCloudServer.h"

#include <json/json.h>

#include <fstream>
#include <memory>
#include <sstream>

namespace fakecloud {

namespace {

std::map<std::string, std::string> stringMap(const Json::Value &object)
{
    std::map<std::string, std::string> map;
    // A missing or non-object member gives an empty map.
    if (!object.isObject())
        return map;
    for (const std::string &name : object.getMemberNames())
        map[name] = object[name].asString();
    return map;
}

Route parseRoute(const Json::Value &value)
{
    // The echo route contributes only its handler; every field below is still read from the
    // script.
    Route route = value.get("echo", false).asBool() ? FakeCloudRouter::echoRoute() : Route();
    route.reply.status = value.get("status", 200).asInt();
    if (value.isMember("json")) {
        Json::StreamWriterBuilder writer;
        // Empty indentation writes the "json" member as one compact line; "json" takes precedence
        // over "body".
        writer["indentation"] = "";
        route.reply.body = Json::writeString(writer, value["json"]);
    } else {
        route.reply.body = value.get("body", "{}").asString();
    }
    route.reply.contentType = value.get("contentType", "application/json").asString();
    route.reply.filePath = value.get("file", "").asString();
    route.delayMs = value.get("delayMs", 0).asInt();
    route.silent = value.get("silent", false).asBool();
    // Routes check signatures unless the script says "auth": false.
    route.checkAuth = value.get("auth", true).asBool();
    return route;
}

} // namespace

bool FakeCloudConfig::parse(const std::string &json, Config &config, std::string &error)
{
    Json::CharReaderBuilder builder;
    const std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    Json::Value root;
    // On a syntax error, error receives the reader's messages.
    if (!reader->parse(json.data(), json.data() + json.size(), &root, &error))
        return false;
    if (!root.isObject()) {
        error = "the script is not a JSON object";
        return false;
    }
    const Json::Value &keys = root["keys"];
    config.keys.sessionKeys = stringMap(keys["session"]);
    config.keys.appKeys = stringMap(keys["app"]);
    config.keys.oylaKey = keys.get("oylaKey", "").asString();
    config.keys.oylaSecret = keys.get("oylaSecret", "").asString();
    const Json::Value &files = root["files"];
    // Any mode other than "store", including none, leaves fileMode unchanged.
    if (files.get("mode", "hash").asString() == "store") {
        config.fileMode = FileMode::Store;
        config.storeDir = files.get("dir", "").asString();
    }
    // When absent, the current value is passed back as the default, so it is kept.
    config.options.workerThreads = root.get("workerThreads", config.options.workerThreads).asInt();
    // A missing "routes" iterates as empty. Routes are appended, and those parsed before a route
    // without a path stay in config.
    for (const Json::Value &value : root["routes"]) {
        if (!value.isMember("path")) {
            error = "a route without \"path\"";
            return false;
        }
        // An absent method becomes "*", which matches any method.
        config.routes.push_back({ value.get("method", "*").asString(), value["path"].asString(), parseRoute(value) });
    }
    if (root.isMember("default"))
        config.defaultRoute = parseRoute(root["default"]);
    return true;
}

bool FakeCloudConfig::load(const std::string &path, Config &config, std::string &error)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return parse(text.str(), config, error);
}

void FakeCloudConfig::apply(const Config &config, FakeCloudServer &server)
{
    FakeCloudRouter &router = server.router();
    router.setKeys(config.keys);
    router.setFileMode(config.fileMode, config.storeDir);
    for (const ScriptedRoute &scripted : config.routes)
        router.setRoute(scripted.method, scripted.path, scripted.route);
    if (config.defaultRoute)
        router.setDefaultRoute(*config.defaultRoute);
}

} // namespace fakecloud
