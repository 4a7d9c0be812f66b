#include "CaptureStream.h"

#include "ICaptureEndpointReader.h"
#include "SoundCapErrors.h"

#include <chrono>
#include <pthread.h>
#include <system_error>
#include <vector>

int64_t CaptureStream::steadyNowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

CaptureStream::CaptureStream(Clock clock)
    : m_clock(std::move(clock))
{ }

CaptureStream::~CaptureStream()
{
    stop();
}

void CaptureStream::open(std::unique_ptr<ICaptureEndpointReader> reader, const EndpointFormat &format)
{
    m_reader = std::move(reader);
    m_format = format;
    m_reader->setReadyHandler([this] { m_wakeups.setBufferReady(); });
}

long CaptureStream::start()
{
    if (!m_reader)
        return SoundCapErrors::NotOpened;
    if (m_thread.joinable())
        return SoundCapErrors::AlreadyStarted;
    m_wakeups.reset();
    try {
        m_thread = std::thread(&CaptureStream::run, this);
    } catch (const std::system_error &) {
        return SoundCapErrors::ThreadFailed;
    }
    const long started = m_reader->start();
    if (started != 0) {
        // No thread is left waiting on an endpoint that never runs.
        stop();
        return started;
    }
    return 0;
}

long CaptureStream::stop()
{
    if (m_reader)
        m_reader->stop();
    m_wakeups.setStop();
    if (m_thread.joinable())
        m_thread.join();
    m_paused = false;
    return 0;
}

void CaptureStream::close()
{
    stop();
    if (m_reader)
        m_reader->setReadyHandler(nullptr);
    m_reader.reset();
}

int CaptureStream::waitMs(int bufferFrames, int sampleRate)
{
    const int64_t bufferUnits = static_cast<int64_t>(bufferFrames) * 10000000 / sampleRate; // 100 ns units
    return static_cast<int>(bufferUnits / 20000);
}

int CaptureStream::silenceChunkFrames(int sampleRate, int waitMs)
{
    return 2 * static_cast<int>(static_cast<int64_t>(sampleRate) * waitMs / 100000);
}

void CaptureStream::run()
{
    pthread_setname_np(pthread_self(), "SoundCapThrd");
    const long code = captureLoop();
    if (m_handlers.stopped)
        m_handlers.stopped(code);
}

long CaptureStream::captureLoop()
{
    int64_t silenceStartNs = m_clock();
    int64_t silentFrames = 0;
    if (m_handlers.started)
        m_handlers.started();

    const int rate = m_reader->sampleRate();
    const int bufferFrames = m_reader->bufferFrames();
    if (rate <= 0 || bufferFrames <= 0)
        return 0;
    const int wait = waitMs(bufferFrames, rate);
    const int chunk = silenceChunkFrames(rate, wait);
    const std::vector<unsigned char> zeros(static_cast<size_t>(chunk) * m_format.blockAlign, 0);

    for (;; ++m_turns) {
        if (m_wakeups.wait(wait) == CaptureWakeups::Stop)
            return 0;
        if (m_paused) {
            // Nothing is read: the endpoint keeps what it buffers meanwhile.
            silenceStartNs = m_clock();
            silentFrames = 0;
            continue;
        }
        const int packets = m_reader->readAvailable([this](const unsigned char *data, int frames) {
            if (data && m_handlers.data)
                m_handlers.data(data, frames);
        });
        if (packets < 0)
            return SoundCapErrors::PacketSizeFailed;
        if (packets > 0) {
            silenceStartNs = m_clock();
            silentFrames = 0;
        }
        fillSilence(silenceStartNs, silentFrames, chunk, zeros.data());
    }
}

void CaptureStream::fillSilence(int64_t sinceNs, int64_t &silentFrames, int chunkFrames, const unsigned char *zeros)
{
    if (chunkFrames <= 0)
        return;
    const int64_t rate = m_format.sampleRate > 0 ? m_format.sampleRate : m_reader->sampleRate();
    const int64_t elapsedUs = (m_clock() - sinceNs) / 1000;
    const int64_t chunkUs = chunkFrames * 1000000 / rate;
    while (elapsedUs - silentFrames * 1000000 / rate >= chunkUs) {
        if (m_handlers.data)
            m_handlers.data(zeros, chunkFrames);
        silentFrames += chunkFrames;
    }
}
