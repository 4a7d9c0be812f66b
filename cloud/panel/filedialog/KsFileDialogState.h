#pragma once

#include <QString>

// What one file dialog leaves for the next in the same process: where its OK left off and
// whether it showed the list or the thumbnails. GUI thread only.
class KsFileDialogState
{
public:
    static KsFileDialogState &instance();

    // A local folder, "ID_OPEN_CLOUD", or empty.
    QString lastPath;
    // 0 list, 1 thumbnails.
    int displayMode = 0;

private:
    KsFileDialogState() = default;
};
