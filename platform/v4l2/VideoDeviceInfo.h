#pragma once

#include <QString>

// One capture device as listed: a readable name and the path that opens it again.
struct VideoDeviceInfo
{
    QString name;
    QString path;
};
