#pragma once

extern "C" {
#include <libavcodec/packet.h>
}

namespace KsFileModule {

// Frees a packet of av_packet_alloc() when its std::unique_ptr goes.
struct PacketDeleter
{
    void operator()(AVPacket *p) const { av_packet_free(&p); }
};

} // namespace KsFileModule
