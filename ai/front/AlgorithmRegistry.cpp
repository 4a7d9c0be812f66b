/*
 * Loads face back ends as shared libraries named by the config file and caches each under its
 * name. All of them are closed when the registry is destroyed. A mutex guards the map in every
 * member that touches it.
 */
#include "AlgorithmRegistry.h"

#include "Config.h"
#include "ModulePaths.h"

#include <dlfcn.h>

#include <cstdio>

// Closes every cached module under the lock. Records handed out earlier hold function addresses
// inside these modules, so they must not be called afterwards.
AlgorithmRegistry::~AlgorithmRegistry()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (auto &entry : m_libraries)
        dlclose(entry.second.module);
    m_libraries.clear();
}

std::string AlgorithmRegistry::readAlgorithmType()
{
    try {
        return Config(aiConfigPath(), "=", "#").read("algorithtype", "");
    } catch (const Config::File_not_found &) {
        return std::string();
    }
}

// Accepting only these characters keeps "/" out, and rejecting "." and ".." keeps the built path
// inside the program's folder.
bool AlgorithmRegistry::isBareName(const std::string &name)
{
    if (name.empty() || name == "." || name == "..")
        return false;
    for (const unsigned char c : name) {
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'
            || c == '-' || c == '.';
        if (!allowed)
            return false;
    }
    return true;
}

AlgorithmLibrary AlgorithmRegistry::loadAlgorithmLibrary(const std::string &name)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_libraries.find(name);
    // A cached name returns its record before the name check, so loading the same name again never
    // calls dlopen a second time.
    if (found != m_libraries.end())
        return found->second;
    if (!isBareName(name))
        return AlgorithmLibrary();
    const std::string path = getModuleDir() + "/lib" + name + ".so";
    void *module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        std::fprintf(stderr, "AlgorithmRegistry::loadAlgorithmLibrary: %s\n", dlerror());
        return AlgorithmLibrary();
    }
    AlgorithmLibrary library;
    library.module = module;
    // A symbol the library does not export leaves its field null; the library is cached even when
    // all three are missing.
    library.creatPerson = reinterpret_cast<CreatPersonFunction>(dlsym(module, "creatPerson"));
    library.detectFace = reinterpret_cast<DetectFaceFunction>(dlsym(module, "detectFace"));
    library.searchFace = reinterpret_cast<SearchFaceFunction>(dlsym(module, "searchFace"));
    m_libraries.emplace(name, library);
    return library;
}

size_t AlgorithmRegistry::size() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_libraries.size();
}
