#include "KsSnapshot.h"

#include "IKsMediaPacket.h"
#include "IKsModulePoolMgr.h"
#include "KsVideoPacketInfo.h"
#include "KsVideoPipe.h"

#include <QDebug>

KsSnapshot::KsSnapshot(KsVideoPipe &pipe)
    : m_pipe(pipe)
{ }

bool KsSnapshot::take()
{
    int n = m_pending.load();
    while (n > 0) {
        if (m_pending.compare_exchange_weak(n, n - 1))
            return true;
    }
    return false;
}

bool KsSnapshot::push(
    const uint8_t *jpeg, int size, int width, int height, int64_t dts, int64_t pts, const char *noFrameText)
{
    IKsModulePoolMgr *pool = m_pipe.pool;
    IKsMediaPacket *packet = pool ? pool->getFreePhotoPacket(0) : nullptr;
    if (!packet) {
        qDebug() << noFrameText;
        return false;
    }
    KsVideoPacketInfo info;
    info.width = width;
    info.height = height;
    info.dts = dts;
    info.pts = pts;
    packet->setType(IKsMediaPacket::Photo);
    packet->setVideoInfo(info);
    packet->allocate(size);
    if (!jpeg || size <= 0 || packet->writeData(jpeg, size) < 0)
        packet->setSize(0);
    else
        packet->setSize(size);
    return pool->pushPhotoPacket(packet) == 0;
}
