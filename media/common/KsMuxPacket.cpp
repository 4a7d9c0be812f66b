/*
 * Converts an IKsMediaPacket into the KsMuxPacket the muxer takes, and gives a packet's
 * presentation time in microseconds. Video becomes stream kind 0 and audio kind 1.
 */
#include "KsMuxPacket.h"

#include "IKsMediaPacket.h"

#include <algorithm>
#include <cmath>

namespace KsFileModule {

double KsMuxPacket::timeUs() const
{
    if (timeBaseDen == 0)
        return 0;
    // For example, pts 3003 in a 1/30000 time base gives 3003 × 1000000 / 30000 = 100100 µs.
    return double(pts) * 1000000.0 * timeBaseNum / timeBaseDen;
}

bool muxPacketFrom(IKsMediaPacket *packet, KsMuxPacket &out)
{
    if (!packet)
        return false;
    out.data = packet->getData();
    out.size = packet->getSize();
    out.duration = 0;
    out.frameTicks = 0;
    // The time base is always 1/timeBaseDen, taken from the packet's info.
    out.timeBaseNum = 1;
    if (packet->getType() == IKsMediaPacket::Video) {
        KsVideoPacketInfo info;
        packet->getVideoInfo(&info);
        out.streamKind = 0;
        out.flags = info.keyFrame ? 1 : 0;
        out.pts = info.pts;
        out.dts = info.dts;
        out.timeBaseDen = info.timeBaseDen;
        // Ticks per frame, at least 1. For example, 1001 at 29.97 fps in 1/30000, or 6000 at 15
        // fps in 1/90000. With no frame rate it stays 0.
        if (info.frameRateNum > 0 && info.frameRateDen > 0)
            out.frameTicks
                = std::max<int64_t>(1, std::llround(double(info.timeBaseDen) * info.frameRateDen / info.frameRateNum));
        return true;
    }
    if (packet->getType() == IKsMediaPacket::Audio) {
        KsAudioPacketInfo info;
        packet->getAudioInfo(&info);
        out.streamKind = 1;
        // Every audio unit is flagged as key.
        out.flags = 1;
        out.pts = info.pts;
        out.dts = info.dts;
        out.timeBaseDen = info.timeBaseDen;
        return true;
    }
    // Other types return false, with data and size already overwritten.
    return false;
}

} // namespace KsFileModule
