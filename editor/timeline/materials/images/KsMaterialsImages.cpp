/*
 * Runs Q_INIT_RESOURCE for editor_materials once, however often called.
 */
#include "KsMaterialsImages.h"

#include <QtGlobal>

void initMaterialsImages()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(editor_materials);
        return true;
    }();
    Q_UNUSED(done);
}
