/*
 * Exports symbols only while the library itself is built; elsewhere empty.
 */
#pragma once

#if defined(SCREENGRAB_BUILD)
#define SCREENGRAB_EXPORT __attribute__((visibility("default")))
#else
#define SCREENGRAB_EXPORT
#endif
