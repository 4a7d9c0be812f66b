#pragma once

#include "TCapture.h"

#include <memory>
#include <string>

#if defined(TCAPTUREINTERFACE_BUILD)
#define TCAPTUREINTERFACE_EXPORT __attribute__((visibility("default")))
#else
#define TCAPTUREINTERFACE_EXPORT
#endif

// Makes capture objects: loads the back end for this system from the factory library's own
// folder and asks it for an object. A back end, once loaded, stays loaded.
class TCAPTUREINTERFACE_EXPORT TCaptureFactory
{
public:
    TCaptureFactory() = default;
    TCaptureFactory(const TCaptureFactory &) = default;
    TCaptureFactory &operator=(const TCaptureFactory &) = default;
    TCaptureFactory(TCaptureFactory &&) = default;
    TCaptureFactory &operator=(TCaptureFactory &&) = default;

    // A new object; empty for a type other than 0, a missing back end or one without its entry.
    std::shared_ptr<TCapture> newTCapture(TCaptureType type);

    // The version rule of the back-end choice: major + minor / 10 (kept in single precision)
    // from 6.3 on takes the sharing back end. This system always has the sharing service.
    static bool judgeVersion(unsigned major, unsigned minor);
    // The back end's object from folder/fileName; null when it cannot be loaded.
    static TCapture *loadLibrary(const std::string &folder, const std::string &fileName, TCaptureType type);
    // The folder of the factory library itself.
    static std::string libraryFolder();

    static constexpr const char *kSharingBackEnd = "libTCaptureInterfaceWin8.1.so";
    static constexpr const char *kPlainBackEnd = "libTCaptureInterfaceWin7.so";
};
