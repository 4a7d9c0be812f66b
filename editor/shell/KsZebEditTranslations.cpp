/*
 * Registers both resource sets on the first call only; the static initializer makes later calls do
 * nothing.
 */
#include "KsZebEditTranslations.h"

#include <QtGlobal>

void initEditorTranslations()
{
    static const bool done = [] {
        Q_INIT_RESOURCE(editor_translations);
        Q_INIT_RESOURCE(editor_shell);
        return true;
    }();
    Q_UNUSED(done);
}
