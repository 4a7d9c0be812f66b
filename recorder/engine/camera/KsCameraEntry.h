#pragma once

#include <QMetaType>
#include <QString>

// One camera of the camera list: its readable name, the path that opens it and its position
// among the listed devices (from 0).
struct KsCameraEntry
{
    QString name;
    QString devicePath;
    int index = 0;
};

Q_DECLARE_METATYPE(KsCameraEntry)
