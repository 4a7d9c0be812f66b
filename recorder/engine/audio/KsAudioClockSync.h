#pragma once

#include <cstdint>

// Keeps one source's sample count in step with the recording clock. The AAC track's time
// is its sample count, so a source that delivers more than the clock ran (data the endpoint
// buffered during a pause, a device clock that runs fast) loses the surplus, and one that
// stays behind (start-up latency, a slow device clock, lost packets) gets silence first.
class KsAudioClockSync
{
public:
    struct Plan
    {
        int64_t silenceFrames = 0; // to push before the packet
        int dropFrames = 0; // to skip at the packet's start
    };

    // Surplus beyond this is dropped: capture never runs ahead of the clock by itself.
    static constexpr int kAheadToleranceMs = 20;
    // A source may keep a steady lead below the tolerance (where a change of endpoint left
    // it), and a busy machine stamps single packets this much early. Cutting sound for such a
    // packet clicks in the middle of speech: only a surplus beyond the lead of the last
    // moments plus this is buffered audio, cut at once. A lead above the tolerance that
    // persists through a window is cut at its end.
    static constexpr int kStampJitterMs = 10;
    static constexpr int kRecentMs = 250;
    // A lag that persists through a whole window above this is filled. The window spans
    // several of the capture library's 500 ms silence bursts, so burst gaps are not lag.
    static constexpr int kBehindToleranceMs = 40;
    static constexpr int kWindowMs = 2000;
    // The lag left after a fill: about one capture fragment.
    static constexpr int kTargetLagMs = 10;

    explicit KsAudioClockSync(int sampleRate = 48000);
    void reset(int sampleRate);
    // Another endpoint feeds the source from its next packet on: that packet is placed at the
    // clock as the first one was (the gap filled, or its lead cut at the junction), and leads
    // count from there, not from the endpoint before it.
    void endpointChanged() { m_first = true; }

    // expectedFrames: the clock's time since the start, in this source's frames.
    Plan plan(int64_t expectedFrames, int frames);
    // The silence that brings the source up to the clock at the end of a recording.
    int64_t padTo(int64_t expectedFrames);

    int64_t deliveredFrames() const { return m_delivered; }
    int64_t droppedFrames() const { return m_dropped; }
    int64_t insertedFrames() const { return m_inserted; }

private:
    int64_t framesOf(int ms) const { return static_cast<int64_t>(m_rate) * ms / 1000; }
    void noteLead(int64_t expectedFrames, int64_t lead);
    void restartWindows(int64_t expectedFrames, int64_t lag);

    int m_rate = 48000;
    bool m_first = true;
    int64_t m_delivered = 0;
    int64_t m_dropped = 0;
    int64_t m_inserted = 0;
    int64_t m_windowStart = 0;
    int64_t m_windowMinLag = 0;
    int64_t m_windowMinLead = 0;
    // The least lead of the current and the previous recent span.
    int64_t m_recentStart = 0;
    int64_t m_recentMinLead = 0;
    int64_t m_previousMinLead = 0;
};
