/*
 * Refuses every packet: 2 for a null or non-photo packet, -1 for a photo.
 */
#include "KsImgCreater.h"

#include "IKsMediaPacket.h"

namespace KsFileModule {

int KsImgCreater::writePacket(IKsMediaPacket *packet)
{
    if (!packet || packet->getType() != IKsMediaPacket::Photo)
        return 2;
    return -1;
}

} // namespace KsFileModule
