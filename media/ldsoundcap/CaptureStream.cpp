#include "CaptureStream.h"

#include "ICaptureEndpointReader.h"
#include "SoundCapErrors.h"

#include <algorithm>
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
    m_wakeups.setStop();
    if (m_thread.joinable())
        m_thread.join();
    // The thread may have moved to another endpoint: the one it ended on stops.
    if (ICaptureEndpointReader *r = reader())
        r->stop();
    m_paused = false;
    return 0;
}

void CaptureStream::close()
{
    stop();
    std::lock_guard<std::mutex> guard(m_readerLock);
    if (m_reader)
        m_reader->setReadyHandler(nullptr);
    m_reader.reset();
}

ICaptureEndpointReader *CaptureStream::reader()
{
    std::lock_guard<std::mutex> guard(m_readerLock);
    return m_reader.get();
}

void CaptureStream::requestChosen()
{
    m_chosenBack = true;
    m_wakeups.setBufferReady();
}

bool CaptureStream::switchReader(bool chosenOnly)
{
    std::unique_ptr<ICaptureEndpointReader> next = m_reopen(chosenOnly);
    if (!next && chosenOnly)
        return false;
    if (next)
        next->setReadyHandler([this] { m_wakeups.setBufferReady(); });
    std::unique_ptr<ICaptureEndpointReader> old;
    {
        std::lock_guard<std::mutex> guard(m_readerLock);
        old = std::move(m_reader);
        m_reader = std::move(next);
    }
    if (old) {
        old->setReadyHandler(nullptr);
        old->stop();
    }
    return true;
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

    // An endpoint that hands over long blocks is not quiet before a block's time has passed
    // without one: its first block may come that late after the start, since it keeps its own
    // schedule whoever else records from it.
    const int64_t block = m_reader->blockFrames();
    const int64_t quietAfterNs = block > static_cast<int64_t>(kLeadChunks) * chunk
        ? block * 1000000000 / rate + static_cast<int64_t>(wait) * 1000000 / 2
        : 0;
    Pace pace;
    int timeout = wait;
    for (;; ++m_turns) {
        if (m_wakeups.wait(timeout) == CaptureWakeups::Stop)
            return 0;
        timeout = wait;
        if (m_paused) {
            // Nothing is read: the endpoint keeps what it buffers meanwhile.
            silenceStartNs = m_clock();
            silentFrames = 0;
            pace.idle = true;
            continue;
        }
        if (m_reopen && (m_chosenBack.exchange(false) || !reader()) && switchReader(reader() != nullptr))
            pace.idle = true;
        if (!reader()) {
            // No endpoint to read: the stream goes on in silence until one comes.
            fillSilence(silenceStartNs, silentFrames, chunk, zeros.data());
            continue;
        }
        int nextMs = -1;
        const int packets = deliverDue(pace, chunk, nextMs);
        if (packets < 0 && m_reopen) {
            // The endpoint is gone: on with another one, or silence from its last packet on.
            switchReader(false);
            pace.idle = true;
            timeout = 0;
            continue;
        }
        if (packets < 0)
            return SoundCapErrors::PacketSizeFailed;
        if (packets > 0) {
            silenceStartNs = m_clock();
            silentFrames = 0;
        }
        if (nextMs >= 0) {
            // Audio is waiting for its time: the endpoint is not quiet.
            timeout = std::min(wait, nextMs);
            continue;
        }
        if (m_clock() - silenceStartNs >= quietAfterNs)
            fillSilence(silenceStartNs, silentFrames, chunk, zeros.data());
    }
}

int CaptureStream::deliverDue(Pace &pace, int chunkFrames, int &nextMs)
{
    const int64_t rate = m_reader->sampleRate();
    const int64_t now = m_clock();
    const int64_t lead = static_cast<int64_t>(kLeadChunks) * std::max(chunkFrames, 1);
    int pending = m_reader->pendingFrames();
    if (pace.idle) {
        pace.idle = false;
        pace.startNs = now;
        pace.released = 0;
    }
    // Due by the clock, plus whatever exceeds one block: a backlog (after a pause, or from a
    // device clock that runs fast) goes out at once rather than as lasting delay.
    const int64_t byClock = (now - pace.startNs) / 1000 * rate / 1000000 + lead - pace.released;
    const int64_t block = m_reader->blockFrames();
    const int64_t backlog = static_cast<int64_t>(pending) - (block + lead);
    // A block endpoint hands over audio ahead of its time, and the pace holds it back: what
    // waits within one block is not late, only a backlog beyond it was captured earlier.
    const int64_t held = block > lead ? block + lead : 0;
    // Its pieces carry the time the pace gives them (their end, less the lead it lets out at
    // once), not when the capture thread got round to them: read at once after a start or a
    // late wake-up, their stamps would bunch up and the sound look early, which costs a cut.
    // Paced so, the next block goes on where the last one ended when the source keeps time.
    const auto dueNs = [&](int64_t endFrame) { return pace.startNs + (endFrame - lead) * 1000000000 / rate; };
    int64_t budget = std::max(byClock, backlog);
    const int64_t piece = 2 * static_cast<int64_t>(std::max(chunkFrames, 1));

    // Pieces of about a packet: a sliver goes out only when it ends what is waiting.
    auto mayRead = [&] { return budget > 0 && pending > 0 && (budget >= chunkFrames || pending <= budget); };
    int packets = 0;
    // One read even with nothing due: it is what notices a broken endpoint.
    bool first = true;
    while (first || mayRead()) {
        first = false;
        int64_t frames = 0;
        const int64_t want = mayRead() ? std::min(budget, piece) : 0;
        const int64_t readNs = m_clock();
        const int64_t waiting = pending;
        const int n = m_reader->readAvailable(
            [&](const unsigned char *data, int count) {
                // Whatever still waits behind these frames was captured after them.
                const int64_t behind = std::max<int64_t>(0, waiting - frames - count - held);
                m_captureEndNs = readNs - behind * 1000000000 / rate;
                if (held > 0)
                    m_captureEndNs = std::min(m_captureEndNs, dueNs(pace.released + frames + count));
                frames += count;
                if (data && m_handlers.data)
                    m_handlers.data(data, count);
            },
            static_cast<int>(want));
        if (n < 0)
            return -1;
        packets += n;
        if (n == 0 || frames == 0)
            break;
        budget -= frames;
        pace.released += frames;
        pending = m_reader->pendingFrames();
    }
    pending = m_reader->pendingFrames();
    if (pending <= 0) {
        pace.idle = true;
        nextMs = -1;
        return packets;
    }
    const int64_t missing
        = std::max<int64_t>(1, std::min<int64_t>(chunkFrames, pending) - std::max<int64_t>(budget, 0));
    nextMs = static_cast<int>(std::max<int64_t>(1, (missing * 1000 + rate - 1) / rate));
    return packets;
}

void CaptureStream::fillSilence(int64_t sinceNs, int64_t &silentFrames, int chunkFrames, const unsigned char *zeros)
{
    if (chunkFrames <= 0)
        return;
    const int64_t rate = m_format.sampleRate > 0 ? m_format.sampleRate : m_reader->sampleRate();
    const int64_t elapsedUs = (m_clock() - sinceNs) / 1000;
    const int64_t chunkUs = chunkFrames * 1000000 / rate;
    while (elapsedUs - silentFrames * 1000000 / rate >= chunkUs) {
        m_captureEndNs = sinceNs + (silentFrames + chunkFrames) * 1000000000 / rate;
        if (m_handlers.data)
            m_handlers.data(zeros, chunkFrames);
        silentFrames += chunkFrames;
    }
}
