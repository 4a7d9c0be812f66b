/*
 * Exports the symbol only when the library itself is built with KSIM_BUILD.
 */
#pragma once

#if defined(KSIM_BUILD)
#define KSIM_EXPORT __attribute__((visibility("default")))
#else
#define KSIM_EXPORT
#endif
