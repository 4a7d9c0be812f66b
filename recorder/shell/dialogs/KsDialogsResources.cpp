/*
 * Registers the dialogs' Qt resource bundle once, however often ksInitDialogsResources runs.
 */
#include "KsDialogsResources.h"

#include <QtGlobal>

#include <mutex>

static void registerResource()
{
    Q_INIT_RESOURCE(recorder_dialogs);
}

void ksInitDialogsResources()
{
    static std::once_flag once;
    std::call_once(once, registerResource);
}
