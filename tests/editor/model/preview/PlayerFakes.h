#pragma once

#include <IKsAudioFrame.h>
#include <IKsAudioRender.h>
#include <IKsFrameSource.h>
#include <IKsFsPlayer.h>
#include <IKsPaceTimer.h>
#include <IKsVideoFrame.h>
#include <IKsVideoRender.h>
#include <KsFFVideoFrame.h>

extern "C" {
#include <libavutil/frame.h>
}

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

// A pace timer that moves only when told: sleeps and fetch costs advance it at once.
// It can also hold the pump where the pump paces a cycle, the one place the pump reaches it
// without the player's lock, so that a test decides what the player is told before the pump
// goes on.
class FakePaceTimer : public IKsPaceTimer
{
public:
    void restart() override
    {
        std::lock_guard<std::mutex> lock(mutex);
        start = now;
        ++restarts;
    }
    int64_t elapsedMs() const override
    {
        std::unique_lock<std::mutex> lock(mutex);
        if (holdArmed) {
            held = true;
            changed.notify_all();
            changed.wait(lock, [this] { return !holdArmed; });
            held = false;
        }
        return now - start;
    }
    // The next pace waits until letGo().
    void holdNextPace()
    {
        std::lock_guard<std::mutex> lock(mutex);
        holdArmed = true;
    }
    // Whether the pump reached the hold; the bound only ends a hang.
    bool waitHeld()
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(10), [this] { return held; });
    }
    void letGo()
    {
        std::lock_guard<std::mutex> lock(mutex);
        holdArmed = false;
        changed.notify_all();
    }
    void sleepMs(int64_t ms) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        sleeps.push_back(ms);
        now += ms;
    }
    void advance(int64_t ms)
    {
        std::lock_guard<std::mutex> lock(mutex);
        now += ms;
    }
    std::vector<int64_t> sleepsCopy()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return sleeps;
    }

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    bool holdArmed = false;
    mutable bool held = false;
    int64_t now = 0;
    int64_t start = 0;
    int restarts = 0;
    std::vector<int64_t> sleeps;
};

// 16-bit stereo sound whose every sample has one value.
class TestPcmFrame : public IKsAudioFrame
{
public:
    explicit TestPcmFrame(std::vector<int16_t> samples)
        : m_samples(std::move(samples))
    {
        data = reinterpret_cast<uint8_t *>(m_samples.data());
        size = int32_t(m_samples.size() * 2);
    }
    void *getNativeFrame() override { return nullptr; }
    bool getFormat(AudioFrameFormat *out) override
    {
        out->channels = 2;
        out->sampleRate = 48000;
        out->bits = 16;
        return true;
    }
    std::vector<int16_t> m_samples;
};

// Small I420 pictures whose pts is the requested time in milliseconds; fails at and after its
// duration, as a media file does. Fetches cost the pace timer what costMs says for that time;
// the fetch at holdPaceAfter (once) holds the pump at the pace that follows it.
class PumpFakeSource : public IKsFrameSource
{
public:
    int getVideoFrame(int64_t time, std::shared_ptr<IKsVideoFrame> &out) override
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            videoTimes.push_back(time);
        }
        auto cost = costMs.find(time);
        if (timer && cost != costMs.end())
            timer->advance(cost->second);
        int64_t holdAt = time;
        if (timer && holdPaceAfter.compare_exchange_strong(holdAt, -1))
            timer->holdNextPace();
        if (time >= duration)
            return -1;
        AVFrame *frame = av_frame_alloc();
        frame->format = 0; // YUV420P
        frame->width = 64;
        frame->height = 36;
        av_frame_get_buffer(frame, 32);
        auto wrapped = KsFFVideoFrame::create();
        wrapped->init(frame);
        VideoFrameFormat format;
        wrapped->getFormat(&format);
        format.pts = time / 1000;
        wrapped->setFormat(&format);
        out = wrapped;
        return 0;
    }
    int getAudioFrame(int64_t start, int64_t, std::shared_ptr<IKsAudioFrame> &out) override
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            audioTimes.push_back(start);
        }
        if (start >= duration)
            return -1;
        out = sound ? sound : std::make_shared<TestPcmFrame>(std::vector<int16_t>(8, 0));
        return 0;
    }
    int setVideoFormat(const VideoFormat *) override { return 0; }
    int setAudioFormat(const AudioFormat *) override { return 0; }
    int64_t getDuration() override { return duration; }

    std::vector<int64_t> videoCopy()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return videoTimes;
    }

    std::mutex mutex;
    int64_t duration = 400000;
    FakePaceTimer *timer = nullptr;
    std::map<int64_t, int64_t> costMs;
    std::atomic<int64_t> holdPaceAfter { -1 };
    std::shared_ptr<TestPcmFrame> sound;
    std::vector<int64_t> videoTimes;
    std::vector<int64_t> audioTimes;
};

// Renders that record what reaches the render thread.
class RecordingVideoRender : public IKsVideoRender
{
public:
    int initDispWnd(void *) override
    {
        ++inits;
        return 0;
    }
    void render(IKsVideoFrame *frame) override
    {
        VideoFrameFormat format;
        frame->getFormat(&format);
        std::lock_guard<std::mutex> lock(mutex);
        pts.push_back(format.pts);
        sizes.push_back(format.width);
    }
    void destroyDevice() override { }
    void release() override { delete this; }
    void repaint() override { }
    std::vector<int64_t> ptsCopy()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return pts;
    }

    std::mutex mutex;
    std::atomic<int> inits { 0 };
    std::vector<int64_t> pts;
    std::vector<int> sizes;
};

class RecordingAudioRender : public IKsAudioRender
{
public:
    int play(IKsAudioFrame *frame) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto *samples = reinterpret_cast<const int16_t *>(frame->data);
        played.emplace_back(samples, samples + frame->size / 2);
        return 0;
    }
    void stop() override { }
    void release() override { delete this; }

    std::mutex mutex;
    std::vector<std::vector<int16_t>> played;
};

class RecordingCallback : public IKsFsPlayer::ICallBack
{
public:
    void error(int, const char *) override { }
    void onStoped() override { ++stops; }
    void onProgress(int position) override
    {
        lastProgress = position;
        ++progressCount;
    }
    std::atomic<int> stops { 0 };
    std::atomic<int> lastProgress { -1 };
    std::atomic<int> progressCount { 0 };
};
