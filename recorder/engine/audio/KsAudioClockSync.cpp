#include "KsAudioClockSync.h"

#include <algorithm>

KsAudioClockSync::KsAudioClockSync(int sampleRate)
{
    reset(sampleRate);
}

void KsAudioClockSync::reset(int sampleRate)
{
    m_rate = sampleRate > 0 ? sampleRate : 48000;
    m_first = true;
    m_delivered = 0;
    m_dropped = 0;
    m_inserted = 0;
    restartWindows(0, 0);
    m_recentStart = 0;
    m_recentMinLead = m_previousMinLead = 0;
}

void KsAudioClockSync::restartWindows(int64_t expectedFrames, int64_t lag)
{
    m_windowStart = expectedFrames;
    m_windowMinLag = lag;
    m_windowMinLead = -lag;
}

void KsAudioClockSync::noteLead(int64_t expectedFrames, int64_t lead)
{
    if (expectedFrames - m_recentStart >= framesOf(kRecentMs)) {
        m_recentStart = expectedFrames;
        m_previousMinLead = m_recentMinLead;
        m_recentMinLead = lead;
    }
    m_recentMinLead = std::min(m_recentMinLead, lead);
}

KsAudioClockSync::Plan KsAudioClockSync::plan(int64_t expectedFrames, int frames)
{
    Plan p;
    if (frames <= 0)
        return p;

    // The packet ends about now: where the clock says it should.
    const int64_t lag = expectedFrames - (m_delivered + frames);
    if (m_first) {
        // Start-up latency: the first packet belongs at the clock's current time; audio the
        // endpoint held from before the start is cut to the same point. A packet that ends
        // before that point (before the start, or behind where the endpoint before this one
        // ended) goes whole and the next one is placed: the cut lies before any sound kept.
        p.silenceFrames = std::max<int64_t>(0, lag);
        p.dropFrames = static_cast<int>(std::min<int64_t>(frames, std::max<int64_t>(0, -lag)));
        m_first = -lag >= frames;
        restartWindows(expectedFrames, lag - p.silenceFrames + p.dropFrames);
        m_recentStart = expectedFrames;
        m_recentMinLead = m_previousMinLead = m_windowMinLead;
    } else if (-lag > framesOf(kAheadToleranceMs)
        && -lag > std::min(m_recentMinLead, m_previousMinLead) + framesOf(kStampJitterMs)) {
        p.dropFrames = static_cast<int>(std::min<int64_t>(frames, -lag));
    } else {
        m_windowMinLag = std::min(m_windowMinLag, lag);
        m_windowMinLead = std::min(m_windowMinLead, -lag);
        noteLead(expectedFrames, -lag);
        if (expectedFrames - m_windowStart >= framesOf(kWindowMs)) {
            if (m_windowMinLag > framesOf(kBehindToleranceMs))
                p.silenceFrames = m_windowMinLag - framesOf(kTargetLagMs);
            else if (m_windowMinLead > framesOf(kAheadToleranceMs))
                p.dropFrames = static_cast<int>(std::min<int64_t>(frames, m_windowMinLead));
            restartWindows(expectedFrames, lag - p.silenceFrames + p.dropFrames);
        }
    }
    m_delivered += p.silenceFrames + (frames - p.dropFrames);
    m_inserted += p.silenceFrames;
    m_dropped += p.dropFrames;
    return p;
}

int64_t KsAudioClockSync::padTo(int64_t expectedFrames)
{
    const int64_t missing = std::max<int64_t>(0, expectedFrames - m_delivered);
    m_delivered += missing;
    m_inserted += missing;
    return missing;
}
