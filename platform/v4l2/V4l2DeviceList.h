#pragma once

#include "VideoDeviceInfo.h"

#include <vector>

// Enumerates V4L2 capture nodes.
class V4l2DeviceList
{
public:
    // Every /dev/videoN (in number order) that can capture video and stream; the path is the
    // stable by-id link where one exists.
    static std::vector<VideoDeviceInfo> list(
        const QString &devDir = QStringLiteral("/dev"), const QString &byIdDir = QStringLiteral("/dev/v4l/by-id"));

    // The first link in byIdDir (name order) that resolves to node, else node itself.
    static QString stablePath(const QString &node, const QString &byIdDir = QStringLiteral("/dev/v4l/by-id"));
};
