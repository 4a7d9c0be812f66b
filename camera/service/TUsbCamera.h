#pragma once

#include "IUSBCamera.h"

#include <atomic>
#include <memory>

class IVideoDevice;
class IVideoDeviceProvider;

// A camera device opened and claimed for the service. The device is found by its link among
// the attached devices and held (its buffers claimed) while the object lives, so nobody else
// can stream from it meanwhile.
class TUsbCamera : public IUSBCamera
{
public:
    // A new camera on the provider's devices, as IUSBCamera with one reference.
    static IUSBCamera *create(std::shared_ptr<IVideoDeviceProvider> provider);

    int32_t QueryInterface(const UsbGuid &iid, void **object) override;
    uint32_t AddRef() override;
    uint32_t Release() override;
    int32_t setDeviceManager(std::shared_ptr<FrameDeviceManager> manager) override;
    int32_t startRead() override;
    int32_t stopRead() override;
    int32_t signalReader() override;
    int32_t open() override;
    int32_t makeSharedNames(const std::wstring &cameraId) override;
    int32_t getFrameSize(int32_t *width, int32_t *height) override;
    int32_t setFrameSize(int32_t width, int32_t height) override;
    int32_t setSubtype(const UsbGuid &subtype) override;
    int32_t isHardwareId(const wchar_t *id, int *result) override;
    int32_t getSharedHandle(int64_t *handle) override;

private:
    explicit TUsbCamera(std::shared_ptr<IVideoDeviceProvider> provider);
    ~TUsbCamera() override;

    std::atomic<uint32_t> m_refCount { 1 };
    std::atomic<bool> m_bStop { true };
    std::shared_ptr<IVideoDeviceProvider> m_provider;
    std::shared_ptr<FrameDeviceManager> m_deviceManager;
    std::unique_ptr<IVideoDevice> m_device;
    std::wstring m_cameraId;
    int32_t m_requestedWidth = 0;
    int32_t m_requestedHeight = 0;
    UsbGuid m_subtype = kSubtypeNv12;
};
