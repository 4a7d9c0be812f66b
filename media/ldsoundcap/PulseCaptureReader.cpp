/*
 * Adapts one record stream of the sound server to the capture endpoint interface. Frame counts
 * become byte counts and back through the block align, the stream's cork state serves as start and
 * stop, and the stream's readiness callback goes to whatever handler is installed, under a lock so
 * the handler can be swapped while the stream runs.
 */
#include "PulseCaptureReader.h"

#include "SoundCapErrors.h"

PulseCaptureReader::PulseCaptureReader(PulseContext &context)
    : m_stream(context)
{ }

PulseCaptureReader::~PulseCaptureReader()
{
    m_stream.close();
}

int PulseCaptureReader::open(const std::string &sourceName, int sampleRate, int channels)
{
    m_rate = sampleRate;
    // Four bytes per channel for float32: 2 channels give an 8-byte frame.
    m_blockAlign = channels * 4;
    return m_stream.open(sourceName, static_cast<uint32_t>(sampleRate), static_cast<uint8_t>(channels), kBufferMs,
        kFragmentMs, [this] { onReady(); });
}

void PulseCaptureReader::setReadyHandler(std::function<void()> ready)
{
    std::lock_guard<std::mutex> guard(m_readyLock);
    m_ready = std::move(ready);
}

long PulseCaptureReader::start()
{
    return m_stream.setCorked(false) == 0 ? 0L : static_cast<long>(SoundCapErrors::ClientStartFailed);
}

void PulseCaptureReader::stop()
{
    m_stream.setCorked(true);
}

int PulseCaptureReader::blockFrames() const
{
    // Microseconds times rate over a million, e.g. 10000 at 48000 Hz gives 480 frames.
    return static_cast<int>(m_stream.blockUs() * static_cast<uint64_t>(m_rate) / 1000000);
}

int PulseCaptureReader::readAvailable(const Deliver &deliver, int maxFrames)
{
    return m_stream.readAvailable(
        [&](const void *data, size_t bytes) {
            deliver(static_cast<const unsigned char *>(data), static_cast<int>(bytes / m_blockAlign));
        },
        static_cast<size_t>(maxFrames > 0 ? maxFrames : 0) * m_blockAlign);
}

int PulseCaptureReader::pendingFrames()
{
    return m_blockAlign > 0 ? static_cast<int>(m_stream.pendingBytes() / m_blockAlign) : 0;
}

void PulseCaptureReader::onReady()
{
    std::lock_guard<std::mutex> guard(m_readyLock);
    if (m_ready)
        m_ready();
}
