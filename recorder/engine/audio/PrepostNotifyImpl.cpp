/*
 * Forwards each encoded packet from the mixer to the bound function; with none bound the packet is
 * ignored.
 */
#include "PrepostNotifyImpl.h"

namespace KsAudioModule {

PrepostNotifyImpl::~PrepostNotifyImpl() = default;

void PrepostNotifyImpl::onEncodedData(const unsigned char *data, int bytes, int64_t pts)
{
    if (encoded)
        encoded(data, bytes, pts);
}

} // namespace KsAudioModule
