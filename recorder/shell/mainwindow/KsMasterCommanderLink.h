/*
 * Declares the link that lets the main window reach a KsMasterCommander through
 * IKsMainWidgetCommander; the commander pointer is not owned.
 */
#pragma once

#include "IKsMainWidgetCommander.h"

class KsMasterCommander;

// The main window's view of the real commander (borrowed, it outlives the window).
class KsMasterCommanderLink : public IKsMainWidgetCommander
{
    Q_OBJECT
public:
    // A null commander gives a link whose calls all return empty or false.
    explicit KsMasterCommanderLink(KsMasterCommander *commander, QObject *parent = nullptr);

    QMap<int, QMap<QString, QString>> getAudioDeviceList() override;
    QString getDefaultMicrophone() const override;
    void setAudioDevices(const QStringList &deviceIds) override;
    QVector<KsCameraEntry> getCameraFullNameList() override;
    bool selectCamera(const KsCameraEntry &camera) override;
    bool startPreviewCamera() override;
    bool stopPreviewCamera() override;
    void showLogin(QWidget *parent) override;
    bool logout() override;

private:
    // Borrowed; never deleted here.
    KsMasterCommander *m_commander;
};
