#pragma once

#include "CameraRecord.h"
#include "VideoDeviceInfo.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class IVideoDeviceProvider;

// The attached video capture devices, each known by its link (the device path, which is the
// camera list's "hardwareId" and the camera id of an open camera).
class CameraDevices
{
public:
    explicit CameraDevices(std::shared_ptr<IVideoDeviceProvider> provider);

    std::vector<VideoDeviceInfo> devices() const;
    // Index of the device whose link equals link, or -1.
    int indexOf(const std::wstring &link) const;
    // Link of the device at index; empty for an index out of range.
    std::wstring linkAt(int index) const;
    // The cameras with the media the camera list shows: widths from 1920 to 4096 only.
    // A device that cannot be opened is left out.
    std::vector<CameraRecord> enumCameras() const;

    // The list's code of a driver pixel format.
    static CameraMediaType mediaTypeOf(uint32_t driverFourcc);

    static constexpr uint32_t kMinListedWidth = 1920;
    static constexpr uint32_t kMaxListedWidth = 4096;

private:
    std::shared_ptr<IVideoDeviceProvider> m_provider;
};
