#pragma once

#include "VideoDeviceInfo.h"
#include "VideoResult.h"

#include <memory>
#include <vector>

class IVideoDevice;

// Lists capture devices and opens one by its path.
class IVideoDeviceProvider
{
public:
    virtual ~IVideoDeviceProvider() = default;
    virtual std::vector<VideoDeviceInfo> listDevices() = 0;
    virtual VideoResult open(const QString &path, std::unique_ptr<IVideoDevice> *device) = 0;
};
