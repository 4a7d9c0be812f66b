#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace KsFileModule {

class KsMp4Layout;

// Turns a fragmented recording into a plain MP4 where it lies, in time proportional to its
// index rather than to its media: what follows the last whole fragment is cut off, an index
// over the samples already in the file is appended, and the fragment headers and the initial
// index become free space. Every step leaves a file that a second run finishes the same way,
// so a crash while finishing loses nothing.
class KsMp4Finisher
{
public:
    enum Result {
        Finished, // the file is a plain MP4 now
        AlreadyFinished, // it was one before
        NothingComplete, // not one whole fragment (or no initial index): nothing to play
        Failed, // the file could not be read or written (errnum says why)
    };

    Result finish(const std::string &path);

    int errnum() const { return m_errnum; }
    size_t fragmentsKept() const { return m_fragments; }
    // The kept media's length in seconds (the longest track).
    double seconds() const { return m_seconds; }

private:
    // The index a plain MP4 writer gives these samples at their places in the file, and the
    // file type box it begins with.
    bool buildIndex(const KsMp4Layout &layout, std::vector<uint8_t> &fileType, std::vector<uint8_t> &index);
    bool rewrite(const std::string &path, const KsMp4Layout &layout, const std::vector<uint8_t> &fileType,
        const std::vector<uint8_t> &index);
    Result fail(int errnum);

    int m_errnum = 0;
    size_t m_fragments = 0;
    double m_seconds = 0;
};

} // namespace KsFileModule
