#pragma once

#include "CaptureWakeups.h"
#include "SoundCapFormatMap.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>

class ICaptureEndpointReader;

// One opened endpoint and its capture thread. Packets go to the data handler as they come;
// while the endpoint delivers nothing, zero frames keep the stream at wall-clock pace.
class CaptureStream
{
public:
    using Clock = std::function<int64_t()>; // monotonic nanoseconds
    struct Handlers
    {
        std::function<void()> started;
        std::function<void(const unsigned char *data, int frames)> data;
        std::function<void(long code)> stopped;
    };

    static int64_t steadyNowNs();

    explicit CaptureStream(Clock clock = &CaptureStream::steadyNowNs);
    ~CaptureStream();
    CaptureStream(const CaptureStream &) = delete;
    CaptureStream &operator=(const CaptureStream &) = delete;

    void open(std::unique_ptr<ICaptureEndpointReader> reader, const EndpointFormat &format);
    bool isOpen() const { return m_reader != nullptr; }
    const EndpointFormat &format() const { return m_format; }
    void setHandlers(Handlers handlers) { m_handlers = std::move(handlers); }

    // 1 not opened, 3 already started, 2 no thread, or the endpoint's start error.
    long start();
    // Blocks until the capture thread has ended; never call it from the data handler.
    long stop();
    void close();
    void setPause(bool pause) { m_paused = pause; }
    // Loop turns completed by the capture thread since the object was made, for inspection.
    uint64_t loopTurns() const { return m_turns; }

    // Wait between silence checks and silence chunk, both derived from the endpoint buffer:
    // half the buffer's duration, and about 10 ms of frames.
    static int waitMs(int bufferFrames, int sampleRate);
    static int silenceChunkFrames(int sampleRate, int waitMs);

private:
    void run();
    long captureLoop();
    void fillSilence(int64_t sinceNs, int64_t &silentFrames, int chunkFrames, const unsigned char *zeros);

    Clock m_clock;
    std::unique_ptr<ICaptureEndpointReader> m_reader;
    EndpointFormat m_format;
    Handlers m_handlers;
    CaptureWakeups m_wakeups;
    std::thread m_thread;
    std::atomic<bool> m_paused { false };
    std::atomic<uint64_t> m_turns { 0 };
};
