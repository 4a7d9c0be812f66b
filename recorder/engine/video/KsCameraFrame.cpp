#include "KsCameraFrame.h"

#include <array>
#include <cstring>
#include <mutex>

namespace {

// The frames published last. A slot's buffer is reused only when no handle outside the ring
// shares it, so a receiver's handle never sees its pixels change.
struct RecentFrames
{
    std::mutex lock;
    std::array<KsCameraFrame, KsCameraFrame::kRecentFrames> frames;
    size_t next = 0;
};

RecentFrames &recentFrames()
{
    static RecentFrames ring;
    return ring;
}

} // namespace

KsCameraFrame KsCameraFrame::publish(const uchar *i420, int size, int width, int height)
{
    if (!i420 || size <= 0)
        return {};
    RecentFrames &ring = recentFrames();
    std::lock_guard<std::mutex> guard(ring.lock);
    KsCameraFrame &slot = ring.frames[ring.next];
    ring.next = (ring.next + 1) % ring.frames.size();
    if (!slot.m_bytes.isDetached() || slot.m_bytes.size() != size)
        slot.m_bytes = QByteArray(size, Qt::Uninitialized);
    std::memcpy(slot.m_bytes.data(), i420, size_t(size));
    slot.m_width = width;
    slot.m_height = height;
    return slot;
}

KsCameraFrame KsCameraFrame::find(const void *data)
{
    if (!data)
        return {};
    RecentFrames &ring = recentFrames();
    std::lock_guard<std::mutex> guard(ring.lock);
    for (const KsCameraFrame &frame : ring.frames) {
        if (!frame.isNull() && frame.data() == data)
            return frame;
    }
    return {};
}
