#include "KsPacketStamps.h"

#include <algorithm>
#include <cmath>

void KsPacketStamps::add(int64_t index, int64_t takenMs, double frameRate)
{
    if (!m_haveFirst) {
        m_haveFirst = true;
        m_firstIndex = index;
        m_firstMs = takenMs;
    }
    if (frameRate > 0)
        m_periodMs = 1000.0 / frameRate;
    m_ptsTaken[index] = takenMs;
    m_dtsTaken[index] = takenMs;
}

int64_t KsPacketStamps::frameTime(std::map<int64_t, int64_t> &map, int64_t number) const
{
    auto it = map.find(number);
    if (it == map.end())
        return m_firstMs + int64_t(std::floor(double(number - m_firstIndex) * m_periodMs));
    const int64_t taken = it->second;
    map.erase(it);
    return taken;
}

KsPacketStamps::Stamps KsPacketStamps::take(int64_t pts, int64_t dts)
{
    Stamps s;
    s.pts = frameTime(m_ptsTaken, pts);
    s.dts = std::min(std::max(frameTime(m_dtsTaken, dts), m_lastDts + 1), s.pts);
    m_lastDts = s.dts;
    return s;
}

void KsPacketStamps::clearFrames()
{
    m_ptsTaken.clear();
    m_dtsTaken.clear();
    m_haveFirst = false;
}

void KsPacketStamps::restart()
{
    clearFrames();
    m_lastDts = INT64_MIN;
}
