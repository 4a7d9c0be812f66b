/*
 * Declares a QObject that implements the device-state callback and re-emits each change as a
 * signal; the interface declaration lets qobject_cast reach the callback interface.
 */
#pragma once

#include "IKsAudioDeviceStatusNotify.h"

#include <QObject>
#include <QString>

Q_DECLARE_INTERFACE(IKsAudioDeviceStatusNotify, "IKsAudioDeviceStatusNotify")

// Endpoint state changes of the machine as a Qt signal.
class KsAudioDeviceStatusNotify : public QObject, public IKsAudioDeviceStatusNotify
{
    Q_OBJECT
    Q_INTERFACES(IKsAudioDeviceStatusNotify)
public:
    explicit KsAudioDeviceStatusNotify(QObject *parent = nullptr);
    ~KsAudioDeviceStatusNotify() override;

    void onDeviceStateChanged(const char *deviceId, unsigned long state) override;

signals:
    void sigDeviceStateChanged(const QString &sDeviceID, unsigned long dwNewState);
};
