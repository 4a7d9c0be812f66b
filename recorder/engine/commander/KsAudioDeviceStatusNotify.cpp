/*
 * Relays endpoint state changes as a Qt signal, decoding the id in the local 8-bit encoding and
 * passing a null id as an empty string.
 */
#include "KsAudioDeviceStatusNotify.h"

#include <QDebug>

KsAudioDeviceStatusNotify::KsAudioDeviceStatusNotify(QObject *parent)
    : QObject(parent)
{ }

KsAudioDeviceStatusNotify::~KsAudioDeviceStatusNotify()
{
    qDebug() << "KsAudioDeviceStatusNotify::~KsAudioDeviceStatusNotify";
}

void KsAudioDeviceStatusNotify::onDeviceStateChanged(const char *deviceId, unsigned long state)
{
    emit sigDeviceStateChanged(QString::fromLocal8Bit(deviceId ? deviceId : ""), state);
}
