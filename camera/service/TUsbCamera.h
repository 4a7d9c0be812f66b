#pragma once

#include "FrameDecoder.h"
#include "IUSBCamera.h"
#include "RepeatedLogLine.h"
#include "SharedMemory.h"
#include "TTexture2D.h"
#include "TTextureCopier.h"
#include "VideoFormat.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class IVideoDevice;
class IVideoDeviceProvider;
class TNamedSemaphore;
class TSharedTexture;

// One open camera of the service. The device is found by its link among the attached devices
// and held (its buffers claimed) while the object lives, so nobody else can stream from it.
// Two threads: "sampleRun" takes each frame the device delivers into the current frame and the
// shared frame; "readRun" answers each frame request by writing the frame block and raising
// the frame semaphore.
class TUsbCamera : public IUSBCamera
{
public:
    // A new camera on the provider's devices, as IUSBCamera with one reference.
    static IUSBCamera *create(std::shared_ptr<IVideoDeviceProvider> provider);

    // The format a camera is opened in: the largest frames, then the highest whole frame
    // rate (equal rates in the device's order), YUY2 or NV12 before MJPG or H.264. -1: none.
    static int findNativeType(const std::vector<VideoFormat> &formats);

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

    // For tests: the format streamed now (after open).
    VideoFormat streamFormat();

private:
    explicit TUsbCamera(std::shared_ptr<IVideoDeviceProvider> provider);
    ~TUsbCamera() override;

    int32_t configReader();
    void onSample(const uint8_t *data, int length);
    void sampleRun();
    void readRun();
    void applySizeRequest();
    bool waitSample(std::vector<uint8_t> *sample, VideoFormat *format);
    int32_t processSample(const std::vector<uint8_t> &sample, const VideoFormat &format);
    void answerRequest();
    void writeBlock(const TTexture2D &staging);

    std::atomic<uint32_t> m_refCount { 1 };
    std::atomic<bool> m_bStop { true };
    std::shared_ptr<IVideoDeviceProvider> m_provider;
    std::shared_ptr<FrameDeviceManager> m_deviceManager;
    std::wstring m_cameraId;
    UsbGuid m_subtype = kSubtypeNv12;

    std::thread m_sampleThread;
    std::thread m_readThread;

    // The frame requests ("request semaphore").
    std::mutex m_requestMutex;
    std::condition_variable m_requestReady;
    int m_requests = 0;

    // The device ("reader"), its configuration and the size limits.
    std::mutex m_readerMutex;
    std::unique_ptr<IVideoDevice> m_device;
    std::atomic<bool> m_readerReady { false };
    bool m_streaming = false;
    VideoFormat m_chosen;
    int32_t m_limitWidth = 3840;
    int32_t m_limitHeight = 2160;
    std::atomic<int32_t> m_requestedWidth { 0 };
    std::atomic<int32_t> m_requestedHeight { 0 };

    // The newest sample the device delivered, waiting for sampleRun.
    std::mutex m_sampleMutex;
    std::condition_variable m_sampleReady;
    std::vector<uint8_t> m_sample;
    VideoFormat m_sampleFormat;
    bool m_haveSample = false;

    // Texture lock: the current frame, the shared frame, the converted copies and the copier.
    std::recursive_mutex m_textureLock;
    TTextureRef m_frame;
    TTextureRef m_spare; // the frame before, decoded into again
    std::unique_ptr<TSharedTexture> m_sharedTexture;
    std::atomic<int64_t> m_sharedHandle { 0 };
    TTextureRef m_imgToUse;
    TTextureRef m_imgCpuAcess;
    TTextureCopier m_imgProcessor;
    FrameDecoder m_decoder; // sampleRun's own

    std::shared_ptr<TNamedSemaphore> m_frameSemaphore;
    std::string m_blockName;
    SharedMemory m_block;

    RepeatedLogLine m_noSampleLog { "sampleRun: no sample from the device" };
    RepeatedLogLine m_processLog { "sampleRun: a sample could not be made into the shared frame" };
    RepeatedLogLine m_stagingLog { "readRun: the frame could not be copied for the frame block" };
    RepeatedLogLine m_blockFitLog { "readRun: the frame does not fit the frame block, skipped" };
};
