#pragma once

// The library is built with hidden visibility; what hosts call is marked here. On ELF the
// same attribute serves the library and its users.
#if defined(__GNUC__)
#define AOPLAYER_EXPORT __attribute__((visibility("default")))
#else
#define AOPLAYER_EXPORT
#endif
