/*
 * Registers the two compiled Qt resource collections that hold the dialog's pictures.
 */
#include "FileDialogResources.h"

#include <QtGlobal>

void initFileDialogResources()
{
    Q_INIT_RESOURCE(ksclound_filedialog);
    Q_INIT_RESOURCE(ksclound_filedialog_icons);
}
