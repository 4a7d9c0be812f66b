/*
 * Appends time-stamped lines to hourly files in per-day folders. write takes one clock reading and
 * splits it into local date, hour and milliseconds. Under the mutex it then creates folders,
 * prunes an old day and appends one CRLF-ended line. Failures to create or open are silent.
 */
#include "ToolkitLog.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace {

// Separator bytes in the GBK code page, as the log readers expect them: full-width colon and
// black diamond, two blanks, four heavy box strokes and a right double angle bracket.
const char kSeparator[] = "\xA3\xBA\xA1\xF4  \xA9\xA5\xA9\xA5\xA9\xA5\xA9\xA5\xA1\xB7 ";

std::string localDate(const std::tm &local)
{
    char text[32];
    std::snprintf(text, sizeof(text), "%04d-%02d-%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    return text;
}

std::tm localTime(std::time_t seconds)
{
    std::tm local {};
    // localtime_r fills the caller's struct, so concurrent writers share no static result.
    localtime_r(&seconds, &local);
    return local;
}

} // namespace

ToolkitLog::ToolkitLog(ToolkitClock clock)
    : m_clock(std::move(clock))
{ }

std::string ToolkitLog::baseFolder()
{
    const char *dataHome = std::getenv("XDG_DATA_HOME");
    std::string root;
    if (dataHome && *dataHome) {
        root = dataHome;
    } else {
        const char *home = std::getenv("HOME");
        root = std::string(home ? home : "") + "/.local/share";
    }
    return root + "/Pendra/TAICloudInterface";
}

void ToolkitLog::write(const std::string &message)
{
    namespace fs = std::filesystem;
    const auto now = m_clock();
    const auto whole = std::chrono::floor<std::chrono::seconds>(now);
    // Milliseconds are the remainder after flooring to whole seconds: 12.3456 s gives 345, and the
    // stamp ends ":345]".
    const long long millis = std::chrono::duration_cast<std::chrono::milliseconds>(now - whole).count();
    const std::time_t wholeSeconds = static_cast<std::time_t>(whole.time_since_epoch().count());
    const std::tm local = localTime(wholeSeconds);
    const std::string date = localDate(local);

    char stamp[32];
    std::snprintf(stamp, sizeof(stamp), "[%02d:%02d:%02d:%03lld]", local.tm_hour, local.tm_min, local.tm_sec, millis);
    char hour[8];
    std::snprintf(hour, sizeof(hour), "%02d", local.tm_hour);

    const fs::path base = baseFolder();
    const fs::path day = base / date;
    std::lock_guard<std::mutex> lock(m_mutex);
    std::error_code error;
    // The error_code overloads keep filesystem failures from throwing; a failure then shows only
    // as the stream not opening.
    fs::create_directories(base, error);
    if (!fs::exists(day, error)) {
        // Only the day exactly three days back is removed, and only when a new day's folder is
        // first needed. Days passed while nothing was written are never pruned.
        const std::string oldDate = localDate(localTime(wholeSeconds - 3 * 24 * 3600));
        fs::remove_all(base / oldDate, error);
        fs::create_directory(day, error);
    }
    std::ofstream file(day / (date + "-" + hour + ".log"), std::ios::binary | std::ios::app);
    if (!file)
        return;
    file << stamp << kSeparator << message << "\r\n";
}
