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
};
