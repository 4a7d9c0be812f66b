/*
 * Gives each test temporary config and data folders and a time zone, all set through environment
 * variables, and adds a helper that turns a UTC calendar time into a clock reading.
 */
#include "ToolkitTestSupport.h"

#include <time.h>

ToolkitScope::ToolkitScope(const std::string &timeZone)
{
    m_configEnv = std::make_unique<ScopedEnv>("TAVO_AI_CONFIG_DIR", QByteArray::fromStdString(m_config.path()));
    m_dataEnv = std::make_unique<ScopedEnv>("XDG_DATA_HOME", QByteArray::fromStdString(m_data.path()));
    m_tz = std::make_unique<ScopedEnv>("TZ", QByteArray::fromStdString(timeZone));
    // tzset makes the C library reread TZ, so local-time calls follow the new zone.
    tzset();
}

ToolkitScope::~ToolkitScope()
{
    m_tz.reset();
    // Drops the TZ override before the other members go, then rereads it so later code sees the
    // restored zone.
    tzset();
}

void ToolkitScope::writeConfig(const std::string &text) const
{
    writeTextFile(m_config.path() + "/config.txt", text);
}

std::chrono::system_clock::time_point utcTime(
    int year, int month, int day, int hour, int minute, int second, int millisecond)
{
    std::tm tm {};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    // timegm reads tm as UTC, unlike mktime, so the result does not depend on TZ.
    return std::chrono::system_clock::from_time_t(timegm(&tm)) + std::chrono::milliseconds(millisecond);
}
