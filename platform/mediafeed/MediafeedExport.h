/*
 * Makes symbols visible when building the mediafeed library, otherwise adds nothing.
 */
#pragma once

#if defined(MEDIAFEED_BUILD)
#define MEDIAFEED_EXPORT __attribute__((visibility("default")))
#else
#define MEDIAFEED_EXPORT
#endif
