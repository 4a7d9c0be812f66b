/*
 * Builds segment names from a path kept through its last dot, then a number or the "%03d" pattern,
 * then ".ts".
 */
#include "KsSegmentName.h"

#include <cstdio>

namespace KsFileModule {

namespace {

std::string prefixOf(const std::string &path)
{
    const size_t dot = path.rfind('.');
    return dot == std::string::npos ? std::string() : path.substr(0, dot + 1);
}

} // namespace

std::string segmentFileName(const std::string &path, int number)
{
    char digits[16];
    // At least three digits: 7 gives 007, 1000 stays 1000, and 16 bytes hold any int.
    std::snprintf(digits, sizeof digits, "%03d", number);
    return prefixOf(path) + digits + ".ts";
}

std::string segmentFilePattern(const std::string &path)
{
    return prefixOf(path) + "%03d.ts";
}

} // namespace KsFileModule
