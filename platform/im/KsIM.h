#pragma once

#include "KsIMExport.h"

#include <QMutex>
#include <QObject>
#include <QStringList>

// The message link to the instant-messaging service. On Linux there is no such service: the
// link keeps what it was told and reports the calls it received, so that the login side can be
// checked. It speaks only when asked to (emitKickOffline), as the service would on a second
// login of the same account elsewhere.
class KSIM_EXPORT KsIM : public QObject
{
    Q_OBJECT

public:
    // One link per process, shared by every plug-in that talks to the service.
    static KsIM *getInstance();

    void setLogPath(const QString &path);
    void setIMModel(int model);
    void initIM();
    // The signature is a credential: it is used, never kept in the call record.
    void login(int appId, const QString &identifier, int accountType, const QString &signature);
    void logout();
    void uninitIM();

    // Calls received so far, oldest first, each as "name(arguments)".
    QStringList calls() const;
    void clearCalls();
    bool isLoggedIn() const;
    // Reports a kick-off as the service does when the account logs in on another device.
    void emitKickOffline();

signals:
    void sigKickOffline();

private:
    KsIM() = default;
    void record(const QString &call);

    mutable QMutex m_mutex;
    QStringList m_calls;
    QString m_logPath;
    int m_model = 0;
    bool m_initialised = false;
    bool m_loggedIn = false;
};
