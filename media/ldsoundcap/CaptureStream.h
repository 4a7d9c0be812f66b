#pragma once

#include "CaptureWakeups.h"
#include "SoundCapFormatMap.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class ICaptureEndpointReader;

// One opened endpoint and its capture thread. Packets go to the data handler as they come;
// while the endpoint delivers nothing, zero frames keep the stream at wall-clock pace. An
// endpoint that hands over its audio in large blocks (seconds at once) is passed on in pieces
// of about 10 ms at the pace of the clock, as an event-driven endpoint delivers: the time
// between its blocks is not silence, and its host sees packets as often as from any other.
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
    // Where the stream goes on when its endpoint breaks while it runs: a new reader in the
    // stream's format, or null while there is none (the stream then carries silence and asks
    // again at every turn). chosenOnly: only the endpoint first opened will do.
    using Reopen = std::function<std::unique_ptr<ICaptureEndpointReader>(bool chosenOnly)>;

    static int64_t steadyNowNs();

    explicit CaptureStream(Clock clock = &CaptureStream::steadyNowNs);
    ~CaptureStream();
    CaptureStream(const CaptureStream &) = delete;
    CaptureStream &operator=(const CaptureStream &) = delete;

    void open(std::unique_ptr<ICaptureEndpointReader> reader, const EndpointFormat &format);
    bool isOpen() const { return m_reader != nullptr; }
    const EndpointFormat &format() const { return m_format; }
    void setHandlers(Handlers handlers) { m_handlers = std::move(handlers); }
    // Set before start; without it a broken endpoint ends the thread with its code.
    void setReopen(Reopen reopen) { m_reopen = std::move(reopen); }
    // From any thread: the endpoint first opened is back; the capture thread moves to it.
    void requestChosen();

    // 1 not opened, 3 already started, 2 no thread, or the endpoint's start error.
    long start();
    // Blocks until the capture thread has ended; never call it from the data handler.
    long stop();
    void close();
    void setPause(bool pause) { m_paused = pause; }
    // Inside the data handler: when the end of the frames handed over was captured, on the
    // stream's clock (what the endpoint still held after them had been captured since); for a
    // block endpoint, the time the pace gives it, so that its pieces follow each other gaplessly.
    int64_t captureEndNs() const { return m_captureEndNs; }
    // Loop turns completed by the capture thread since the object was made, for inspection.
    uint64_t loopTurns() const { return m_turns; }

    // Wait between silence checks and silence chunk, both derived from the endpoint buffer:
    // half the buffer's duration, and about 10 ms of frames.
    static int waitMs(int bufferFrames, int sampleRate);
    static int silenceChunkFrames(int sampleRate, int waitMs);
    // Frames a block may run ahead of the clock, in silence chunks: a few fragments of jitter.
    static constexpr int kLeadChunks = 5;

private:
    void run();
    long captureLoop();
    void fillSilence(int64_t sinceNs, int64_t &silentFrames, int chunkFrames, const unsigned char *zeros);
    // The release clock of packets: restarted whenever the endpoint had nothing waiting.
    struct Pace
    {
        bool idle = true;
        int64_t startNs = 0;
        int64_t released = 0;
    };
    // Hands the endpoint's packets that are due to the data handler. Returns the number of
    // packets or -1 when the endpoint broke; nextMs gets the wait until more is due (-1 when
    // nothing is waiting).
    int deliverDue(Pace &pace, int chunkFrames, int &nextMs);
    // Capture thread: replaces the reader (by the one reopen gives, or none). False when
    // chosenOnly found nothing, and the reader in use stays.
    bool switchReader(bool chosenOnly);
    ICaptureEndpointReader *reader();

    Clock m_clock;
    // Swapped by the capture thread while it runs, read by the host's stop and close.
    std::mutex m_readerLock;
    std::unique_ptr<ICaptureEndpointReader> m_reader;
    Reopen m_reopen;
    std::atomic<bool> m_chosenBack { false };
    EndpointFormat m_format;
    Handlers m_handlers;
    CaptureWakeups m_wakeups;
    std::thread m_thread;
    std::atomic<bool> m_paused { false };
    std::atomic<uint64_t> m_turns { 0 };
    int64_t m_captureEndNs = 0; // capture thread only
};
