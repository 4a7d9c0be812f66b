/*
 * Registers the library's two resource bundles once per process, then calls the helpers' own
 * resource setup on every call.
 */
#include "KsLibraryResources.h"

#include "KsWidgetHelpers.h"

#include <QtGlobal>

#include <mutex>

static void initLibraryResource()
{
    Q_INIT_RESOURCE(recorder_library);
    Q_INIT_RESOURCE(recorder_library_icons);
}

namespace KsLibraryResources {

void init()
{
    static std::once_flag once;
    std::call_once(once, initLibraryResource);
    KsWidgetHelpers::initResources();
}

} // namespace KsLibraryResources
