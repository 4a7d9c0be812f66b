#pragma once

// The waits of the account API, the dialog and the pages. Each is read from the environment at
// each use, so tests and benchmarks (and the plug-in's host) can shorten them without a build:
// TAVO_LOGINHUB_TIMEOUT_MS, TAVO_LOGINHUB_SEARCH_MS, TAVO_LOGINHUB_QUERY_MS,
// TAVO_LOGINHUB_PAINT_MS, TAVO_LOGINHUB_UPAN_DELAY_MS, TAVO_LOGINHUB_TOAST_MS,
// TAVO_LOGINHUB_POLL_MS, TAVO_LOGINHUB_FACE_ENABLE_MS and TAVO_LOGINHUB_ORG_REDIRECT_MS, positive
// milliseconds.
namespace KsLoginTimings {

// How long a request may run before it is aborted (default 30000 ms).
int requestTimeoutMs();

// The window in which at most one school search is sent (default 1000 ms).
int searchIntervalMs();

// From finding a USB-disk key to its automatic login (default 3000 ms).
int upanLoginDelayMs();

// How long a success message stays, from its construction (default 3000 ms).
int toastLifetimeMs();

// How long after its pages are built the login dialog asks for the remembered users (300 ms):
// the receiver's answer must find the pages in place.
int userQueryDelayMs();

// How long the login dialog stays unpainted after its pages are built (100 ms), so that the
// window appears once with its pages instead of as an empty frame first.
int paintDelayMs();

// The scan-code login's poll of the server (default 3000 ms).
int codePollIntervalMs();

// How long the scan-code page waits for a scanner's avatar (default 10000 ms;
// TAVO_LOGINHUB_AVATAR_TIMEOUT_MS).
int avatarTimeoutMs();

// From showing the face page to enabling it, once the camera picture has started (1000 ms).
int faceEnableDelayMs();

// From showing the outside-organisation page to handing the login to the host (default 1000 ms).
int orgRedirectDelayMs();

} // namespace KsLoginTimings
