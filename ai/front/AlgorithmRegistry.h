#pragma once

#include "AlgorithmLibrary.h"

#include <map>
#include <mutex>
#include <string>

// Back ends loaded by name, each once, released when the registry goes. Calls may come from
// two threads (the face page detects and searches at once): the map is kept under a lock.
class AlgorithmRegistry
{
public:
    AlgorithmRegistry() = default;
    ~AlgorithmRegistry();
    AlgorithmRegistry(const AlgorithmRegistry &) = delete;
    AlgorithmRegistry &operator=(const AlgorithmRegistry &) = delete;

    // "algorithtype" of config.txt, read anew on every call; empty when absent or unreadable.
    static std::string readAlgorithmType();

    // A bare name (letters, digits, "_", "-", ".") loads "lib<name>.so" from the program's
    // folder by absolute path; anything else, or a failed load, gives an empty record and
    // registers nothing.
    AlgorithmLibrary loadAlgorithmLibrary(const std::string &name);

    size_t size() const;

    static bool isBareName(const std::string &name);

private:
    mutable std::mutex m_mutex;
    std::map<std::string, AlgorithmLibrary> m_libraries;
};
