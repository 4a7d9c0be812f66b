/*
 * Hands out the camera-sharing service proxy as a shared interface pointer.
 */
#include "TUSBSharedPS.h"

#include "TUsbSharedHelperPS.h"

std::shared_ptr<IUsbSharedHelper> createUsbSharedHelperPS()
{
    return std::make_shared<TUsbSharedHelperPS>();
}
