#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace KsFileModule {

// What a recording's MP4 file holds at the top level, read without FFmpeg: whether it is
// still fragmented (an initial index with movie-extends and one "moof" + "mdat" pair per
// fragment) and, if so, every sample of the fragments that reached the file whole.
class KsMp4Layout
{
public:
    struct Sample
    {
        int64_t offset = 0; // in the file
        uint32_t size = 0;
        int64_t dts = 0; // in the track's time scale
        uint32_t duration = 0;
        int32_t compositionOffset = 0;
        bool key = false;
    };
    struct Track
    {
        uint32_t id = 0;
        uint32_t defaultDuration = 0;
        uint32_t defaultSize = 0;
        uint32_t defaultFlags = 0;
        // From the initial index's edit list: what to add to the fragments' stamps to put the
        // track on the recording's time line (the writer starts every track's fragments at 0;
        // the edit list keeps where it really began, e.g. the sound's priming before 0 or
        // the picture's reordering delay), in the track's time scale.
        int64_t startShift = 0;
        std::vector<Sample> samples;
    };
    struct Fragment
    {
        int64_t moofOffset = 0;
        int64_t end = 0; // end of its "mdat"
    };

    // Reads the file's boxes; false when it cannot be opened or read.
    bool read(const std::string &path);

    int64_t fileSize() const { return m_fileSize; }
    // The initial index still has movie-extends: the file was never finished.
    bool fragmented() const { return m_fragmented; }
    // A complete index without movie-extends follows the media: the file plays as it is.
    bool finished() const { return m_finished; }
    // Where the first fragment starts: the bytes before it are the file type and the initial index.
    int64_t headerEnd() const { return m_headerEnd; }
    // The initial index's bytes (empty when the file has none) and where it lies.
    const std::vector<uint8_t> &initialIndex() const { return m_initialIndex; }
    int64_t initialIndexOffset() const { return m_initialIndexAt; }
    // Fragments that reached the file whole, in file order; what follows the last is cut off.
    const std::vector<Fragment> &fragments() const { return m_fragments; }
    int64_t completeEnd() const { return m_fragments.empty() ? m_headerEnd : m_fragments.back().end; }
    // Gives up the last whole fragment: its room then holds the index on a full disk.
    void dropLastFragment();
    const std::vector<Track> &tracks() const { return m_tracks; }

private:
    bool readTopLevel(std::FILE *file);
    void readInitialIndex(const uint8_t *data, size_t size);
    void readTrack(const uint8_t *data, size_t size, uint32_t movieTimeScale);
    bool readFragment(const uint8_t *moof, size_t size, int64_t moofOffset, int64_t mdatEnd);
    Track *track(uint32_t id);

    int64_t m_fileSize = 0;
    bool m_fragmented = false;
    bool m_finished = false;
    int64_t m_headerEnd = 0;
    int64_t m_initialIndexAt = 0;
    std::vector<uint8_t> m_initialIndex;
    std::vector<Fragment> m_fragments;
    std::vector<Track> m_tracks;
    std::vector<int64_t> m_nextDts; // per track, for fragments without a decode time
};

} // namespace KsFileModule
