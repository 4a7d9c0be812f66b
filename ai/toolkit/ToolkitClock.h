#pragma once

#include <chrono>
#include <functional>

// Source of the current time for log lines and request times; tests inject a fixed one.
using ToolkitClock = std::function<std::chrono::system_clock::time_point()>;

inline ToolkitClock systemToolkitClock()
{
    return [] { return std::chrono::system_clock::now(); };
}
