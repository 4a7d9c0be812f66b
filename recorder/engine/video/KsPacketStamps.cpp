/*
 * Maps codec picture numbers to grid slots through two maps, one per stamp kind. add fills both
 * maps, and take consumes one entry from each.
 */
#include "KsPacketStamps.h"

#include <algorithm>

void KsPacketStamps::add(int64_t number, int64_t slot)
{
    if (!m_haveFirst) {
        m_haveFirst = true;
        m_firstNumber = number;
        m_firstSlot = slot;
    }
    m_ptsSlots[number] = slot;
    m_dtsSlots[number] = slot;
}

int64_t KsPacketStamps::slotOf(std::map<int64_t, int64_t> &map, int64_t number) const
{
    auto it = map.find(number);
    // An unknown number is counted from the first picture: if number 3 sits at slot 10, number 1
    // gives slot 8.
    if (it == map.end())
        return m_firstSlot + (number - m_firstNumber);
    const int64_t slot = it->second;
    map.erase(it);
    return slot;
}

KsPacketStamps::Stamps KsPacketStamps::take(int64_t pts, int64_t dts)
{
    Stamps s;
    s.pts = slotOf(m_ptsSlots, pts);
    // dts stays above the previous dts and never exceeds pts.
    s.dts = std::min(std::max(slotOf(m_dtsSlots, dts), m_lastDts + 1), s.pts);
    m_lastDts = s.dts;
    return s;
}

void KsPacketStamps::clearFrames()
{
    m_ptsSlots.clear();
    m_dtsSlots.clear();
    m_haveFirst = false;
}

void KsPacketStamps::restart()
{
    clearFrames();
    m_lastDts = INT64_MIN;
}
