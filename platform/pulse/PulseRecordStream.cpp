#include "PulseRecordStream.h"

#include "PulseContext.h"

#include <pulse/context.h>
#include <pulse/error.h>
#include <pulse/stream.h>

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

    const size_t bytesPerMs = pa_bytes_per_second(&spec) / 1000;
    pa_buffer_attr attr;
    attr.maxlength = static_cast<uint32_t>(bytesPerMs * bufferMs);
    attr.fragsize = static_cast<uint32_t>(bytesPerMs * fragmentMs);
    attr.tlength = attr.prebuf = attr.minreq = static_cast<uint32_t>(-1);

    PulseLock guard(m_context);
    m_stream = pa_stream_new(m_context.context(), "capture", &spec, nullptr);
    if (!m_stream)
        return -pa_context_errno(m_context.context());
    pa_stream_set_state_callback(m_stream, streamStateChanged, this);
    pa_stream_set_read_callback(m_stream, streamReadable, this);
    const auto flags
        = static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY | PA_STREAM_DONT_MOVE);
    if (pa_stream_connect_record(m_stream, sourceName.c_str(), &attr, flags) < 0) {
        const int error = pa_context_errno(m_context.context());
        releaseLocked();
        return -error;
    }
    for (;;) {
        const pa_stream_state_t state = pa_stream_get_state(m_stream);
        if (state == PA_STREAM_READY)
            return 0;
        if (!PA_STREAM_IS_GOOD(state)) {
            const int error = pa_context_errno(m_context.context());
            releaseLocked();
            return error ? -error : -PA_ERR_NOENTITY;
        }
        m_context.wait();
    }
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
    pa_stream_set_state_callback(m_stream, nullptr, nullptr);
    pa_stream_set_read_callback(m_stream, nullptr, nullptr);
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

int PulseRecordStream::readAvailable(const Reader &read)
{
    if (!m_stream)
        return -1;
    PulseLock guard(m_context);
    int fragments = 0;
    for (;;) {
        if (pa_stream_get_state(m_stream) != PA_STREAM_READY)
            return -1;
        const size_t readable = pa_stream_readable_size(m_stream);
        if (readable == static_cast<size_t>(-1))
            return -1;
        if (readable == 0)
            return fragments;
        const void *data = nullptr;
        size_t bytes = 0;
        if (pa_stream_peek(m_stream, &data, &bytes) < 0)
            return -1;
        if (bytes == 0)
            return fragments;
        // The fragment stays valid until it is dropped; the lock keeps the loop thread from
        // freeing it meanwhile (a removed source unlinks the stream on that thread).
        read(data, bytes);
        ++fragments;
        if (pa_stream_drop(m_stream) < 0)
            return -1;
    }
}

void PulseRecordStream::streamStateChanged(pa_stream *stream, void *userdata)
{
    auto *self = static_cast<PulseRecordStream *>(userdata);
    const pa_stream_state_t state = pa_stream_get_state(stream);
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
