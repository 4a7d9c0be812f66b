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
    // MP4 only: written as fragments while it grows, behind a side file that marks it as
    // unfinished, and made a plain MP4 at stop. A crash leaves a file that plays up to its last
    // whole fragment and that the next start repairs.
    bool fragmented = false;
};

} // namespace KsFileModule
