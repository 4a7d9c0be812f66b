#pragma once

#include "KsMasterCommander.h"

#include <QStringList>

// The microphone and the system sound of the test sound server.
inline QStringList microphoneAndSystemSound(KsMasterCommander &commander)
{
    const QMap<int, QMap<QString, QString>> devices = commander.getAudioDeviceList();
    QStringList ids;
    if (!commander.getDefaultMicrophone().isEmpty())
        ids << commander.getDefaultMicrophone();
    if (!devices.value(1).isEmpty())
        ids << devices.value(1).firstKey();
    return ids;
}
