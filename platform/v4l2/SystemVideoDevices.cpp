/*
 * Merges the system's V4L2 cameras with the virtual cameras into one provider. Listing appends
 * them in that order, and opening routes a path to the virtual camera, a camera of the set, or
 * V4L2.
 */
#include "SystemVideoDevices.h"

#include "V4l2Device.h"
#include "V4l2DeviceList.h"
#include "VirtualCamera.h"
#include "VirtualCameraSet.h"

std::vector<VideoDeviceInfo> SystemVideoDevices::listDevices()
{
    std::vector<VideoDeviceInfo> devices = V4l2DeviceList::list();
    if (VirtualCamera::enabled())
        devices.push_back({ VirtualCamera::deviceName(), VirtualCamera::devicePath() });
    for (const VirtualCameraSpec &spec : VirtualCameraSet::load())
        devices.push_back({ spec.name, spec.path });
    return devices;
}

VideoResult SystemVideoDevices::open(const QString &path, std::unique_ptr<IVideoDevice> *device)
{
    if (!device)
        return VideoResult::Failed;
    // The single virtual camera's path is checked first, and it reports NotFound while that camera
    // is disabled even though the path matches.
    if (path == VirtualCamera::devicePath()) {
        if (!VirtualCamera::enabled())
            return VideoResult::NotFound;
        *device = std::make_unique<VirtualCamera>();
        return VideoResult::Ok;
    }
    if (path.startsWith(QLatin1String("virtual:set:"))) {
        // The set is loaded again on every open, so a path matches only the cameras the set names
        // now.
        for (VirtualCameraSpec &spec : VirtualCameraSet::load()) {
            if (spec.path == path) {
                *device = std::make_unique<VirtualCamera>(std::move(spec));
                return VideoResult::Ok;
            }
        }
        return VideoResult::NotFound;
    }
    return V4l2Device::open(path, device);
}
