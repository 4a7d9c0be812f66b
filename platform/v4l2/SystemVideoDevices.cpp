#include "SystemVideoDevices.h"

#include "V4l2Device.h"
#include "V4l2DeviceList.h"
#include "VirtualCamera.h"

std::vector<VideoDeviceInfo> SystemVideoDevices::listDevices()
{
    std::vector<VideoDeviceInfo> devices = V4l2DeviceList::list();
    if (VirtualCamera::enabled())
        devices.push_back({ VirtualCamera::deviceName(), VirtualCamera::devicePath() });
    return devices;
}

VideoResult SystemVideoDevices::open(const QString &path, std::unique_ptr<IVideoDevice> *device)
{
    if (!device)
        return VideoResult::Failed;
    if (path == VirtualCamera::devicePath()) {
        if (!VirtualCamera::enabled())
            return VideoResult::NotFound;
        *device = std::make_unique<VirtualCamera>();
        return VideoResult::Ok;
    }
    return V4l2Device::open(path, device);
}
