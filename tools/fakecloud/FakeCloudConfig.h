#pragma once

// The fake server's script as JSON, for the fakecloud program (see README.md for the format).

#include "FakeCloudTypes.h"

#include <optional>
#include <string>
#include <vector>

namespace fakecloud {

class FakeCloudServer;

struct ScriptedRoute
{
    std::string method;
    std::string path;
    Route route;
};

struct Config
{
    Keys keys;
    Options options;
    FileMode fileMode = FileMode::Hash;
    std::string storeDir;
    std::vector<ScriptedRoute> routes;
    std::optional<Route> defaultRoute;
};

class FakeCloudConfig
{
public:
    static bool parse(const std::string &json, Config &config, std::string &error);
    static bool load(const std::string &path, Config &config, std::string &error);
    static void apply(const Config &config, FakeCloudServer &server); // routes, default route, file mode
};

} // namespace fakecloud
