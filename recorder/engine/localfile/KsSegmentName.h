#pragma once

#include <string>

namespace KsFileModule {

// The path up to and including its last "." followed by number as three digits and ".ts"
// (rec.ts, 1 -> rec.001.ts). A path without a "." gives the number and ".ts" alone.
std::string segmentFileName(const std::string &path, int number);

// The same prefix followed by "%03d.ts", as the HLS muxer's segment pattern.
std::string segmentFilePattern(const std::string &path);

} // namespace KsFileModule
