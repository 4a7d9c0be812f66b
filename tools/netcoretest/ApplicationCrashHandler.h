#pragma once

// The program's crash handler: on a fatal signal it writes one line to standard error
// ("ApplicationCrashHandler errCode: <signal> errAddr: <fault address> errFlag: <si_code>
// errPara: 0", lower-case hexadecimal) and a text dump to "<working folder>/dmp/
// yyyy_MM_dd_hh_mm_ss.dmp" (0600), then the process ends as the signal would end it. When the
// folder cannot be made or written, the line "ApplicationCrashHandler hDumpFile == null" follows
// and no dump is written.
// Install it before anything else; false when a handler could not be installed.
bool installApplicationCrashHandler();
