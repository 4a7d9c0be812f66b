#pragma once

#include "KsCameraEntry.h"

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVector>

class QWidget;

// What the main window asks of the recording coordinator: device lists, the preview audio,
// the camera choice and preview, login and logout; and the three events it listens to.
// KsMasterCommanderLink forwards these to KsMasterCommander.
class IKsMainWidgetCommander : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // 0: capture endpoints (id -> name); 1: the default render endpoint, absent without one.
    virtual QMap<int, QMap<QString, QString>> getAudioDeviceList() = 0;
    // The default capture endpoint found by the last listing.
    virtual QString getDefaultMicrophone() const = 0;
    // Restarts the preview audio on the sources that are on.
    virtual void setAudioDevices(const QStringList &deviceIds) = 0;

    virtual QVector<KsCameraEntry> getCameraFullNameList() = 0;
    virtual bool selectCamera(const KsCameraEntry &camera) = 0;
    virtual bool startPreviewCamera() = 0;
    virtual bool stopPreviewCamera() = 0;

    virtual void showLogin(QWidget *parent) = 0;
    virtual bool logout() = 0;

signals:
    void sigVolumeChanged(const QString &deviceId, const int &percent);
    void sigAudioStateChanged(const QString &deviceId, unsigned long newState);
    void sigUserLoginResult(const bool &loggedIn, const QString &userName, const QString &avatarPath);
};
