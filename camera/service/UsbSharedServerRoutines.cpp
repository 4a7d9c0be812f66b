/*
 * Sends each camera-sharing call by operation code to a handler that reads the call's values, gets
 * the manager from the manager source (which may yield none), runs the operation and writes a
 * result byte, followed by the out values only after a 1. dispatch returns false for an unknown
 * operation, and a handler returns false only when the request values cannot be read; a failed
 * operation still returns true with a 0 byte. Open and close hold the client table's lock across
 * the manager call and the table update, so onCheckProcess, which takes the same lock, cannot run
 * between them.
 */
#include "UsbSharedServerRoutines.h"

#include "ClientTable.h"
#include "ServiceLog.h"
#include "TUsbSharedHelper.h"
#include "UsbSharedWire.h"

#include <chrono>
#include <thread>

namespace {

// On a read failure it returns false and leaves *id as it was.
bool readId(RpcReader &in, std::wstring *id)
{
    std::u16string wire;
    if (!in.getString(&wire))
        return false;
    *id = UsbSharedWire::fromWire(wire);
    return true;
}

// Only 1 and 0 are written.
void putResult(RpcWriter &out, bool result)
{
    out.putByte(result ? 1 : 0);
}

} // namespace

UsbSharedServerRoutines::UsbSharedServerRoutines(ClientTable &clients, ManagerSource manager)
    : m_clients(clients)
    , m_manager(std::move(manager))
{ }

// The pid handed on comes from the connection's caller, never from the request. IsCameraOpened and
// ReadCamera share one handler because both carry only a camera id.
bool UsbSharedServerRoutines::dispatch(uint32_t op, RpcReader &in, RpcWriter &out, const LocalRpcServer::Caller &caller)
{
    switch (op) {
    case UsbSharedWire::EnumCameras:
        return enumCameras(out);
    case UsbSharedWire::OpenCamera:
        return openCamera(in, out, caller.pid, false);
    case UsbSharedWire::OpenCameraGetHandle:
        return openCamera(in, out, caller.pid, true);
    case UsbSharedWire::CloseCamera:
        return closeCamera(in, out, caller.pid);
    case UsbSharedWire::GetCameraProperty:
        return getCameraProperty(in, out);
    case UsbSharedWire::SetCameraProperty:
        return setCameraProperty(in, out);
    case UsbSharedWire::ReadHandle:
        return readHandle(in, out, caller.pid);
    case UsbSharedWire::IsCameraOpened:
    case UsbSharedWire::ReadCamera:
        return withCameraId(op, in, out, caller.pid);
    default:
        ServiceLog::error("unknown operation " + std::to_string(op));
        return false;
    }
}

// A missing manager counts as a failure. The list is written only on success, and the call always
// returns true because there is nothing to read.
bool UsbSharedServerRoutines::enumCameras(RpcWriter &out)
{
    ServiceLog::info("function enumCameras called");
    const std::shared_ptr<TUsbSharedHelper> manager = m_manager();
    std::wstring list;
    const bool result = manager && manager->enumCameras(list);
    putResult(out, result);
    if (result)
        out.putString(UsbSharedWire::toWire(list));
    return true;
}

// Both open operations run here. withHandle adds the hardware id log line, the handle wait and a
// trailing int64. Every refusal (no manager, service ending, manager failure, caller not
// registered) writes a 0 byte and returns true.
bool UsbSharedServerRoutines::openCamera(RpcReader &in, RpcWriter &out, pid_t pid, bool withHandle)
{
    std::wstring hardwareId;
    if (!readId(in, &hardwareId))
        return false;
    const std::string name = withHandle ? "openCameraGetHandle" : "openCamera";
    ServiceLog::info("Try Lock g_muProcesses openCamera");
    std::lock_guard<std::recursive_mutex> lock(m_clients.mutex());
    ServiceLog::info("Locked g_muProcesses openCamera");
    ServiceLog::info("function " + name + " called");
    if (withHandle)
        ServiceLog::info("strHardwareId : " + ServiceLog::utf8(hardwareId));

    const std::shared_ptr<TUsbSharedHelper> manager = m_manager();
    std::wstring cameraId;
    bool result = false;
    // Once onCheckProcess has set closing and posted the quit, no open may succeed, so the service
    // cannot quit under a fresh reference.
    if (!manager)
        ServiceLog::error(name + " TUsbSharedHelper::getInstance() return nullptr");
    else if (m_clients.isClosing())
        ServiceLog::error(name + " refused: the service is ending");
    else
        result = manager->openCamera(hardwareId, cameraId);
    if (!result) {
        if (manager)
            ServiceLog::error(name + " openCamera return false");
        ServiceLog::info("Unlock g_muProcesses openCamera");
        putResult(out, false);
        return true;
    }
    if (!m_clients.onOpenCamera(pid, cameraId)) {
        // Only a caller that has already ended cannot be watched here; its reference would
        // keep the camera (and the service) alive with nobody left to close it.
        manager->closeCamera(cameraId);
        ServiceLog::info("Unlock g_muProcesses openCamera");
        putResult(out, false);
        return true;
    }

    // The wait makes up to kHandleTries reads, each after a kHandleWaitMs sleep, and stops at the
    // first nonzero handle: at most 10 × 200 = 2000 ms, all with the client table's lock held. A
    // handle still 0 is sent with result 1.
    int64_t handle = 0;
    if (withHandle) {
        for (int i = 0; i < kHandleTries && handle == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(kHandleWaitMs));
            manager->readHandle(cameraId, &handle);
        }
        if (handle == 0)
            ServiceLog::info("readHandle failure");
    }
    ServiceLog::info(name + " onOpenCamera(" + std::to_string(pid) + ",\"" + ServiceLog::utf8(cameraId) + "\")");
    ServiceLog::info("Unlock g_muProcesses openCamera");
    // On success the reply is byte 1, the camera id and then, for the handle variant, the handle.
    putResult(out, true);
    out.putString(UsbSharedWire::toWire(cameraId));
    if (withHandle)
        out.putInt64(handle);
    return true;
}

// The caller's reference is taken out of the table before the manager is asked; with no reference
// the manager is never called and 0 is written.
bool UsbSharedServerRoutines::closeCamera(RpcReader &in, RpcWriter &out, pid_t pid)
{
    std::wstring cameraId;
    if (!readId(in, &cameraId))
        return false;
    ServiceLog::info("function closeCamera called");
    std::lock_guard<std::recursive_mutex> lock(m_clients.mutex());
    const std::shared_ptr<TUsbSharedHelper> manager = m_manager();
    bool result = false;
    // Only a process that holds a reference may give one back: another client's close would
    // otherwise close a camera under its users.
    if (!m_clients.takeReference(pid, cameraId))
        ServiceLog::error("closeCamera: process " + std::to_string(pid) + " holds no reference");
    else
        result = manager && manager->closeCamera(cameraId);
    putResult(out, result);
    return true;
}

// The request carries a value as well, read into the same variable the manager writes. No
// reference is checked, and the value goes back only on success.
bool UsbSharedServerRoutines::getCameraProperty(RpcReader &in, RpcWriter &out)
{
    std::wstring cameraId;
    int32_t property = 0;
    double value = 0.0;
    if (!readId(in, &cameraId) || !in.getInt32(&property) || !in.getDouble(&value))
        return false;
    const std::shared_ptr<TUsbSharedHelper> manager = m_manager();
    const bool result = manager && manager->getCameraProperty(cameraId, property, &value);
    putResult(out, result);
    if (result)
        out.putDouble(value);
    return true;
}

// Like the get, this needs no reference, so any connected process may set a property.
bool UsbSharedServerRoutines::setCameraProperty(RpcReader &in, RpcWriter &out)
{
    std::wstring cameraId;
    int32_t property = 0;
    double value = 0.0;
    if (!readId(in, &cameraId) || !in.getInt32(&property) || !in.getDouble(&value))
        return false;
    const std::shared_ptr<TUsbSharedHelper> manager = m_manager();
    putResult(out, manager && manager->setCameraProperty(cameraId, property, value));
    return true;
}

bool UsbSharedServerRoutines::readHandle(RpcReader &in, RpcWriter &out, pid_t pid)
{
    std::wstring cameraId;
    if (!readId(in, &cameraId))
        return false;
    const std::shared_ptr<TUsbSharedHelper> manager = m_manager();
    int64_t handle = 0;
    // mayRead is evaluated first, so a refusal is counted even when there is no manager.
    const bool result = mayRead(pid, cameraId) && manager && manager->readHandle(cameraId, &handle);
    putResult(out, result);
    if (result)
        out.putInt64(handle);
    return true;
}

bool UsbSharedServerRoutines::withCameraId(uint32_t op, RpcReader &in, RpcWriter &out, pid_t pid)
{
    std::wstring cameraId;
    if (!readId(in, &cameraId))
        return false;
    const std::shared_ptr<TUsbSharedHelper> manager = m_manager();
    // Asking whether a camera is open needs no reference; only ReadCamera is gated by mayRead.
    if (op == UsbSharedWire::IsCameraOpened) {
        ServiceLog::info("function isCameraOpened called");
        putResult(out, manager && manager->isCameraOpened(cameraId));
        return true;
    }
    putResult(out, mayRead(pid, cameraId) && manager && manager->readCamera(cameraId));
    return true;
}

bool UsbSharedServerRoutines::mayRead(pid_t pid, const std::wstring &cameraId)
{
    // A reader without a reference would go unseen by the client check: the camera (and the
    // service) could end under it. This is also how a client learns that the service it
    // opened with has been replaced: it opens again and so registers.
    if (m_clients.holdsReference(pid, cameraId)) {
        m_refusedReads.clear();
        return true;
    }
    m_refusedReads.hit();
    return false;
}
