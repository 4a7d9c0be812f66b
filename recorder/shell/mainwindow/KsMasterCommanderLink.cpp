/*
 * Adapts KsMasterCommander to the IKsMainWidgetCommander interface. Each call is passed straight
 * to the commander, and the commander's volume, audio state and login result signals are relayed
 * as the interface's own. A null commander is allowed: lists then come back empty, boolean calls
 * return false, the other calls do nothing and no signal is ever relayed.
 */
#include "KsMasterCommanderLink.h"

#include "KsMasterCommander.h"

KsMasterCommanderLink::KsMasterCommanderLink(KsMasterCommander *commander, QObject *parent)
    : IKsMainWidgetCommander(parent)
    , m_commander(commander)
{
    if (!m_commander)
        return;
    // Signal-to-signal connections re-emit with the same arguments, so listeners connect to the
    // interface only.
    connect(m_commander, &KsMasterCommander::sigVolumeChanged, this, &IKsMainWidgetCommander::sigVolumeChanged);
    connect(m_commander, &KsMasterCommander::sigAudioStateChanged, this, &IKsMainWidgetCommander::sigAudioStateChanged);
    connect(m_commander, &KsMasterCommander::sigUserLoginResult, this, &IKsMainWidgetCommander::sigUserLoginResult);
}

QMap<int, QMap<QString, QString>> KsMasterCommanderLink::getAudioDeviceList()
{
    return m_commander ? m_commander->getAudioDeviceList() : QMap<int, QMap<QString, QString>>();
}

QString KsMasterCommanderLink::getDefaultMicrophone() const
{
    return m_commander ? m_commander->getDefaultMicrophone() : QString();
}

void KsMasterCommanderLink::setAudioDevices(const QStringList &deviceIds)
{
    if (m_commander)
        m_commander->setAudioDevices(deviceIds);
}

QVector<KsCameraEntry> KsMasterCommanderLink::getCameraFullNameList()
{
    return m_commander ? m_commander->getCameraFullNameList() : QVector<KsCameraEntry>();
}

bool KsMasterCommanderLink::selectCamera(const KsCameraEntry &camera)
{
    // False both when there is no commander and when the commander refuses the camera.
    return m_commander && m_commander->selectCamera(camera);
}

bool KsMasterCommanderLink::startPreviewCamera()
{
    return m_commander && m_commander->startPreviewCamera();
}

bool KsMasterCommanderLink::stopPreviewCamera()
{
    return m_commander && m_commander->stopPreviewCamera();
}

void KsMasterCommanderLink::showLogin(QWidget *parent)
{
    if (m_commander)
        m_commander->showLogin(parent);
}

bool KsMasterCommanderLink::logout()
{
    return m_commander && m_commander->logout();
}
