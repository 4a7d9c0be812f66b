/*
 * Keeps a fixed ring of packet slots whose storage is allocated once by init; push copies into the
 * slot after the last queued one, front reads the oldest and pop advances past it.
 */
#include "KsAudioPacketBacklog.h"

#include <cstring>

void KsAudioPacketBacklog::init(int slots, int slotBytes)
{
    // Every slot gets slotBytes of storage up front, so push never allocates; a packet larger than
    // that is refused.
    m_slots.assign(static_cast<size_t>(slots), Packet {});
    for (Packet &p : m_slots)
        p.bytes.resize(static_cast<size_t>(slotBytes));
    clear();
}

void KsAudioPacketBacklog::clear()
{
    m_head = 0;
    m_count = 0;
}

bool KsAudioPacketBacklog::push(const unsigned char *data, int bytes, int64_t pts)
{
    if (m_count == static_cast<int>(m_slots.size()) || bytes < 0)
        return false;
    Packet &p = m_slots[(m_head + m_count) % m_slots.size()];
    if (static_cast<size_t>(bytes) > p.bytes.size())
        return false;
    std::memcpy(p.bytes.data(), data, static_cast<size_t>(bytes));
    p.size = bytes;
    p.pts = pts;
    ++m_count;
    return true;
}

void KsAudioPacketBacklog::pop()
{
    if (m_count == 0)
        return;
    // Wraps the head around the ring, so with 4 slots a head of 3 moves to 0.
    m_head = (m_head + 1) % static_cast<int>(m_slots.size());
    --m_count;
}
