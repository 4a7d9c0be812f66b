#include "KsMainWindowResources.h"

#include "KsRecorderBasesResources.h"

#include <QtGlobal>

#include <mutex>

static void registerResource()
{
    Q_INIT_RESOURCE(recorder_mainwindow);
    Q_INIT_RESOURCE(recorder_mainwindow_icons);
}

void ksInitMainWindowResources()
{
    static std::once_flag once;
    std::call_once(once, registerResource);
    // The programme icon and the close button's pressed picture come with the window bases.
    ksInitRecorderBasesResources();
}
