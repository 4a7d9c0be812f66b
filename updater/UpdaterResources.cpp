/*
 * Registers the images and translations resources on the first call only, through a function-local
 * static.
 */
#include "UpdaterResources.h"

#include <QtGlobal>

static void initResourcesOnce()
{
    Q_INIT_RESOURCE(updater_images);
    Q_INIT_RESOURCE(updater_translations);
}

void initUpdaterResources()
{
    static const bool done = (initResourcesOnce(), true);
    Q_UNUSED(done)
}
