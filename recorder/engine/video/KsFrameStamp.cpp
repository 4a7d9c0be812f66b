#include "KsFrameStamp.h"

#include <algorithm>
#include <cmath>

namespace {

double fraction(double v)
{
    return v - std::floor(v);
}

// v moved by whole frames into [-0.5, 0.5).
double aroundZero(double v)
{
    return v - std::floor(v + 0.5);
}

// How far past half a frame the offset may move before it turns to the other side. The median
// of a steady capture near half a frame wavers across it with a few ms of jitter; turning at
// once moved every later picture a slot back and forth, a picture lost at each turn. 0.2 was
// the smallest margin that lost no picture with up to 8 ms of jitter at 25 fps (0.15 still
// lost some); a stamp is then off its time by at most 0.7 of a frame.
constexpr double kSideMargin = 0.2;

} // namespace

int64_t KsFrameStamp::place(int64_t takenMs, KsFrameRate rate)
{
    if (m_last == kDrop) {
        // The first picture is not learnt from: the capture's first tick comes while
        // everything else starts, as late as the machine is busy.
        m_rate = rate.num > 0 && rate.den > 0 ? rate : KsFrameRate { 25, 1 };
        m_last = 0;
        return 0;
    }
    const double position = double(takenMs) * m_rate.num / (1000.0 * m_rate.den);
    // Without a phase yet (the second picture, or the first after a resume) the nearest slot.
    const double offset = m_recent.empty() ? 0.0 : m_offset;
    const int64_t slot = std::llround(position - offset);
    learnPhase(position);
    if (slot <= m_last)
        return kDrop;
    m_last = slot;
    return slot;
}

void KsFrameStamp::restart()
{
    m_rate = KsFrameRate();
    m_last = kDrop;
    resume();
}

void KsFrameStamp::resume()
{
    m_recent.clear();
    m_next = 0;
    m_phase = 0.0;
    m_offset = 0.0;
}

void KsFrameStamp::learnPhase(double position)
{
    const double phase = fraction(position);
    const bool first = m_recent.empty();
    if (first)
        m_phase = phase;
    if (m_recent.size() < size_t(kPhaseWindow))
        m_recent.push_back(phase);
    else
        m_recent[m_next] = phase;
    m_next = (m_next + 1) % size_t(kPhaseWindow);
    m_phase = phaseOf();
    if (first) {
        m_offset = aroundZero(m_phase);
        return;
    }
    // The offset follows the phase through half a frame and turns only well past it: turning
    // down leaves a slot empty (pictures slower than the grid), turning up drops a picture
    // (faster than the grid).
    m_offset += aroundZero(m_phase - m_offset);
    if (m_offset > 0.5 + kSideMargin)
        m_offset -= 1.0;
    else if (m_offset < -0.5 - kSideMargin)
        m_offset += 1.0;
}

double KsFrameStamp::phaseOf() const
{
    // The lower median: pictures come late, never early, so of two the earlier is the tick's.
    double deviations[kPhaseWindow];
    const size_t n = m_recent.size();
    for (size_t i = 0; i < n; ++i)
        deviations[i] = aroundZero(m_recent[i] - m_phase);
    const size_t mid = (n - 1) / 2;
    std::nth_element(deviations, deviations + mid, deviations + n);
    return fraction(m_phase + deviations[mid]);
}

int64_t KsFrameStamp::advance(int64_t base, double frameRate, int64_t clockMs, int64_t index, bool anyCounted)
{
    const double expected = frameRate * double(clockMs) / 1000.0;
    const int64_t d = int64_t(expected - double(index));
    if (d > base && anyCounted)
        return d;
    return base;
}
