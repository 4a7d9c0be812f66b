// The data paths of the audio module: captured packets, encoded packets, the recording's end.
#include "IKsMediaPacket.h"
#include "IKsMediaTime.h"
#include "IKsModuleAudioCbk.h"
#include "IKsModulePoolMgr.h"
#include "KsAudioDataMgr.h"
#include "KsAudioLevel.h"

#include <algorithm>
#include <chrono>

namespace KsAudioModule {

void KsAudioDataMgr::onStarted(const std::string &id)
{
    if (m_callback)
        m_callback->OnStarted(id.c_str());
}

void KsAudioDataMgr::onStopped(const std::string &id, long code)
{
    if (m_callback)
        m_callback->OnStoped(id.c_str(), code);
}

void KsAudioDataMgr::onState(const std::string &id, unsigned int state)
{
    if (m_callback)
        m_callback->OnDeviceStateChanged(id.c_str(), state);
}

void KsAudioDataMgr::onEndpointChanged(const std::string &id, const std::string &nowId)
{
    // Told on the capture thread before the new endpoint's first packet, as onData runs.
    if (KsAudioSource *source = sourceOf(id))
        source->sync.endpointChanged();
    if (m_callback)
        m_callback->OnCaptureEndpointChanged(id.c_str(), nowId.c_str());
}

KsAudioSource *KsAudioDataMgr::sourceOf(const std::string &id)
{
    for (KsAudioSource &s : m_sources) {
        if (s.deviceId == id)
            return &s;
    }
    return nullptr;
}

void KsAudioDataMgr::onData(const std::string &id, const unsigned char *data, int frames, int64_t capturedNs)
{
    KsAudioSource *source = sourceOf(id);
    if (!source)
        return;
    if (m_preview) {
        if (m_callback)
            m_callback->OnVolume(id.c_str(), KsAudioLevel::compute(data, frames, source->format));
        return;
    }
    if (!m_mixer || !m_clock)
        return;
    if (m_pool) {
        std::lock_guard<std::mutex> guard(m_backlogLock);
        flushBacklogLocked(0);
    }
    pushToMixer(*source, data, frames, capturedAt(capturedNs));
}

int64_t KsAudioDataMgr::capturedAt(int64_t capturedNs)
{
    const int64_t nowMs = m_clock->getTime();
    if (capturedNs <= 0)
        return nowMs;
    // Stamped when the sound was captured, not when it reached us: on a busy machine the
    // capture thread may read it tens of milliseconds later. One clock for sound and picture.
    const int64_t steadyNs
        = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
              .count();
    const int64_t sinceMs = (steadyNs - capturedNs) / 1000000;
    return nowMs - std::max<int64_t>(0, std::min<int64_t>(sinceMs, nowMs - m_startTime));
}

void KsAudioDataMgr::pushToMixer(KsAudioSource &source, const unsigned char *data, int frames, int64_t nowMs)
{
    // Stamped on the recording clock, so a pause (the clock stands still) leaves no gap.
    const int64_t pts = (nowMs - m_startTime) * source.format.sampleRate / 1000;
    const KsAudioClockSync::Plan plan = source.sync.plan(pts, frames);
    if (plan.silenceFrames > 0)
        pushSilence(source, plan.silenceFrames, std::max<int64_t>(0, pts - frames - plan.silenceFrames));
    const int kept = frames - plan.dropFrames;
    if (kept > 0)
        m_mixer->pushAudio(
            source.index, data + static_cast<size_t>(plan.dropFrames) * source.format.blockAlign, kept, pts);
}

void KsAudioDataMgr::pushSilence(KsAudioSource &source, int64_t frames, int64_t pts)
{
    if (source.format.blockAlign <= 0 || source.zeros.empty())
        return;
    const int64_t piece = static_cast<int64_t>(source.zeros.size()) / source.format.blockAlign;
    while (frames > 0) {
        const int n = static_cast<int>(std::min(frames, piece));
        m_mixer->pushAudio(source.index, source.zeros.data(), n, pts);
        pts += n;
        frames -= n;
    }
}

void KsAudioDataMgr::onEncoded(const unsigned char *data, int bytes, int64_t pts)
{
    if (!m_pool)
        return;
    std::lock_guard<std::mutex> guard(m_backlogLock);
    // On a capture thread nothing waits: packets the pool cannot take now wait in the
    // backlog, and a backlog that is full costs audio, never the capture. Only the end of a
    // recording waits, while the pool's writer frees packets.
    const int waitMs = m_packetWaitMs;
    flushBacklogLocked(waitMs);
    if (m_backlog.empty() && sendToPool(data, bytes, pts, waitMs))
        return;
    if (!m_backlog.push(data, bytes, pts))
        ++m_droppedPackets;
}

void KsAudioDataMgr::flushBacklogLocked(int waitMs)
{
    while (!m_backlog.empty()) {
        const KsAudioPacketBacklog::Packet &p = m_backlog.front();
        if (!sendToPool(p.bytes.data(), p.size, p.pts, waitMs))
            return;
        m_backlog.pop();
    }
}

bool KsAudioDataMgr::sendToPool(const unsigned char *data, int bytes, int64_t pts, int waitMs)
{
    IKsMediaPacket *packet = m_pool->getFreeAudioPacket(waitMs);
    if (!packet)
        return false;
    packet->setType(IKsMediaPacket::Audio);
    packet->allocate(bytes);
    if (packet->writeData(data, bytes) != 0)
        packet->setSize(0);
    KsAudioPacketInfo info;
    info.channels = m_output.channels;
    info.bitRate = m_output.bitRate;
    info.sampleRate = m_output.sampleRate;
    info.pts = info.dts = m_startTime * m_output.sampleRate / 1000 + pts;
    info.timeBaseDen = m_output.sampleRate;
    packet->setAudioInfo(info);
    // A refused packet went back to its free list: the unit is lost, not retried.
    if (m_pool->pushAudioPacket(packet) != 0)
        ++m_droppedPackets;
    return true;
}

int KsAudioDataMgr::drain()
{
    if (m_preview || !m_mixer || !m_started || !m_clock)
        return -1;
    for (KsAudioSource &s : m_sources)
        s.capture->stop();
    // Each source up to the clock, so the track is as long as the recording.
    const int64_t nowMs = m_clock->getTime();
    for (KsAudioSource &s : m_sources) {
        const int64_t expected = (nowMs - m_startTime) * s.format.sampleRate / 1000;
        pushSilence(s, s.sync.padTo(expected), expected);
    }
    m_packetWaitMs = kDrainPacketWaitMs;
    const int rc = m_mixer->drain();
    if (m_pool) {
        std::lock_guard<std::mutex> guard(m_backlogLock);
        flushBacklogLocked(kDrainPacketWaitMs);
        m_droppedPackets += m_backlog.size();
        m_backlog.clear();
    }
    m_packetWaitMs = 0;
    return rc;
}

} // namespace KsAudioModule
