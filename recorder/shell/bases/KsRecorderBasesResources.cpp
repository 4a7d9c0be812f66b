/*
 * Registers both Qt resource collections of the bases library exactly once, even across threads.
 */
#include "KsRecorderBasesResources.h"

#include <QtGlobal>

#include <mutex>

static void registerResource()
{
    Q_INIT_RESOURCE(recorder_bases);
    Q_INIT_RESOURCE(recorder_bases_icons);
}

void ksInitRecorderBasesResources()
{
    static std::once_flag once;
    std::call_once(once, registerResource);
}
