#pragma once

#include "CEslCritSection.h"

#include <array>

class CQueBuf;

// The free and filled lists of the playback pool. Both are fixed rings, so neither the host's
// push nor the audio callback ever allocates, and a take never waits: it finds a buffer or
// returns null.
class CAoBufQueue
{
public:
    static constexpr int kCapacity = 16;

    CAoBufQueue() = default;
    CAoBufQueue(const CAoBufQueue &) = delete;
    CAoBufQueue &operator=(const CAoBufQueue &) = delete;

    // false when the list already holds kCapacity buffers (the buffer is not listed).
    bool putFree(CQueBuf *buf);
    bool putFilled(CQueBuf *buf);
    // The head of the list, or null when it is empty.
    CQueBuf *takeFree();
    CQueBuf *takeFilled();

    int freeCount() const;
    int filledCount() const;
    // Forgets every listed buffer (they belong to the pool's owner).
    void clear();

private:
    class Ring
    {
    public:
        bool push(CQueBuf *buf);
        CQueBuf *pop();
        int count() const { return m_count; }
        void clear() { m_head = m_count = 0; }

    private:
        std::array<CQueBuf *, kCapacity> m_items {};
        int m_head = 0;
        int m_count = 0;
    };

    bool put(Ring &ring, CQueBuf *buf);
    CQueBuf *take(Ring &ring);
    int count(const Ring &ring) const;

    mutable CEslCritSection m_lock;
    Ring m_free;
    Ring m_filled;
};
