#pragma once

#include "MediaDecoder.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class IAudioSink;
class IPlayerClock;

// Callbacks of a playback, all made on its thread.
struct PlaybackEvents
{
    std::function<void(const MediaInfo &)> loaded;
    std::function<void()> started;
    std::function<void(const QImage &, int64_t ptsUs)> videoFrame;
    std::function<void(int64_t positionUs)> position;
    // Something went wrong during playback; it goes on with what can be played.
    std::function<void(const QString &)> error;
    // The file cannot be played at all; the thread ends.
    std::function<void(const QString &)> openFailed;
    // The media played to its end (not called after a requested stop).
    std::function<void()> finished;
};

// One playback of one file on a thread of its own ("PlayerDecode"): demuxes and decodes
// ahead into small queues, then pushes audio and presents video when the clock says so.
// Audio goes out kAudioLeadUs before it is due, never further ahead: the audio device has no
// clock and drops its oldest audio when it is fed too fast.
class PlaybackSession
{
public:
    static constexpr int64_t kAudioLeadUs = 150000;

    struct Options
    {
        QString path;
        int64_t startUs = 0;
        QSize maxVideoSize;
        float gain = 1.0f;
    };

    PlaybackSession(const Options &options, std::shared_ptr<IPlayerClock> clock, std::unique_ptr<IAudioSink> sink,
        PlaybackEvents events);
    // Stops and joins the thread.
    ~PlaybackSession();
    PlaybackSession(const PlaybackSession &) = delete;
    PlaybackSession &operator=(const PlaybackSession &) = delete;

    void start();
    void stop();
    void setPaused(bool paused);
    void seek(int64_t targetUs);
    // Applied to the samples as they are pushed: 0 is silence, 1 the decoded level.
    void setGain(float gain);
    int64_t positionUs() const { return m_positionUs.load(); }

private:
    struct Runner;
    void run();

    Options m_options;
    std::shared_ptr<IPlayerClock> m_clock;
    std::unique_ptr<IAudioSink> m_sink;
    PlaybackEvents m_events;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopRequested = false;
    bool m_pauseRequested = false;
    int64_t m_seekRequestUs = -1;
    // The clock when a pause, resume or seek was asked for: it takes effect from that moment,
    // however late the thread gets to it.
    int64_t m_pauseClockUs = 0;
    int64_t m_seekClockUs = 0;

    std::atomic<float> m_gain { 1.0f };
    std::atomic<int64_t> m_positionUs { 0 };
    std::thread m_thread;
};
