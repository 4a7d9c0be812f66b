#pragma once

#include <cstdint>

class IKsMediaPacket;

namespace KsFileModule {

// One encoded unit as the muxer takes it. streamKind: 0 video, 1 audio.
struct KsMuxPacket
{
    int streamKind = -1;
    const uint8_t *data = nullptr;
    int size = 0;
    int64_t pts = 0;
    int64_t dts = 0;
    int64_t duration = 0;
    // One frame at the stream's nominal rate, in its time base; 0 when the stream has none.
    int64_t frameTicks = 0;
    int flags = 0;
    int timeBaseNum = 1;
    int timeBaseDen = 1;

    // The packet's presentation time in microseconds (0 for a zero time base).
    double timeUs() const;
};

// Fills out from an audio (type 0) or video (type 1) packet; false for anything else.
bool muxPacketFrom(IKsMediaPacket *packet, KsMuxPacket &out);

} // namespace KsFileModule
