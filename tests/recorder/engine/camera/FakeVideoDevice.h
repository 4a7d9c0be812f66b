/*
 * Fakes for the video device interfaces. The provider lists two fixed devices, and every device it
 * opens reads its answers from one shared FakeCameraState and records into it. A test sets result
 * codes, formats and control ranges on provider.camera before the code under test opens a device,
 * then reads back lastSet, setFormatCalls, controlWrites and the captured onSample handler. The
 * handler lets the test feed frames. formats() can be held at a gate so a test can act while an
 * open is under way.
 */
#pragma once

#include "IVideoDevice.h"
#include "IVideoDeviceProvider.h"

#include <condition_variable>
#include <map>
#include <mutex>

// What a fake camera offers and how it answers; shared by the provider and the devices it opens.
struct FakeCameraState
{
    std::vector<VideoFormat> formats;
    // When set, a successful setFormat makes currentFormat report adjustedTo rather than the
    // format asked for.
    bool adjustFormat = false; // the driver picks another format than the one asked for
    VideoFormat adjustedTo;
    VideoResult openResult = VideoResult::Ok;
    VideoResult setFormatResult = VideoResult::Ok;
    VideoResult prepareResult = VideoResult::Ok;
    VideoResult startResult = VideoResult::Ok;
    std::map<VideoControl, VideoControlRange> ranges;
    std::map<VideoControl, int> values;
    // Every setControl in call order, repeats included.
    std::vector<std::pair<VideoControl, int>> controlWrites;

    // Changed only when setFormatResult is Ok; setFormatCalls counts failing calls too.
    VideoFormat lastSet;
    int setFormatCalls = 0;
    // Filled by a successful start and cleared by stop; a test calls it to deliver a sample.
    IVideoDevice::SampleHandler onSample;

    // Holds formats() until released, to catch the booth in the middle of an open.
    bool blockFormats = false;
    // Set on entry to formats() and never cleared, so a waiter learns that an open has reached it.
    bool inFormats = false;
    std::mutex gate;
    std::condition_variable gateChanged;
};

class FakeVideoDevice : public IVideoDevice
{
public:
    explicit FakeVideoDevice(FakeCameraState *s)
        : m_s(s)
    { }

    VideoResult formats(std::vector<VideoFormat> *out) override
    {
        std::unique_lock<std::mutex> lock(m_s->gate);
        m_s->inFormats = true;
        m_s->gateChanged.notify_all();
        // To release the call, a test clears blockFormats under gate and notifies gateChanged.
        m_s->gateChanged.wait(lock, [this] { return !m_s->blockFormats; });
        *out = m_s->formats;
        // An empty format list counts as Unsupported.
        return out->empty() ? VideoResult::Unsupported : VideoResult::Ok;
    }
    VideoResult setFormat(const VideoFormat &f) override
    {
        ++m_s->setFormatCalls;
        if (m_s->setFormatResult == VideoResult::Ok) {
            m_s->lastSet = f;
            // The current format lives in each device, not in the shared state.
            m_current = m_s->adjustFormat ? m_s->adjustedTo : f;
        }
        return m_s->setFormatResult;
    }
    VideoResult prepare() override { return m_s->prepareResult; }
    VideoResult currentFormat(VideoFormat *out) override
    {
        *out = m_current;
        return VideoResult::Ok;
    }
    VideoResult start(SampleHandler onSample, EventHandler) override
    {
        if (m_s->startResult == VideoResult::Ok)
            m_s->onSample = std::move(onSample);
        return m_s->startResult;
    }
    VideoResult stop() override
    {
        m_s->onSample = nullptr;
        return VideoResult::Ok;
    }
    VideoResult queryControl(VideoControl c, VideoControlRange *range) override
    {
        auto it = m_s->ranges.find(c);
        if (it == m_s->ranges.end())
            return VideoResult::Unsupported;
        *range = it->second;
        return VideoResult::Ok;
    }
    VideoResult getControl(VideoControl c, int *value) override
    {
        *value = m_s->values[c];
        return VideoResult::Ok;
    }
    VideoResult setControl(VideoControl c, int value) override
    {
        m_s->values[c] = value;
        m_s->controlWrites.push_back({ c, value });
        return VideoResult::Ok;
    }

private:
    // Not owned; the state must outlive every device opened on it.
    FakeCameraState *m_s;
    VideoFormat m_current;
};

class FakeVideoProvider : public IVideoDeviceProvider
{
public:
    std::vector<VideoDeviceInfo> devices { { "Front Camera", "/dev/v4l/by-id/usb-Front-video-index0" },
        { "Document Camera", "/dev/v4l/by-id/usb-Doc-video-index0" } };
    FakeCameraState camera;
    int listCalls = 0;
    QString openedPath;

    std::vector<VideoDeviceInfo> listDevices() override
    {
        ++listCalls;
        return devices;
    }
    VideoResult open(const QString &path, std::unique_ptr<IVideoDevice> *device) override
    {
        // The path is recorded even when the open fails.
        openedPath = path;
        if (camera.openResult != VideoResult::Ok)
            return camera.openResult;
        *device = std::make_unique<FakeVideoDevice>(&camera);
        return VideoResult::Ok;
    }
};

// Gives a 30 fps interval, and the same fourcc for both the format and the device.
inline VideoFormat fakeFormat(uint32_t fourcc, int w, int h, bool topDown = true)
{
    VideoFormat f;
    f.fourcc = f.deviceFourcc = fourcc;
    f.width = w;
    f.height = h;
    f.intervalNum = 1;
    f.intervalDen = 30;
    f.topDown = topDown;
    return f;
}
