#pragma once

// The waits of the account API and the pages. Each is read from the environment at each use, so
// tests and benchmarks (and the plug-in's host) can shorten them without a build:
// TAVO_LOGINHUB_TIMEOUT_MS, TAVO_LOGINHUB_SEARCH_MS, TAVO_LOGINHUB_UPAN_DELAY_MS and
// TAVO_LOGINHUB_TOAST_MS, positive milliseconds.
namespace KsLoginTimings {

// How long a request may run before it is aborted (default 30000 ms).
int requestTimeoutMs();

// The window in which at most one school search is sent (default 1000 ms).
int searchIntervalMs();

// From finding a USB-disk key to its automatic login (default 3000 ms).
int upanLoginDelayMs();

// How long a success message stays, from its construction (default 3000 ms).
int toastLifetimeMs();

} // namespace KsLoginTimings
