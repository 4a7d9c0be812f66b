#pragma once

#include "IVideoDevice.h"
#include "VirtualCameraSpec.h"

#include <QString>

#include <condition_variable>
#include <mutex>
#include <thread>

// A test camera that needs no hardware. The built-in one offers MJPG, YUY2 and bottom-up
// 24-bit B-G-R formats at 640x480, 1280x720 and 1920x1080, 30 frames per second; the cameras
// of a virtual camera set (VirtualCameraSet) offer what their description lists. Frames come
// from the camera's own thread ("VirtualCamera"). Like a real device, only one instance at a
// time may hold the buffers of one camera (cameras of different paths are owned apart).
class VirtualCamera : public IVideoDevice
{
public:
    static bool enabled(); // TAVO_VIRTUAL_CAMERA=1
    static QString deviceName();
    static QString devicePath();

    VirtualCamera();
    explicit VirtualCamera(VirtualCameraSpec spec);
    ~VirtualCamera() override;
    VirtualCamera(const VirtualCamera &) = delete;
    VirtualCamera &operator=(const VirtualCamera &) = delete;

    VideoResult formats(std::vector<VideoFormat> *out) override;
    VideoResult setFormat(const VideoFormat &format) override;
    VideoResult prepare() override;
    VideoResult currentFormat(VideoFormat *out) override;
    VideoResult start(SampleHandler onSample, EventHandler onEvent) override;
    VideoResult stop() override;

    VideoResult queryControl(VideoControl control, VideoControlRange *range) override;
    VideoResult getControl(VideoControl control, int *value) override;
    VideoResult setControl(VideoControl control, int value) override;

private:
    bool ownedByOther() const;
    void releaseOwnership();
    void run(SampleHandler onSample);

    QString m_path;
    bool m_stalled = false;
    std::vector<VideoFormat> m_formats;
    VideoFormat m_format;
    int m_controls[3];

    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopRequested = false;
};
