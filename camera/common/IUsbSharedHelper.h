#pragma once

#include <cstdint>
#include <string>

// The camera-sharing operations. The service's camera manager implements them on the cameras
// themselves; the client proxy implements them as calls to the service. Camera ids are the
// "hardwareId" texts of the camera list; properties: 3 frame width, 4 frame height, 5 accepted
// and ignored.
class IUsbSharedHelper
{
public:
    virtual ~IUsbSharedHelper() = default;

    virtual bool enumCameras(std::wstring &cameraList) = 0;
    virtual bool openCameraGetHandle(const std::wstring &hardwareId, std::wstring &cameraId, int64_t *handle) = 0;
    virtual bool openCamera(const std::wstring &hardwareId, std::wstring &cameraId) = 0;
    virtual bool isCameraOpened(const std::wstring &cameraId) = 0;
    virtual bool readCamera(const std::wstring &cameraId) = 0;
    virtual bool closeCamera(const std::wstring &cameraId) = 0;
    virtual bool getCameraProperty(const std::wstring &cameraId, long property, double *value) = 0;
    virtual bool setCameraProperty(const std::wstring &cameraId, long property, double value) = 0;
    virtual bool readHandle(const std::wstring &cameraId, int64_t *handle) = 0;
};
