#pragma once

#include <QString>

// A text crash dump written from a fatal-signal handler (SEGV, BUS, ILL, FPE, ABRT): the signal,
// the faulting address and a backtrace, in a file only the user can read; then the signal's
// default action runs. Everything the handler needs is prepared at install time, because a
// signal handler may call only async-signal-safe functions.
namespace CrashDump {

struct Options
{
    // The folder of the dump files.
    QString folder;
    // The file name: "%Y", "%m", "%d", "%H", "%M", "%S" are replaced by the local time of the
    // crash (the UTC offset taken at install time), every other character is kept.
    QString fileNameRule;
    // Create the folder (one level) when it is missing; otherwise a missing folder means no dump.
    bool createFolder = false;
};

// Installs the handler once per process (a later call replaces the options); false when the
// alternate stack or a handler could not be installed.
bool install(const Options &options);

// The file name the rule gives for a time in seconds since 1970 and a UTC offset in seconds.
// The handler uses the same code; tests call it to know the name.
QString fileNameFor(const QString &rule, long long epochSeconds, long utcOffsetSeconds);

} // namespace CrashDump
