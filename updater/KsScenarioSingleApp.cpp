/*
 * setInstanceId creates a local peer on the socket path derived from the id and re-emits the
 * peer's messages as messageReceived. Until then, isRunning and sendMessage both return false.
 * setScenarioManager hands this application and the manager to the owned scenario application.
 */
#include "KsScenarioSingleApp.h"

#include "IKsScenarioApplication.h"
#include "InstanceSocketPath.h"
#include "KsLocalPeer.h"

KsScenarioSingleApp::KsScenarioSingleApp(const QString &appName, int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(appName);
}

KsScenarioSingleApp::~KsScenarioSingleApp() = default;

void KsScenarioSingleApp::setInstanceId(const QString &id)
{
    // A second call is ignored, so the first id and its channel stay for the life of the
    // application.
    if (m_peer)
        return;
    m_id = id;
    // The peer is parented to the application, so Qt deletes it with the application.
    m_peer = new KsLocalPeer(instanceSocketPath(id), this);
    connect(m_peer, &KsLocalPeer::messageReceived, this, &KsScenarioSingleApp::messageReceived);
}

bool KsScenarioSingleApp::isRunning()
{
    return m_peer && m_peer->isClient();
}

bool KsScenarioSingleApp::sendMessage(const QString &message, int timeoutMs)
{
    return m_peer && m_peer->sendMessage(message, timeoutMs);
}

void KsScenarioSingleApp::setScenarioManager(IKsScenarioManager *manager)
{
    scenarioApplication()->init(this, manager);
}
