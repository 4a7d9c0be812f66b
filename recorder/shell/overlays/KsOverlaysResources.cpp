/*
 * Registers both overlay resource sets with Qt once, however often ksInitOverlaysResources is
 * called.
 */
#include "KsOverlaysResources.h"

#include <QtGlobal>

#include <mutex>

static void registerResources()
{
    Q_INIT_RESOURCE(recorder_overlays);
    Q_INIT_RESOURCE(recorder_overlays_icons);
}

void ksInitOverlaysResources()
{
    static std::once_flag once;
    std::call_once(once, registerResources);
}
