#pragma once

// Whether a debugger traces this process (TracerPid in /proc/self/status).
class TracerCheck
{
public:
    static bool isDebuggerAttached();
};
