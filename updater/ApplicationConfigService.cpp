// ApplicationConfig: getting the local update service ready before any window shows.
#include "ApplicationConfig.h"

#include "KsOtherSoftUpdatingWidget.h"
#include "UpdateServiceControl.h"

#include <QDebug>

bool ApplicationConfig::initServer()
{
    qDebug() << "ApplicationConfig  initServer";
    bool ready;
    // Reset on every call so that a later run is not misreported by an earlier result.
    m_serviceMissing = false;
    if (!m_service->checkServerInstalled()) {
        // An uninstalled service needs an installer package and a successful install. A failure of
        // either marks the service missing, which serviceMissing() reports.
        ready = m_service->checkInstallPackage() && m_service->installServer();
        m_serviceMissing = !ready;
    } else {
        // An installed, current service is used as it is. Otherwise it must be renewed by
        // updateServer before it starts.
        ready = !m_service->checkServerNeedUpdate() || updateServer();
    }
    if (!ready)
        return false;
    m_service->startServer();
    return true;
}

bool ApplicationConfig::updateServer()
{
    return updateServer(*m_service, m_autoUpdate, m_ScaleFactor);
}

bool ApplicationConfig::updateServer(UpdateServiceControl &service, bool autoUpdate, double scale)
{
    qDebug() << "ApplicationConfig  updateServer";
    // While another updater runs, the notice is shown only for the autoupdate case. exec() blocks
    // until the user closes it, and the service is left untouched.
    if (service.checkProgramRun()) {
        if (autoUpdate) {
            KsOtherSoftUpdatingWidget notice(scale);
            notice.exec();
        }
        return false;
    }
    // Both programs are stopped before reinstalling. Success is judged by checkServerRenewed
    // rather than by installServer's own result, which is ignored.
    service.killProcess(service.serviceProgram());
    service.killProcess(service.nginxProgram());
    service.installServer();
    return service.checkServerRenewed();
}
