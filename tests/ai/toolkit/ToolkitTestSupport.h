#pragma once

#include "AiTestFiles.h"
#include "ScopedEnv.h"

#include <chrono>
#include <ctime>
#include <memory>
#include <string>

// A temporary config.txt folder and data home for one test, and a fixed time zone.
class ToolkitScope
{
public:
    explicit ToolkitScope(const std::string &timeZone = "UTC");
    ~ToolkitScope();

    void writeConfig(const std::string &text) const;
    std::string configDir() const { return m_config.path(); }
    std::string dataHome() const { return m_data.path(); }

private:
    TempFolder m_config;
    TempFolder m_data;
    std::unique_ptr<ScopedEnv> m_configEnv;
    std::unique_ptr<ScopedEnv> m_dataEnv;
    std::unique_ptr<ScopedEnv> m_tz;
};

// A UTC calendar time as a clock reading.
std::chrono::system_clock::time_point utcTime(
    int year, int month, int day, int hour, int minute, int second, int millisecond = 0);

// The platform secret the tests sign with.
const char *const kPlatformSecret = "0a1b2c3d4e5f";
