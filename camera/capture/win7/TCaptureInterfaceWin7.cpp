/*
 * Exports the C entry that builds this back end's capture object.
 */
#include "TCaputure_USBSharedImp.h"

extern "C" TCAPTURE_API TCapture *newTCaptureLow(int type)
{
    return type == TCaptureType_USBShared ? new TCaputure_USBSharedImp : nullptr;
}
