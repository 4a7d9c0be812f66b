#pragma once

#include "UsbGuid.h"

#include <cstdint>
#include <memory>
#include <string>

class FrameDeviceManager;

// One open camera of the service, reference-counted: each successful open by a client holds
// one reference, and the last Release destroys it. Status results are UsbStatus codes.
class IUSBCamera
{
public:
    virtual int32_t QueryInterface(const UsbGuid &iid, void **object) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;
    virtual int32_t setDeviceManager(std::shared_ptr<FrameDeviceManager> manager) = 0;
    virtual int32_t startRead() = 0;
    virtual int32_t stopRead() = 0;
    virtual int32_t signalReader() = 0;
    virtual int32_t open() = 0;
    virtual int32_t makeSharedNames(const std::wstring &cameraId) = 0;
    virtual int32_t getFrameSize(int32_t *width, int32_t *height) = 0;
    virtual int32_t setFrameSize(int32_t width, int32_t height) = 0;
    virtual int32_t setSubtype(const UsbGuid &subtype) = 0;
    // *result = 1 when id is given and equals the camera id, else 0.
    virtual int32_t isHardwareId(const wchar_t *id, int *result) = 0;
    // The shared frame handle (0 before the first frame); returns 1.
    virtual int32_t getSharedHandle(int64_t *handle) = 0;

protected:
    // Destroyed only through Release.
    virtual ~IUSBCamera() = default;
};
