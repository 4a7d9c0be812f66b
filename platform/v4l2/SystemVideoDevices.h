#pragma once

#include "IVideoDeviceProvider.h"

// The machine's V4L2 cameras, plus the virtual test camera when TAVO_VIRTUAL_CAMERA=1 and the
// cameras of the virtual camera set that TAVO_VIRTUAL_CAMERA_SET names.
class SystemVideoDevices : public IVideoDeviceProvider
{
public:
    std::vector<VideoDeviceInfo> listDevices() override;
    VideoResult open(const QString &path, std::unique_ptr<IVideoDevice> *device) override;
};
