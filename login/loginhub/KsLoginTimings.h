#pragma once

// The waits of the account API. Both are read from the environment at each use, so tests and
// benchmarks (and the plug-in's host) can shorten them without a build:
// TAVO_LOGINHUB_TIMEOUT_MS and TAVO_LOGINHUB_SEARCH_MS, positive milliseconds.
namespace KsLoginTimings {

// How long a request may run before it is aborted (default 30000 ms).
int requestTimeoutMs();

// The window in which at most one school search is sent (default 1000 ms).
int searchIntervalMs();

} // namespace KsLoginTimings
