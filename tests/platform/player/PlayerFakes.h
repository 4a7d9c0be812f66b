#pragma once

#include "IAudioSink.h"
#include "PlayerClock.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

// A clock that moves only when the test says so.
class ManualClock final : public IPlayerClock
{
public:
    int64_t nowUs() const override { return m_nowUs.load(); }
    void setMs(int64_t ms) { m_nowUs = ms * 1000; }
    void advanceMs(int64_t ms) { m_nowUs += ms * 1000; }

private:
    std::atomic<int64_t> m_nowUs { 0 };
};

// What a playback sent to its audio sink, kept by the test after the sink is gone.
struct SinkLog
{
    struct Push
    {
        int64_t clockUs; // the clock when the block was pushed
        int64_t blockStartUs; // media time of the block's first sample, counted since the last flush
        int frames;
    };
    std::mutex mutex;
    int channels = 0;
    int sampleRate = 0;
    std::vector<int16_t> samples;
    std::vector<Push> pushes;
    int flushes = 0;
    int64_t flushedAtUs = 0;
    bool paused = false;
    int pushesWhilePaused = 0;

    size_t pushCount()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return pushes.size();
    }
    int64_t pushedUs()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return sampleRate > 0 && channels > 0 ? int64_t(samples.size() / size_t(channels)) * 1000000 / sampleRate : 0;
    }
};

class RecordingSink final : public IAudioSink
{
public:
    RecordingSink(std::shared_ptr<SinkLog> log, std::shared_ptr<IPlayerClock> clock)
        : m_log(std::move(log))
        , m_clock(std::move(clock))
    { }
    bool open(int channels, int sampleRate) override
    {
        std::lock_guard<std::mutex> lock(m_log->mutex);
        m_log->channels = channels;
        m_log->sampleRate = sampleRate;
        return true;
    }
    void push(const int16_t *samples, int frames) override
    {
        std::lock_guard<std::mutex> lock(m_log->mutex);
        const int64_t start = m_log->flushedAtUs + m_framesSinceFlush * 1000000 / m_log->sampleRate;
        m_log->pushes.push_back({ m_clock->nowUs(), start, frames });
        m_log->samples.insert(m_log->samples.end(), samples, samples + frames * m_log->channels);
        m_framesSinceFlush += frames;
        if (m_log->paused)
            ++m_log->pushesWhilePaused;
    }
    void setPaused(bool paused) override
    {
        std::lock_guard<std::mutex> lock(m_log->mutex);
        m_log->paused = paused;
    }
    void flush() override
    {
        std::lock_guard<std::mutex> lock(m_log->mutex);
        ++m_log->flushes;
        m_framesSinceFlush = 0;
    }
    void close() override { }

    // Tells the sink where media time stands after the next flush (a seek target).
    static void expectFlushAt(SinkLog &log, int64_t us)
    {
        std::lock_guard<std::mutex> lock(log.mutex);
        log.flushedAtUs = us;
    }

private:
    std::shared_ptr<SinkLog> m_log;
    std::shared_ptr<IPlayerClock> m_clock;
    int64_t m_framesSinceFlush = 0;
};
