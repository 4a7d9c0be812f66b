#pragma once

namespace KsFileModule {

// What writers report to. kind: 0 MPEG-TS, 1 MP4, 2 segment (TS or HLS), 3 image.
class KsToFileCbk
{
public:
    virtual ~KsToFileCbk() = default;
    virtual void onStart(int kind) = 0;
    virtual void onStop(int kind, const char *path, double seconds) = 0;
    // The file could not be written or finished (errnum: ENOSPC, EDQUOT, EIO, ...). Reported
    // once per file; such a file is never reported through onStop, except a fragmented MP4
    // whose whole fragments still make a file that plays.
    virtual void onFailed(int kind, const char *path, int errnum)
    {
        (void)kind;
        (void)path;
        (void)errnum;
    }
};

} // namespace KsFileModule
