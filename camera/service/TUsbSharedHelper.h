#pragma once

#include "IUsbSharedHelper.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class FrameDeviceManager;
class IUSBCamera;
class IVideoDeviceProvider;

// The service's camera manager: the table of open cameras with their reference counts (one
// per successful open), the operations clients call, and the forced closes of cameras whose
// devices or clients have gone. Every call on a camera runs under the manager's lock.
class TUsbSharedHelper : public IUsbSharedHelper
{
public:
    explicit TUsbSharedHelper(std::shared_ptr<IVideoDeviceProvider> provider);
    ~TUsbSharedHelper() override;
    TUsbSharedHelper(const TUsbSharedHelper &) = delete;
    TUsbSharedHelper &operator=(const TUsbSharedHelper &) = delete;

    // The process's manager (on the system's cameras), made on first use; none after
    // shutdownInstance().
    static std::shared_ptr<TUsbSharedHelper> getInstance();
    // Releases the process's manager and so every camera it holds, before the process ends
    // (its threads must not outlive the loggers of static destruction).
    static void shutdownInstance();

    // Forced closes, for the service process. Each returns the camera ids it closed.
    static std::vector<std::wstring> updateUSBCamera();
    static bool releaseUSBCamera(const std::wstring &cameraId);
    static size_t getCameraCount();

    bool enumCameras(std::wstring &cameraList) override;
    bool openCameraGetHandle(const std::wstring &hardwareId, std::wstring &cameraId, int64_t *handle) override;
    bool openCamera(const std::wstring &hardwareId, std::wstring &cameraId) override;
    bool isCameraOpened(const std::wstring &cameraId) override;
    bool readCamera(const std::wstring &cameraId) override;
    bool closeCamera(const std::wstring &cameraId) override;
    bool getCameraProperty(const std::wstring &cameraId, long property, double *value) override;
    bool setCameraProperty(const std::wstring &cameraId, long property, double value) override;
    bool readHandle(const std::wstring &cameraId, int64_t *handle) override;

    // The same forced closes on this manager.
    std::vector<std::wstring> closeGoneCameras();
    bool releaseCamera(const std::wstring &cameraId);
    size_t cameraCount();

private:
    bool openCameraPrivate(IUSBCamera *camera, const std::wstring &hardwareId, std::wstring &cameraId);
    IUSBCamera *find(const std::wstring &cameraId);
    static void releaseAll(IUSBCamera *camera);

    std::shared_ptr<IVideoDeviceProvider> m_provider;
    std::shared_ptr<FrameDeviceManager> m_deviceManager;
    std::recursive_mutex m_lock;
    std::map<std::wstring, IUSBCamera *> m_cameras;
};
