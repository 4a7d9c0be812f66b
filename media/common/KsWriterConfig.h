#pragma once

#include "KsWriterParams.h"

#include <string>

namespace KsFileModule {

// A writer's init argument.
struct KsWriterConfig
{
    std::string path;
    int32_t segmentSeconds = 0;
    KsWriterParams params;
};

} // namespace KsFileModule
