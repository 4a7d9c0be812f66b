#pragma once

#include <cstdint>
#include <vector>

// Encoded packets waiting for free pool packets, oldest first, in storage allocated once.
// The mixer releases a burst of packets whenever the system sound's silence arrives in its
// half-second chunks; the pool has only a few audio packets, so they wait here instead of
// being lost, and are dropped only when this is full.
class KsAudioPacketBacklog
{
public:
    struct Packet
    {
        std::vector<unsigned char> bytes; // capacity fixed at init
        int size = 0;
        int64_t pts = 0;
    };

    void init(int slots, int slotBytes);
    void clear();
    // False when full or the packet does not fit a slot (it is then dropped).
    bool push(const unsigned char *data, int bytes, int64_t pts);
    bool empty() const { return m_count == 0; }
    int size() const { return m_count; }
    const Packet &front() const { return m_slots[m_head]; }
    void pop();

private:
    std::vector<Packet> m_slots;
    int m_head = 0;
    int m_count = 0;
};
