/*
 * Builds the shared toolkit: one clock feeds the platform client, the log and request times. One
 * read of config.txt fills both the platform client and the face settings.
 */
#include "FaceToolkit.h"

#include "Config.h"
#include "ModulePaths.h"

FaceToolkit::FaceToolkit(ToolkitClock clock)
    : platform(clock)
    , log(clock)
    , m_clock(std::move(clock))
{
    try {
        const Config config(aiConfigPath(), "=", "#");
        platform.load(config);
        settings.load(config);
    } catch (const Config::File_not_found &) { }
}

std::string FaceToolkit::requestTime() const
{
    return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(m_clock().time_since_epoch()).count());
}
