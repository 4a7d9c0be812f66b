/*
 * Declares a V4L2 capture device behind the IVideoDevice interface; the constructor is private, so
 * the static open is the only way to get one. Streaming runs in run on m_thread, which receives
 * the sample and event handlers from start, and m_stopFd lets another thread wake that thread's
 * poll.
 */
#pragma once

#include "IVideoDevice.h"
#include "UniqueFd.h"

#include <QString>

#include <atomic>
#include <memory>
#include <thread>

// A V4L2 capture node streaming through mmap buffers on its own thread ("V4l2Capture").
class V4l2Device : public IVideoDevice
{
public:
    // Reports the outcome as a VideoResult and hands the device back through *device.
    static VideoResult open(const QString &path, std::unique_ptr<IVideoDevice> *device);
    ~V4l2Device() override;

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
    // One mapped buffer: its start address and its length in bytes.
    struct Buffer
    {
        void *start = nullptr;
        size_t length = 0;
    };

    V4l2Device(UniqueFd fd, QString path);
    int xioctl(unsigned long request, void *arg) const;
    void releaseBuffers();
    void run(SampleHandler onSample, EventHandler onEvent);
    void addSizes(uint32_t pixelFormat, std::vector<VideoFormat> *out);
    void addIntervals(const VideoFormat &base, std::vector<VideoFormat> *out);

    UniqueFd m_fd;
    UniqueFd m_stopFd; // eventfd that wakes the streaming thread's poll
    QString m_path;
    std::vector<Buffer> m_buffers;
    std::thread m_thread;
    bool m_streaming = false;
};
