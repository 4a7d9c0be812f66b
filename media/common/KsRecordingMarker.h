#pragma once

#include <string>

namespace KsFileModule {

// The side file that marks a recording's file as not yet a listed recording: "<file>.recording"
// next to it. It exists from the MP4's first byte until the finished file has its row in the
// list of recordings, so a start after a crash, a power cut or a list that could not be written
// finds what to repair and to list. A snapshot whose listing failed gets one without room.
//
// It also holds room on the disk: when the disk fills while recording, finishing the file
// needs room for its index, and listing it needs room for the list's journal. Whatever else
// writes to the disk may take every free byte meanwhile; the marker's room is freed just
// before the file is finished.
class KsRecordingMarker
{
public:
    static constexpr const char *kSuffix = ".recording";
    // Room for the index of a recording of some minutes, and for listing it.
    static constexpr long long kRoomBytes = 1024 * 1024;

    static std::string pathFor(const std::string &mp4) { return mp4 + kSuffix; }
    // Made, with its room, and flushed to the disk before the recording's file; false (errno
    // set) when the marker cannot be made. Room the disk has not got is no failure: the
    // marker is kept with what it could get.
    static bool create(const std::string &mp4);
    // The marker alone, for a whole file that only waits to be listed; one already there is
    // kept as it is. False (errno set) when it cannot be made.
    static bool createWithoutRoom(const std::string &file);
    // Frees the room; the marker stays. False (errno set) when a marker exists and keeps it.
    static bool releaseRoom(const std::string &mp4);
    static bool remove(const std::string &mp4);
};

} // namespace KsFileModule
