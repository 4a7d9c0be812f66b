#pragma once

#include <QString>

// The update window's figures (WindowBench.cpp).
namespace WindowBench {

// The program in a silent run, two references and the main, the fake service answering at once:
// start to exit. Leaves the service programs running (the lookup figure uses them).
void silentRun(const QString &folder);
// In process: the longest lateness of a 10 ms timer over a whole silent flow at scale 2.0, and
// the p99 latency of 1000 service events over the IPC line to the window's handler.
void guiThread(const QString &folder);

} // namespace WindowBench
