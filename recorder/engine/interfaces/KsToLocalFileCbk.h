#pragma once

// What the local-file module reports to its host. Called on the thread that caused the event.
class KsToLocalFileCbk
{
public:
    virtual ~KsToLocalFileCbk() = default;
    // The recording file was opened (first packet).
    virtual void OnStart() = 0;
    // The recording file was closed; path is UTF-8.
    virtual void OnStoped(const char *path, double seconds) = 0;
    // The recording file could not be written or finished (errnum: ENOSPC or EDQUOT for a
    // full disk, else another errno). Once per recording; what reached the file whole is
    // still reported through OnStoped when it plays.
    virtual void OnWriteFailed(int errnum) { (void)errnum; }
    // The free space of the recording's folder fell to the reserve needed to close the file:
    // the host should stop the recording. Once per recording.
    virtual void OnDiskSpaceLow() { }
    // A stop whose file is finished in the background (stop returned 1) is over: the file was
    // finished, or given up, and reported. Comes on the thread that made the module.
    virtual void OnFinished() { }
};
