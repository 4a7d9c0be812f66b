#pragma once

#include "VideoFormat.h"

#include <QString>

#include <vector>

// One virtual camera as a virtual camera set describes it.
struct VirtualCameraSpec
{
    QString name;
    QString path;
    std::vector<VideoFormat> formats;
    // Streams without ever delivering a frame, like a camera that hangs.
    bool stalled = false;
};
