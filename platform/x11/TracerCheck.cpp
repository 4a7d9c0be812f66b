/*
 * Finds the TracerPid line of /proc/self/status; a nonzero pid there means another process traces
 * this one.
 */
#include "TracerCheck.h"

#include <fstream>
#include <string>

bool TracerCheck::isDebuggerAttached()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, 10, "TracerPid:") == 0)
            return std::stol(line.substr(10)) != 0;
    }
    return false;
}
