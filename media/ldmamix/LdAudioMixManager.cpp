/*
 * Mixes PCM inputs through a filter graph and encodes the mix. init stores the formats, sizes the
 * output buffer and builds the graph, and start opens the encoder. Each pushAudio copies samples
 * into a frame and feeds the graph. It then encodes every mixed frame ready and passes each packet
 * to the notify object through the output buffer. drain ends the inputs and flushes the encoder,
 * and uninit stops and clears everything so init can run again.
 */
#include "LdAudioMixManager.h"

extern "C" {
#include <libavutil/channel_layout.h>
#include <libavutil/log.h>
#include <libavutil/samplefmt.h>
}

#include <cstring>
#include <new>

using LdAudio::PrepostAPI::AudioFormatRecord;

namespace {

// Room for one encoded packet per output channel; AAC needs at most 768 bytes per channel.
constexpr int kOutputBytesPerChannel = 4096;

} // namespace

LdAudioMixManager::~LdAudioMixManager()
{
    // The host may destroy its notify object first; a mixer going away tells nobody.
    m_notify = nullptr;
    uninit();
}

int LdAudioMixManager::init(int count, const AudioFormatRecord *inputs, const AudioFormatRecord *output)
{
    // Rejects null formats or a non-positive count with -1 before anything changes.
    if (!inputs || !output || count <= 0)
        return -1;
    // Copies the records, so the caller's array need not outlive the call.
    m_inputs.insert(m_inputs.end(), inputs, inputs + count);
    m_output = *output;
    try {
        // For example, 2 output channels give 8192 bytes; 0 or negative channels count as 1 and
        // give 4096.
        m_outputBuffer.assign(
            static_cast<size_t>(output->channels > 0 ? output->channels : 1) * kOutputBytesPerChannel, 0);
    } catch (const std::bad_alloc &) {
        return 2;
    }
    m_drained = false;
    // The result is the graph build's own code.
    return m_graph.build(m_inputs, m_output);
}

int LdAudioMixManager::start()
{
    // 1 when already started; the encoder is not reopened.
    if (m_started)
        return 1;
    const int rc = m_encoder.open(m_output);
    if (rc != 0)
        return rc;
    if (m_notify)
        m_notify->onStart();
    // Set only after the encoder opened, so a failed open leaves the mixer stopped and start can
    // be retried.
    m_started = true;
    return 0;
}

int LdAudioMixManager::fillInputFrame(AVFrame *frame, int input, const void *data, int samples, int64_t pts) const
{
    const AudioFormatRecord &format = m_inputs[input];
    const auto sampleFormat = static_cast<AVSampleFormat>(format.sampleFormat);
    frame->sample_rate = format.sampleRate;
    frame->format = sampleFormat;
    av_channel_layout_default(&frame->ch_layout, format.channels);
    frame->nb_samples = samples;
    frame->pts = pts;
    // Allocates room for nb_samples in the format and layout set above; alignment 0 lets FFmpeg
    // choose.
    if (av_frame_get_buffer(frame, 0) < 0)
        return -1;
    // The graph was built for this input's format, so its frame size rules the copy.
    const size_t bytes
        = static_cast<size_t>(samples) * format.channels * static_cast<size_t>(av_get_bytes_per_sample(sampleFormat));
    // Copies all channels into the first plane. For example, 1024 stereo 16-bit samples make 1024
    // × 2 × 2 = 4096 bytes.
    std::memcpy(frame->data[0], data, bytes);
    return 0;
}

int LdAudioMixManager::pushAudio(int input, const void *data, int samples, int64_t pts)
{
    // Pushes from several threads, and drain, enter the graph and encoder one at a time.
    std::lock_guard<std::mutex> guard(m_mixerLock);
    // -1 when not started, already drained, without a graph, for an out-of-range input, null data
    // or no samples.
    if (!m_started || m_drained || !m_graph.isBuilt() || input < 0 || input >= static_cast<int>(m_inputs.size())
        || !data || samples <= 0)
        return -1;
    FramePtr in(av_frame_alloc());
    if (!in)
        return 1;
    if (fillInputFrame(in.get(), input, data, samples, pts) != 0)
        return 1;
    if (m_graph.feed(input, in.get()) < 0) {
        av_log(nullptr, AV_LOG_ERROR, "Error while feeding the filtergraph\n");
        return -1;
    }
    // 0 once the graph has no more ready frames, -1 on a graph or encoder error.
    return encodeWaitingMix();
}

int LdAudioMixManager::encodeWaitingMix()
{
    FramePtr mixed(av_frame_alloc());
    if (!mixed)
        return 1;
    // Everything the graph has ready is encoded now, so no backlog builds up in the sink.
    for (;;) {
        const int rc = m_graph.pull(mixed.get());
        // EAGAIN means the graph needs more input; EOF comes after endInputs. Both end the loop
        // with success.
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return 0;
        if (rc < 0)
            return -1;
        // Each packet the encoder emits reaches deliver before encodeSamples returns.
        const int encoded = m_encoder.encodeSamples(*mixed, [this](const AVPacket &p) { deliver(p); });
        // Empties the frame so the next pull fills a clean one.
        av_frame_unref(mixed.get());
        if (encoded < 0)
            return -1;
    }
}

void LdAudioMixManager::deliver(const AVPacket &packet)
{
    if (packet.size <= 0)
        return;
    // The buffer grows to fit a larger packet and is never shrunk here.
    if (static_cast<size_t>(packet.size) > m_outputBuffer.size())
        m_outputBuffer.resize(static_cast<size_t>(packet.size));
    std::memcpy(m_outputBuffer.data(), packet.data, static_cast<size_t>(packet.size));
    // The data stays valid until the next deliver overwrites the buffer.
    if (m_notify)
        m_notify->onEncodedData(m_outputBuffer.data(), packet.size, packet.pts);
}

int LdAudioMixManager::drain()
{
    std::lock_guard<std::mutex> guard(m_mixerLock);
    if (!m_started || m_drained)
        return -1;
    // Set before the work, so later pushes and drains fail even if encoding fails.
    m_drained = true;
    m_graph.endInputs();
    int rc = encodeWaitingMix();
    // The encoder is flushed even when mixing failed; rc keeps the first failure.
    const int flushed = m_encoder.flush([this](const AVPacket &p) { deliver(p); });
    if (rc == 0 && flushed < 0)
        rc = -1;
    return rc;
}

void LdAudioMixManager::stop()
{
    if (!m_started)
        return;
    m_encoder.close();
    // onStop comes after the encoder is closed.
    if (m_notify)
        m_notify->onStop();
    m_started = false;
}

int LdAudioMixManager::uninit()
{
    if (m_started)
        stop();
    // shrink_to_fit releases the buffer's memory, and m_drained is cleared so pushes work after
    // the next init.
    m_graph.reset();
    m_outputBuffer.clear();
    m_outputBuffer.shrink_to_fit();
    m_inputs.clear();
    m_drained = false;
    return 0;
}
