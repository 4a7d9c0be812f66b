#pragma once

#include "CameraListDownload.h"
#include "SharedMemory.h"
#include "TCapture.h"
#include "TTexture2D.h"
#include "TTextureCopier.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class IUsbSharedHelper;
class TNamedSemaphore;
class TSharedTexture;

// The capture back end of systems with the camera-sharing service: a client of the service
// through its proxy. Frames come as a copy of the service's frame block (openCamera,
// readFrame) or from the shared frame, converted to the requested size and format
// (openCameraGetHandle, readTexture, readImage). Serves one calling thread at a time.
class TCaputure_USBSharedImp : public TCapture
{
public:
    using ServiceStarter = std::function<bool()>;

    TCaputure_USBSharedImp();
    // For tests: another proxy, service start and list copy.
    TCaputure_USBSharedImp(
        std::shared_ptr<IUsbSharedHelper> service, ServiceStarter ensureService, std::string cameraListPath);
    ~TCaputure_USBSharedImp() override;

    bool enumCamera(std::string &list) override;
    bool openCamera(const std::string &hardwareId) override;
    int openCameraGetHandle(const std::string &hardwareId, int width, int height) override;
    bool isCameraOpened() override;
    void closeCamera() override;
    bool readFrame(void *destination) override;
    int readTexture(TTexture2D **texture, int mode, int format) override;
    int readImage(void *block, int format) override;
    bool setCameraProperty(long property, double value) override;
    double getCameraProperty(long property) override;
    bool downloadCameraList(std::string &list) override;

    // How long readFrame waits for the service's frame (2000 ms).
    void setFrameWaitMs(int ms) { m_frameWaitMs = ms; }
    const std::string &cameraListPath() const { return m_cameraListPath; }

    static constexpr int kFrameWaitMs = 2000;

    // After a failed recovery, how long reads wait before the next try.
    static constexpr int kRecoveryPauseMs = 1000;

private:
    enum class OpenKind { None, Block, Texture };

    bool ensureService();
    int sharedFrame(TTextureRef &frame);
    void rememberOpen(OpenKind kind);
    // The service no longer serves our camera (it ended, or a new instance does not know this
    // client): start it as at the first open and open the camera again the same way.
    bool recover();
    void forgetCamera();
    bool readHandleOrRecover(int64_t *handle);

    std::shared_ptr<IUsbSharedHelper> m_service;
    ServiceStarter m_ensureService;
    std::wstring m_cameraId;
    std::string m_sharedMemName;
    std::string m_semaphoreName;
    SharedMemory m_frameMapping;
    std::shared_ptr<TNamedSemaphore> m_frameSemaphore;
    std::string m_cameraListPath;
    bool m_deviceMade = false;
    TTextureCopier m_copier;
    uint32_t m_sharedHandle = 0;
    std::unique_ptr<TSharedTexture> m_sharedTexture; // kept open while the handle stays
    int m_width = 0;
    int m_height = 0;
    int m_frameWaitMs = kFrameWaitMs;
    // The open that recovery repeats: how, and the camera id the service gave (also its
    // hardware id). Kept from a successful open until closeCamera.
    OpenKind m_openKind = OpenKind::None;
    std::string m_reopenId;
    std::chrono::steady_clock::time_point m_nextRecovery {};
    bool m_lostReported = false;
};
