#pragma once

#include <QString>

// One record of a multi-selection: where the entry stands in the listing and what it is.
struct FileSelection
{
    int index = 0;
    bool isFile = false;
    QString name;
    QString netId;
};
