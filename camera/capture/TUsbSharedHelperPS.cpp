/*
 * Forwards each camera-sharing operation as one request over a local socket to the service. Each
 * public method packs its arguments with RpcWriter and sends them through call, which strips the
 * leading result byte. It then reads the remaining values with RpcReader. Caller outputs are
 * written only after every expected value has been read.
 */
#include "TUsbSharedHelperPS.h"

#include "LocalRpcClient.h"
#include "RpcMessage.h"
#include "UsbSharedWire.h"

TUsbSharedHelperPS::TUsbSharedHelperPS()
    : TUsbSharedHelperPS(UsbSharedWire::socketPath(), LocalRpcClient::kDefaultTimeoutMs)
{ }

TUsbSharedHelperPS::TUsbSharedHelperPS(std::string socketPath, int timeoutMs)
    : m_socketPath(std::move(socketPath))
    , m_timeoutMs(timeoutMs)
{ }

// Succeeds only when the transport call returns true, the answer holds at least its result byte
// and that byte is nonzero; for example, answer {1, a, b} gives outValues {a, b}, while {0, ...}
// or {} gives false.
bool TUsbSharedHelperPS::call(uint32_t op, const RpcWriter &args, std::vector<uint8_t> *outValues)
{
    // An empty path fails at once, without trying to connect.
    if (m_socketPath.empty())
        return false;
    std::vector<uint8_t> answer;
    if (!LocalRpcClient::call(m_socketPath, UsbSharedWire::interfaceId(), op, args, &answer, m_timeoutMs))
        return false;
    if (answer.empty() || answer.front() == 0)
        return false;
    outValues->assign(answer.begin() + 1, answer.end());
    return true;
}

// For operations whose only argument is the camera id and whose only answer is the result byte;
// any values after it are dropped.
bool TUsbSharedHelperPS::callWithId(uint32_t op, const std::wstring &id)
{
    RpcWriter args;
    args.putString(UsbSharedWire::toWire(id));
    std::vector<uint8_t> out;
    return call(op, args, &out);
}

bool TUsbSharedHelperPS::enumCameras(std::wstring &cameraList)
{
    std::vector<uint8_t> out;
    if (!call(UsbSharedWire::EnumCameras, RpcWriter(), &out))
        return false;
    // Parses only the stripped values, so a success byte with no string after it still fails.
    RpcReader reader(out.data(), out.size());
    std::u16string list;
    if (!reader.getString(&list))
        return false;
    cameraList = UsbSharedWire::fromWire(list);
    return true;
}

bool TUsbSharedHelperPS::openCameraGetHandle(const std::wstring &hardwareId, std::wstring &cameraId, int64_t *handle)
{
    RpcWriter args;
    args.putString(UsbSharedWire::toWire(hardwareId));
    std::vector<uint8_t> out;
    if (!call(UsbSharedWire::OpenCameraGetHandle, args, &out))
        return false;
    RpcReader reader(out.data(), out.size());
    std::u16string id;
    int64_t value = 0;
    // Both values must be present before either output is written, so a short answer leaves
    // cameraId and handle as they were.
    if (!reader.getString(&id) || !reader.getInt64(&value))
        return false;
    cameraId = UsbSharedWire::fromWire(id);
    // The handle pointer may be null when the caller wants only the id; the call is made all the
    // same.
    if (handle)
        *handle = value;
    return true;
}

bool TUsbSharedHelperPS::openCamera(const std::wstring &hardwareId, std::wstring &cameraId)
{
    RpcWriter args;
    args.putString(UsbSharedWire::toWire(hardwareId));
    std::vector<uint8_t> out;
    if (!call(UsbSharedWire::OpenCamera, args, &out))
        return false;
    RpcReader reader(out.data(), out.size());
    std::u16string id;
    if (!reader.getString(&id))
        return false;
    cameraId = UsbSharedWire::fromWire(id);
    return true;
}

bool TUsbSharedHelperPS::isCameraOpened(const std::wstring &cameraId)
{
    return callWithId(UsbSharedWire::IsCameraOpened, cameraId);
}

bool TUsbSharedHelperPS::readCamera(const std::wstring &cameraId)
{
    return callWithId(UsbSharedWire::ReadCamera, cameraId);
}

bool TUsbSharedHelperPS::closeCamera(const std::wstring &cameraId)
{
    return callWithId(UsbSharedWire::CloseCamera, cameraId);
}

bool TUsbSharedHelperPS::getCameraProperty(const std::wstring &cameraId, long property, double *value)
{
    RpcWriter args;
    args.putString(UsbSharedWire::toWire(cameraId));
    args.putInt32(int32_t(property));
    // The current value travels with the request, zero when value is null; the answer replaces it
    // only on success.
    args.putDouble(value ? *value : 0.0);
    std::vector<uint8_t> out;
    if (!call(UsbSharedWire::GetCameraProperty, args, &out))
        return false;
    RpcReader reader(out.data(), out.size());
    double answered = 0.0;
    if (!reader.getDouble(&answered))
        return false;
    if (value)
        *value = answered;
    return true;
}

bool TUsbSharedHelperPS::setCameraProperty(const std::wstring &cameraId, long property, double value)
{
    RpcWriter args;
    args.putString(UsbSharedWire::toWire(cameraId));
    args.putInt32(int32_t(property));
    args.putDouble(value);
    std::vector<uint8_t> out;
    // Success is the result byte alone; any values after it are ignored.
    return call(UsbSharedWire::SetCameraProperty, args, &out);
}

bool TUsbSharedHelperPS::readHandle(const std::wstring &cameraId, int64_t *handle)
{
    RpcWriter args;
    args.putString(UsbSharedWire::toWire(cameraId));
    std::vector<uint8_t> out;
    if (!call(UsbSharedWire::ReadHandle, args, &out))
        return false;
    RpcReader reader(out.data(), out.size());
    int64_t value = 0;
    // A missing or short 64-bit value fails even when the service reported success.
    if (!reader.getInt64(&value))
        return false;
    if (handle)
        *handle = value;
    return true;
}
