/*
 * Wraps a libpulse record stream. open() probes the source's latency, sizes the server buffer,
 * connects corked, then blocks on the context until the stream is ready or fails. The loop-thread
 * callbacks only pass readiness on to the caller's handler, and the caller then pulls data with
 * readAvailable(). m_offset remembers how much of the peeked fragment has already gone out, across
 * calls. Every method that touches the stream takes the context lock, and releaseLocked() expects
 * it held.
 */
#include "PulseRecordStream.h"

#include "PulseContext.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/introspect.h>
#include <pulse/stream.h>

#include <algorithm>

namespace {

// Filled by sourceInfoReceived; found stays false for an unknown source name, and the fragment
// length is then used as the block.
struct SourceLatency
{
    bool found = false;
    bool dynamic = false;
    pa_usec_t configured = 0;
};

void sourceInfoReceived(pa_context *, const pa_source_info *info, int eol, void *userdata)
{
    // The final call of a reply carries eol and no info, so it must not overwrite what the real
    // entry stored.
    if (eol != 0 || !info)
        return;
    auto *latency = static_cast<SourceLatency *>(userdata);
    latency->found = true;
    latency->dynamic = (info->flags & PA_SOURCE_DYNAMIC_LATENCY) != 0;
    latency->configured = info->configured_latency;
}

} // namespace

PulseRecordStream::PulseRecordStream(PulseContext &context)
    : m_context(context)
{ }

PulseRecordStream::~PulseRecordStream()
{
    close();
}

int PulseRecordStream::open(const std::string &sourceName, uint32_t sampleRate, uint8_t channels, int bufferMs,
    int fragmentMs, ReadyHandler ready)
{
    if (m_stream)
        return -PA_ERR_EXIST;
    pa_sample_spec spec;
    spec.format = PA_SAMPLE_FLOAT32LE;
    spec.rate = sampleRate;
    spec.channels = channels;
    if (!pa_sample_spec_valid(&spec))
        return -PA_ERR_INVALID;
    m_rate = sampleRate;
    m_channels = channels;
    m_ready = std::move(ready);

    PulseLock guard(m_context);
    m_offset = 0;
    // The probe waits for its reply under this lock, so m_blockUs is known before the buffer size
    // below uses it.
    m_blockUs = sourceBlockUsLocked(sourceName, static_cast<uint64_t>(fragmentMs) * 1000);

    // A source with a fixed latency hands over that much audio at once: a buffer smaller
    // than one block would lose part of every block.
    const size_t bytesPerMs = pa_bytes_per_second(&spec) / 1000;
    pa_buffer_attr attr;
    // For example, 48000 Hz stereo float gives 384 bytes per ms, so bufferMs 200 with a 10 ms
    // block gives 76800 + 3840 = 80640 bytes.
    attr.maxlength = static_cast<uint32_t>(bytesPerMs * bufferMs + pa_usec_to_bytes(m_blockUs, &spec));
    attr.fragsize = static_cast<uint32_t>(bytesPerMs * fragmentMs);
    attr.tlength = attr.prebuf = attr.minreq = static_cast<uint32_t>(-1);

    m_stream = pa_stream_new(m_context.context(), "capture", &spec, nullptr);
    if (!m_stream)
        return -pa_context_errno(m_context.context());
    // The callbacks are set before connecting, so the READY transition cannot be missed.
    pa_stream_set_state_callback(m_stream, streamStateChanged, this);
    pa_stream_set_read_callback(m_stream, streamReadable, this);
    const auto flags
        = static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
    if (pa_stream_connect_record(m_stream, sourceName.c_str(), &attr, flags) < 0) {
        const int error = pa_context_errno(m_context.context());
        releaseLocked();
        return -error;
    }
    // Each wake re-reads the state; streamStateChanged signals the context on READY and on
    // failure.
    for (;;) {
        const pa_stream_state_t state = pa_stream_get_state(m_stream);
        if (state == PA_STREAM_READY)
            return 0;
        if (!PA_STREAM_IS_GOOD(state)) {
            const int error = pa_context_errno(m_context.context());
            releaseLocked();
            // A failed stream may leave no context error set, and the source is then reported as
            // missing.
            return error ? -error : -PA_ERR_NOENTITY;
        }
        m_context.wait();
    }
}

// A dynamic-latency source follows the fragment size the stream asks for. A fixed one delivers
// blocks of its configured latency: a 10 ms fragment with a 25000 us fixed latency gives 25000.
// The caller holds the lock.
uint64_t PulseRecordStream::sourceBlockUsLocked(const std::string &sourceName, uint64_t fragmentUs)
{
    SourceLatency latency;
    m_context.waitOperation(
        pa_context_get_source_info_by_name(m_context.context(), sourceName.c_str(), sourceInfoReceived, &latency));
    if (!latency.found || latency.dynamic)
        return fragmentUs;
    return std::max<uint64_t>(fragmentUs, latency.configured);
}

void PulseRecordStream::close()
{
    if (!m_stream)
        return;
    PulseLock guard(m_context);
    releaseLocked();
}

void PulseRecordStream::releaseLocked()
{
    // The callbacks are detached first, so no loop-thread call reaches this object after the
    // stream is freed.
    pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    pa_stream_set_read_callback(m_stream, nullptr, nullptr);
    // Only a stream that is still connecting or connected is disconnected; a failed one is just
    // unreferenced.
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(m_stream)))
        pa_stream_disconnect(m_stream);
    pa_stream_unref(m_stream);
    m_stream = nullptr;
}

int PulseRecordStream::setCorked(bool corked)
{
    if (!m_stream)
        return -PA_ERR_BADSTATE;
    PulseLock guard(m_context);
    if (pa_stream_get_state(m_stream) != PA_STREAM_READY)
        return -PA_ERR_BADSTATE;
    if (!m_context.waitOperation(pa_stream_cork(m_stream, corked ? 1 : 0, nullptr, nullptr)))
        return -pa_context_errno(m_context.context());
    return 0;
}

int PulseRecordStream::readAvailable(const Reader &read, size_t maxBytes)
{
    if (!m_stream)
        return -1;
    PulseLock guard(m_context);
    if (pa_stream_get_state(m_stream) != PA_STREAM_READY)
        return -1;
    const size_t frameBytes = pa_frame_size(pa_stream_get_sample_spec(m_stream));
    int pieces = 0;
    // Only whole frames go out: with 8-byte frames, maxBytes 1003 allows 1000.
    size_t left = maxBytes - maxBytes % frameBytes;
    while (left > 0) {
        if (pa_stream_get_state(m_stream) != PA_STREAM_READY)
            return -1;
        const size_t readable = pa_stream_readable_size(m_stream);
        if (readable == static_cast<size_t>(-1))
            return -1;
        if (readable == 0)
            return pieces;
        const void *data = nullptr;
        size_t bytes = 0;
        // The same fragment comes back until it is dropped, so a part of it can wait.
        if (pa_stream_peek(m_stream, &data, &bytes) < 0)
            return -1;
        if (bytes == 0)
            return pieces;
        // An offset past the peeked size means a different fragment is now at the front, so
        // reading starts at its beginning.
        if (m_offset >= bytes)
            m_offset = 0;
        const size_t rest = bytes - m_offset;
        // A hole goes out whole: it carries no samples.
        size_t piece = data ? std::min(rest, left) : rest;
        // A sliver left at the fragment's end goes with this piece rather than on its own.
        if (piece < rest && rest - piece < piece / 2)
            piece = rest;
        // The fragment stays valid until it is dropped; the lock keeps the loop thread from
        // freeing it meanwhile (a removed source unlinks the stream on that thread).
        read(data ? static_cast<const unsigned char *>(data) + m_offset : nullptr, piece);
        ++pieces;
        // The min keeps left from wrapping when a hole or the sliver rule handed out more than was
        // left.
        left -= std::min(left, piece);
        m_offset += piece;
        // The rest stays peeked without being dropped, and the next call resumes at m_offset.
        if (m_offset < bytes)
            return pieces;
        m_offset = 0;
        if (pa_stream_drop(m_stream) < 0)
            return -1;
    }
    return pieces;
}

size_t PulseRecordStream::pendingBytes()
{
    if (!m_stream)
        return 0;
    PulseLock guard(m_context);
    if (pa_stream_get_state(m_stream) != PA_STREAM_READY)
        return 0;
    const size_t readable = pa_stream_readable_size(m_stream);
    if (readable == static_cast<size_t>(-1))
        return 0;
    // The readable size still counts the part of the peeked fragment already handed out.
    return readable > m_offset ? readable - m_offset : 0;
}

void PulseRecordStream::streamStateChanged(pa_stream *stream, void *userdata)
{
    auto *self = static_cast<PulseRecordStream *>(userdata);
    const pa_stream_state_t state = pa_stream_get_state(stream);
    // Wakes the waiter in open(), and lets the reader find a broken stream through the -1 from
    // readAvailable.
    if (state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state)) {
        self->m_context.signalAll();
        self->notifyReady();
    }
}

void PulseRecordStream::streamReadable(pa_stream *, size_t, void *userdata)
{
    static_cast<PulseRecordStream *>(userdata)->notifyReady();
}

void PulseRecordStream::notifyReady()
{
    if (m_ready)
        m_ready();
}
