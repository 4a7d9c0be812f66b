#pragma once

#include "IKsUserActionManager.h"

#include <QJsonArray>
#include <QObject>

#include <deque>

class IKsCloudbase;

// Usage events in a bounded queue, sent "uploadSize" at a time as one action-statistic POST
// ("api/useraction/batch": "appKey", "appName", "version", "actions" as a JSON array text).
// Without an HTTP manager they are dropped.
class KsUserActionManager : public QObject, public IKsUserActionManager
{
    Q_OBJECT
    Q_INTERFACES(IKsUserActionManager)
public:
    // Events beyond this wait nowhere: the oldest go, a stalled statistic must not grow forever.
    static constexpr int kMaxQueued = 1000;

    KsUserActionManager(IKsCloudbase *http, QObject *parent);

    QObject *getObject() override { return this; }
    void init(QString appKey, QString appName, QString version) override;
    void reserved2() override { }
    void setUploadSize(int size) override;
    void reserved4() override { }
    void reserved5() override { }
    void addUserAction(QString action, QJsonObject info) override;

    int queued() const { return int(m_queue.size()); }

    // While held (the network is away) events queue up and nothing is sent; releasing sends
    // what is due. Reached by name through the manager's object.
    Q_INVOKABLE void holdBatches(bool hold);

private:
    void sendBatches();

    IKsCloudbase *m_http;
    QString m_appKey;
    QString m_appName;
    QString m_version;
    int m_uploadSize = 1;
    bool m_held = false;
    std::deque<QJsonObject> m_queue;
};
