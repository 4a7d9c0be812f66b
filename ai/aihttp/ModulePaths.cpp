/*
 * Finds the folder of the running program from the /proc/self/exe link and builds the path of
 * config.txt, preferring an environment folder when one is set.
 */
#include "ModulePaths.h"

#include <cstdlib>
#include <limits.h>
#include <unistd.h>

std::string getModuleDir()
{
    char path[PATH_MAX];
    // readlink writes no closing zero, so the returned length bounds the copy.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (length <= 0)
        return std::string();
    const std::string file(path, static_cast<size_t>(length));
    const auto slash = file.find_last_of('/');
    return slash == std::string::npos ? std::string() : file.substr(0, slash);
}

std::string aiConfigPath()
{
    const char *dir = std::getenv("TAVO_AI_CONFIG_DIR");
    return (dir && *dir ? std::string(dir) : getModuleDir()) + "/config.txt";
}
