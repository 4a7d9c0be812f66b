#pragma once

#include "IAoRenderDev.h"

// The library's own view of a device: adds the one-time set-up of the buffer pool.
class IAoplayerDev : public IAoRenderDev
{
public:
    // 0 when the pool is ready (also when it already was), -1 when it cannot be allocated.
    virtual int init() = 0;
};
