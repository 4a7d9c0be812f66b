// ApplicationConfig: getting the local update service ready before any window shows.
#include "ApplicationConfig.h"

#include "KsOtherSoftUpdatingWidget.h"
#include "UpdateServiceControl.h"

#include <QDebug>

bool ApplicationConfig::initServer()
{
    qDebug() << "ApplicationConfig  initServer";
    bool ready;
    if (!m_service->checkServerInstalled())
        ready = m_service->checkInstallPackage() && m_service->installServer();
    else
        ready = !m_service->checkServerNeedUpdate() || updateServer();
    if (!ready)
        return false;
    m_service->startServer();
    return true;
}

bool ApplicationConfig::updateServer()
{
    qDebug() << "ApplicationConfig  updateServer";
    if (m_service->checkProgramRun()) {
        if (m_autoUpdate) {
            KsOtherSoftUpdatingWidget notice(m_ScaleFactor);
            notice.exec();
        }
        return false;
    }
    m_service->killProcess(m_service->serviceProgram());
    m_service->killProcess(m_service->nginxProgram());
    m_service->installServer();
    return m_service->checkServerRenewed();
}
