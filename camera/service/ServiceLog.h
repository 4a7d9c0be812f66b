#pragma once

#include <string>

class QString;

// The service's log: every line goes to the log4cxx logger "TUSBShared", configured from
// "log4j.properties" beside the program.
namespace ServiceLog {

// Sets "log_root_dir" (when the environment leaves it unset) to the service's log folder and
// loads the configuration from programDir. False when there is no configuration file.
bool configure(const QString &programDir);

void info(const std::string &line);
void error(const std::string &line);
std::string utf8(const std::wstring &text);

} // namespace ServiceLog
