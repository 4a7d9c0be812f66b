#pragma once

#include <QtGlobal>

// Set before the application object: no display at build time, and no debug chatter from the
// windows in the build log (only what went wrong).
inline void useQuietOffscreenPlatform()
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.info=false");
}
