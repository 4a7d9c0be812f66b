#pragma once

#include <QString>
#include <cstdint>

// One entry of the recordings list.
struct KsFileData
{
    QString path;
    int64_t duration = 0; // milliseconds
    int64_t fileSize = 0; // bytes
    QString id;
};
