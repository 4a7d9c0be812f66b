/*
 * Keeps one running instance per appId through a KsLocalPeer on the path serverPath() gives.
 * Messages received from later starts are re-emitted as this object's own signal, and can also
 * bring a chosen window forward. Every event passes KsWatchManager before normal dispatch.
 */
#include "QtSingleApplication.h"

#include "InstanceSocketPath.h"
#include "KsLocalPeer.h"
#include "KsWatchManager.h"
#include "TavoPaths.h"

#include <QDir>
#include <QWidget>

QtSingleApplication::QtSingleApplication(const QString &appId, int &argc, char **argv)
    : QApplication(argc, argv)
    , m_id(appId)
{
    // The peer exists from construction on, so isRunning() and sendMessage() work at once.
    m_peer = new KsLocalPeer(serverPath(appId), this);
    connect(m_peer, &KsLocalPeer::messageReceived, this, &QtSingleApplication::messageReceived);
    // notify() may run before this line; m_watcher is still null then and is skipped. Being a
    // QPointer, it also turns null if the watcher is deleted.
    m_watcher = new KsWatchManager(this);
}

QtSingleApplication::~QtSingleApplication() = default;

QString QtSingleApplication::serverPath(const QString &appId)
{
    return instanceSocketPath(appId);
}

KsWatchManager *QtSingleApplication::watchManager() const
{
    return m_watcher;
}

bool QtSingleApplication::isRunning()
{
    return m_peer->isClient();
}

bool QtSingleApplication::sendMessage(const QString &message, int timeout)
{
    return m_peer->sendMessage(message, timeout);
}

void QtSingleApplication::setActivationWindow(QWidget *window, bool activateOnMessage)
{
    m_activationWindow = window;
    // UniqueConnection keeps repeated calls from activating the window twice per message.
    if (activateOnMessage)
        connect(
            m_peer, &KsLocalPeer::messageReceived, this, &QtSingleApplication::activateWindow, Qt::UniqueConnection);
    else
        disconnect(m_peer, &KsLocalPeer::messageReceived, this, &QtSingleApplication::activateWindow);
}

QWidget *QtSingleApplication::activationWindow() const
{
    return m_activationWindow;
}

void QtSingleApplication::activateWindow()
{
    if (!m_activationWindow)
        return;
    // Only the minimized bit is cleared, so a maximized window stays maximized.
    m_activationWindow->setWindowState(m_activationWindow->windowState() & ~Qt::WindowMinimized);
    m_activationWindow->raise();
    m_activationWindow->activateWindow();
}

bool QtSingleApplication::notify(QObject *receiver, QEvent *event)
{
    if (receiver && m_watcher)
        m_watcher->checkTouchInput(receiver, event);
    return QApplication::notify(receiver, event);
}
