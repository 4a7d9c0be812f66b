#pragma once

#include "LocalRpcServer.h"
#include "RepeatedLogLine.h"

#include <functional>
#include <memory>

class ClientTable;
class TUsbSharedHelper;

// The service side of each camera-sharing operation: reads the call's values, runs the camera
// manager's operation, and writes the result byte and, on success, the out values. Opens and
// closes are bookkept in the client table under its lock, for the process the connection
// belongs to (never a process id the caller names).
class UsbSharedServerRoutines
{
public:
    using ManagerSource = std::function<std::shared_ptr<TUsbSharedHelper>()>;

    UsbSharedServerRoutines(ClientTable &clients, ManagerSource manager);

    // The handler of the service's server: false for an unknown operation or unreadable values.
    bool dispatch(uint32_t op, RpcReader &in, RpcWriter &out, const LocalRpcServer::Caller &caller);

    // Waits between the handle reads of an open that asks for the handle.
    static constexpr int kHandleWaitMs = 200;
    static constexpr int kHandleTries = 10;

private:
    bool enumCameras(RpcWriter &out);
    bool openCamera(RpcReader &in, RpcWriter &out, pid_t pid, bool withHandle);
    bool closeCamera(RpcReader &in, RpcWriter &out, pid_t pid);
    bool getCameraProperty(RpcReader &in, RpcWriter &out);
    bool setCameraProperty(RpcReader &in, RpcWriter &out);
    bool readHandle(RpcReader &in, RpcWriter &out, pid_t pid);
    bool withCameraId(uint32_t op, RpcReader &in, RpcWriter &out, pid_t pid);
    // Frames are read only by a process that holds a reference on the camera.
    bool mayRead(pid_t pid, const std::wstring &cameraId);

    ClientTable &m_clients;
    ManagerSource m_manager;
    RepeatedLogLine m_refusedReads { "read refused: the caller holds no reference on the camera" };
};
