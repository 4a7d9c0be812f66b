#pragma once

#include "IUsbSharedHelper.h"

#include <cstdint>
#include <string>
#include <vector>

class RpcWriter;

// Every operation is one call to the camera-sharing service; the service learns who calls
// from the connection, so no process id is sent. Out values are written only when the call
// succeeds; any transport failure is a false result.
class TUsbSharedHelperPS : public IUsbSharedHelper
{
public:
    // The socket path is fixed here, from the runtime folder at the time of construction.
    TUsbSharedHelperPS();
    // For tests: another socket path and silence time-out.
    TUsbSharedHelperPS(std::string socketPath, int timeoutMs);

    bool enumCameras(std::wstring &cameraList) override;
    bool openCameraGetHandle(const std::wstring &hardwareId, std::wstring &cameraId, int64_t *handle) override;
    bool openCamera(const std::wstring &hardwareId, std::wstring &cameraId) override;
    bool isCameraOpened(const std::wstring &cameraId) override;
    bool readCamera(const std::wstring &cameraId) override;
    bool closeCamera(const std::wstring &cameraId) override;
    bool getCameraProperty(const std::wstring &cameraId, long property, double *value) override;
    bool setCameraProperty(const std::wstring &cameraId, long property, double value) override;
    bool readHandle(const std::wstring &cameraId, int64_t *handle) override;

private:
    // The answer after its result byte, when the call went through and the result is nonzero.
    bool call(uint32_t op, const RpcWriter &args, std::vector<uint8_t> *outValues);
    bool callWithId(uint32_t op, const std::wstring &id);

    std::string m_socketPath;
    int m_timeoutMs;
};
