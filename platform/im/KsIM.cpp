/*
 * Records the calls made on the process-wide instant-messaging link. Each call updates its state
 * field and appends a text entry under one mutex, and readers copy the record or the state under
 * that same mutex. emitKickOffline touches no state.
 */
#include "KsIM.h"

#include <QMutexLocker>

KsIM *KsIM::getInstance()
{
    // Never destroyed: the plug-ins holding connections to it may unload after static teardown.
    static KsIM *const instance = new KsIM;
    return instance;
}

void KsIM::setLogPath(const QString &path)
{
    QMutexLocker lock(&m_mutex);
    m_logPath = path;
    m_calls << QStringLiteral("setLogPath(%1)").arg(path);
}

void KsIM::setIMModel(int model)
{
    QMutexLocker lock(&m_mutex);
    m_model = model;
    m_calls << QStringLiteral("setIMModel(%1)").arg(model);
}

void KsIM::initIM()
{
    QMutexLocker lock(&m_mutex);
    m_initialised = true;
    m_calls << QStringLiteral("initIM()");
}

void KsIM::login(int appId, const QString &identifier, int accountType, const QString &signature)
{
    Q_UNUSED(signature)
    QMutexLocker lock(&m_mutex);
    m_loggedIn = true;
    // For example, login(1400, "user1", 0, sig) records "login(1400,user1,0)".
    m_calls << QStringLiteral("login(%1,%2,%3)").arg(appId).arg(identifier).arg(accountType);
}

void KsIM::logout()
{
    QMutexLocker lock(&m_mutex);
    m_loggedIn = false;
    m_calls << QStringLiteral("logout()");
}

void KsIM::uninitIM()
{
    QMutexLocker lock(&m_mutex);
    // Uninitialising also ends any login, so isLoggedIn is false afterwards.
    m_initialised = false;
    m_loggedIn = false;
    m_calls << QStringLiteral("uninitIM()");
}

QStringList KsIM::calls() const
{
    QMutexLocker lock(&m_mutex);
    return m_calls;
}

void KsIM::clearCalls()
{
    QMutexLocker lock(&m_mutex);
    m_calls.clear();
}

bool KsIM::isLoggedIn() const
{
    QMutexLocker lock(&m_mutex);
    return m_loggedIn;
}

void KsIM::emitKickOffline()
{
    emit sigKickOffline();
}
