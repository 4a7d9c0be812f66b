#pragma once

#include "ToolkitClock.h"

#include <mutex>
#include <string>

// The toolkit's log: one folder per local day, one file per local hour, below
// $XDG_DATA_HOME (else ~/.local/share) + "/Pendra/TAICloudInterface". The first line of a day
// removes the folder of the day exactly three days earlier. Lines are written whole under a
// lock, so two face operations on two threads lose none.
class ToolkitLog
{
public:
    explicit ToolkitLog(ToolkitClock clock = systemToolkitClock());

    void write(const std::string &message);

    static std::string baseFolder();

private:
    ToolkitClock m_clock;
    std::mutex m_mutex;
};
