/*
 * Prepares the process once: one temporary data folder, published through the data_path property
 * and environment variables, and the editor's resources; cloud() hands out the shared fake cloud
 * instance.
 */
#include "WindowTestSupport.h"

#include "FakeClound.h"
#include "FakeCloundInstance.h"
#include "KsEditorResources.h"

#include <QApplication>
#include <QTemporaryDir>

void prepareEditorProcess()
{
    // Static, so the folder lives until the process exits and later calls reuse it.
    static QTemporaryDir data;
    static bool done = false;
    if (done)
        return;
    done = true;
    qApp->setProperty("data_path", data.path());
    qputenv("TAVO_PROGRAMDATA", data.path().toUtf8());
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    initEditorResources();
}

FakeClound &cloud()
{
    return fakeCloundInstance();
}
