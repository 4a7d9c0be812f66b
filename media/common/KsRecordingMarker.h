#pragma once

#include <string>

namespace KsFileModule {

// The side file that marks a recording's MP4 as still being written: "<file>.recording" next
// to it. It exists from the file's first byte until the file is a finished MP4, so a start
// after a crash or a power cut finds what to repair.
class KsRecordingMarker
{
public:
    static constexpr const char *kSuffix = ".recording";

    static std::string pathFor(const std::string &mp4) { return mp4 + kSuffix; }
    // Made and flushed to the disk before the recording's file; false (errno set) on failure.
    static bool create(const std::string &mp4);
    static bool remove(const std::string &mp4);
};

} // namespace KsFileModule
