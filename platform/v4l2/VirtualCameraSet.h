#pragma once

#include "VirtualCameraSpec.h"

#include <QString>

#include <vector>

// Virtual cameras described by the JSON file that TAVO_VIRTUAL_CAMERA_SET names, so tests can
// plug and unplug several cameras by rewriting one file:
//   { "cameras": [ { "id": "a", "name": "Cam A", "stalled": false,
//                    "modes": [ { "width": 1920, "height": 1080, "format": "MJPG", "rate": "30/1" } ] } ] }
// "format" is one of MJPG, YUY2, NV12, RGB; "id" defaults to the name and makes the device
// path "virtual:set:<id>". The file is read on every call: what it says now is what is plugged.
class VirtualCameraSet
{
public:
    // The file named by TAVO_VIRTUAL_CAMERA_SET; empty when the variable is unset.
    static QString filePath();
    // The cameras of the current file; none when there is no file or it cannot be read.
    static std::vector<VirtualCameraSpec> load();
    static std::vector<VirtualCameraSpec> parse(const QByteArray &json);

    static constexpr int kMaxWidth = 4096;
    static constexpr int kMaxHeight = 4096;
};
