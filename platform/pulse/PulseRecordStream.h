#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class PulseContext;
struct pa_stream;

// A record stream of float32 interleaved samples from one source, connected corked.
// The server's record buffer is capped so that a reader that stops reading for a while
// gets at most that much old audio afterwards (beyond one block of a source that hands
// out its audio in large blocks, which must always fit).
class PulseRecordStream
{
public:
    // Called on the loop thread whenever data became readable or the stream broke.
    using ReadyHandler = std::function<void()>;
    // Called with the loop locked for each fragment; data is null for a hole in the stream.
    using Reader = std::function<void(const void *data, size_t bytes)>;

    explicit PulseRecordStream(PulseContext &context);
    ~PulseRecordStream();
    PulseRecordStream(const PulseRecordStream &) = delete;
    PulseRecordStream &operator=(const PulseRecordStream &) = delete;

    // 0, or a negative libpulse error (the stream is then closed).
    int open(const std::string &sourceName, uint32_t sampleRate, uint8_t channels, int bufferMs, int fragmentMs,
        ReadyHandler ready);
    void close();
    bool isOpen() const { return m_stream != nullptr; }

    // Starts or stops the flow of data; 0, or a negative libpulse error.
    int setCorked(bool corked);

    // Hands readable fragments to read, at most maxBytes in all: a fragment larger than what
    // is left goes out in part and its rest stays for the next call. Returns the number of
    // pieces handed out, or -1 when the stream is broken (removed source, lost server).
    int readAvailable(const Reader &read, size_t maxBytes);
    // Bytes waiting to be read.
    size_t pendingBytes();
    // The most the source hands over at once: its fixed latency, or one fragment for a source
    // that follows the latency the stream asks for.
    uint64_t blockUs() const { return m_blockUs; }

    uint32_t sampleRate() const { return m_rate; }
    uint8_t channels() const { return m_channels; }

private:
    static void streamStateChanged(pa_stream *stream, void *userdata);
    static void streamReadable(pa_stream *stream, size_t bytes, void *userdata);
    void notifyReady();
    void releaseLocked();
    uint64_t sourceBlockUsLocked(const std::string &sourceName, uint64_t fragmentUs);

    PulseContext &m_context;
    pa_stream *m_stream = nullptr;
    ReadyHandler m_ready;
    uint32_t m_rate = 0;
    uint8_t m_channels = 0;
    uint64_t m_blockUs = 0;
    size_t m_offset = 0; // bytes of the current fragment already handed out
};
