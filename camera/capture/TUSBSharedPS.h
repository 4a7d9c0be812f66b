#pragma once

#include "IUsbSharedHelper.h"

#include <memory>

#if defined(TUSBSHAREDPS_BUILD)
#define TUSBSHAREDPS_EXPORT __attribute__((visibility("default")))
#else
#define TUSBSHAREDPS_EXPORT
#endif

// A new proxy of the camera-sharing service. Making one never waits for the service: each
// operation connects when it is called, and returns false when the service is not there.
TUSBSHAREDPS_EXPORT std::shared_ptr<IUsbSharedHelper> createUsbSharedHelperPS();
