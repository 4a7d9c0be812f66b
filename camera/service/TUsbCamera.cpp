#include "TUsbCamera.h"

#include "CameraDevices.h"
#include "IVideoDevice.h"
#include "IVideoDeviceProvider.h"
#include "ServiceLog.h"

#include <QString>

IUSBCamera *TUsbCamera::create(std::shared_ptr<IVideoDeviceProvider> provider)
{
    TUsbCamera *camera = new TUsbCamera(std::move(provider));
    IUSBCamera *result = nullptr;
    camera->QueryInterface(kIidIUSBCamera, reinterpret_cast<void **>(&result));
    camera->Release(); // the query's reference is the caller's
    return result;
}

TUsbCamera::TUsbCamera(std::shared_ptr<IVideoDeviceProvider> provider)
    : m_provider(std::move(provider))
{ }

TUsbCamera::~TUsbCamera()
{
    stopRead();
    // Unclaims the device for whoever opens it next.
    m_device.reset();
}

int32_t TUsbCamera::QueryInterface(const UsbGuid &iid, void **object)
{
    if (!object)
        return UsbStatus::kPointer;
    if (iid == kIidIUnknown || iid == kIidIUSBCamera) {
        *object = static_cast<IUSBCamera *>(this);
        AddRef();
        return UsbStatus::kOk;
    }
    *object = nullptr;
    return UsbStatus::kNoInterface;
}

uint32_t TUsbCamera::AddRef()
{
    return ++m_refCount;
}

uint32_t TUsbCamera::Release()
{
    const uint32_t count = --m_refCount;
    if (count == 0)
        delete this;
    return count;
}

int32_t TUsbCamera::setDeviceManager(std::shared_ptr<FrameDeviceManager> manager)
{
    m_deviceManager = std::move(manager);
    return UsbStatus::kOk;
}

int32_t TUsbCamera::startRead()
{
    m_bStop = false;
    return UsbStatus::kOk;
}

int32_t TUsbCamera::stopRead()
{
    m_bStop = true;
    return UsbStatus::kOk;
}

int32_t TUsbCamera::signalReader()
{
    return UsbStatus::kOk;
}

int32_t TUsbCamera::open()
{
    const int index = CameraDevices(m_provider).indexOf(m_cameraId);
    if (index < 0) {
        ServiceLog::error("findCamera error! camera id:" + ServiceLog::utf8(m_cameraId));
        return UsbStatus::kNotFound;
    }
    std::unique_ptr<IVideoDevice> device;
    VideoResult result = m_provider->open(QString::fromStdWString(m_cameraId), &device);
    if (result == VideoResult::Ok)
        result = device->prepare();
    if (result != VideoResult::Ok) {
        ServiceLog::error("openCamera error! ");
        return result == VideoResult::Busy ? UsbStatus::kDeviceBusy : UsbStatus::kNotFound;
    }
    m_device = std::move(device);
    ServiceLog::info("m_reader = pReader");
    return UsbStatus::kOk;
}

int32_t TUsbCamera::makeSharedNames(const std::wstring &cameraId)
{
    m_cameraId = cameraId;
    return UsbStatus::kOk;
}

int32_t TUsbCamera::getFrameSize(int32_t *width, int32_t *height)
{
    if (width)
        *width = m_requestedWidth;
    if (height)
        *height = m_requestedHeight;
    return UsbStatus::kOk;
}

int32_t TUsbCamera::setFrameSize(int32_t width, int32_t height)
{
    m_requestedWidth = width;
    m_requestedHeight = height;
    return UsbStatus::kOk;
}

int32_t TUsbCamera::setSubtype(const UsbGuid &subtype)
{
    m_subtype = subtype;
    return UsbStatus::kOk;
}

int32_t TUsbCamera::isHardwareId(const wchar_t *id, int *result)
{
    if (result)
        *result = id && m_cameraId == id ? 1 : 0;
    return UsbStatus::kOk;
}

int32_t TUsbCamera::getSharedHandle(int64_t *handle)
{
    if (handle)
        *handle = 0;
    return 1;
}
