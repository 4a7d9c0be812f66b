/*
 * Keeps the free and filled buffer lists as two fixed rings behind one lock. Each public call
 * locks, works on one ring and returns at once, without waiting.
 */
#include "CAoBufQueue.h"

#include "CEasyLock.h"

bool CAoBufQueue::Ring::push(CQueBuf *buf)
{
    if (m_count == kCapacity)
        return false;
    // The slot after the last item wraps around: head 14 with 3 items writes index (14 + 3) % 16 =
    // 1.
    m_items[size_t((m_head + m_count) % kCapacity)] = buf;
    ++m_count;
    return true;
}

CQueBuf *CAoBufQueue::Ring::pop()
{
    if (m_count == 0)
        return nullptr;
    CQueBuf *buf = m_items[size_t(m_head)];
    // The vacated slot is nulled so the ring holds no pointer to a buffer it no longer lists.
    m_items[size_t(m_head)] = nullptr;
    m_head = (m_head + 1) % kCapacity;
    --m_count;
    return buf;
}

bool CAoBufQueue::put(Ring &ring, CQueBuf *buf)
{
    // A null buffer is refused before locking, so it never takes a slot.
    if (!buf)
        return false;
    CEasyLock guard(&m_lock);
    return ring.push(buf);
}

CQueBuf *CAoBufQueue::take(Ring &ring)
{
    CEasyLock guard(&m_lock);
    return ring.pop();
}

int CAoBufQueue::count(const Ring &ring) const
{
    CEasyLock guard(&m_lock);
    return ring.count();
}

bool CAoBufQueue::putFree(CQueBuf *buf)
{
    return put(m_free, buf);
}

bool CAoBufQueue::putFilled(CQueBuf *buf)
{
    return put(m_filled, buf);
}

CQueBuf *CAoBufQueue::takeFree()
{
    return take(m_free);
}

CQueBuf *CAoBufQueue::takeFilled()
{
    return take(m_filled);
}

int CAoBufQueue::freeCount() const
{
    return count(m_free);
}

int CAoBufQueue::filledCount() const
{
    return count(m_filled);
}

void CAoBufQueue::clear()
{
    CEasyLock guard(&m_lock);
    m_free.clear();
    m_filled.clear();
}
