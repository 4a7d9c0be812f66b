#pragma once

#include "FaceSettings.h"
#include "PlatformClient.h"
#include "ToolkitClock.h"
#include "ToolkitLog.h"

// Everything the face operations share: settings read once from config.txt, the platform
// client and the log. A missing or unreadable config.txt leaves the defaults (empty, 0), so
// the requests fail instead of the host program.
class FaceToolkit
{
public:
    explicit FaceToolkit(ToolkitClock clock = systemToolkitClock());

    FaceSettings settings;
    PlatformClient platform;
    ToolkitLog log;

    // Seconds since 1970 as decimal text.
    std::string requestTime() const;

private:
    ToolkitClock m_clock;
};
